#pragma once
#include "objects/SceneObject.h"

// Sets the perspective projection and the viewpoint for the objects drawn
// after it in the same track pass. Draws nothing itself.
class CameraObject : public SceneObject {
public:
    static const int parameterCount = 13;

    CameraObject();  // every parameter at its default

    bool init(ObjectHost& host, int argc, const char* const* argv) override;
    void render(RenderPass pass) override;
    void advance(int elapsedMs) override;
    void applyParameter(int index, float value) override;
    ParameterTable parameterTable() const override;
    ParameterTable namedValues() const override;

private:
    // pos.xyz, lookat.xyz, up.xyz, fovy, aspect, clip.near, clip.far
    float values[parameterCount];
};
