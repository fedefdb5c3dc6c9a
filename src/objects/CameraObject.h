#pragma once
#include "objects/SceneObject.h"

// Where a camera stands and what it sees; each field is one parameter.
struct CameraView {
    float eyeX, eyeY, eyeZ;
    float targetX, targetY, targetZ;
    float upX, upY, upZ;
    float fovy;  // vertical field of view, degrees
    float aspect;
    float clipNear, clipFar;
};

// Sets the perspective projection and the viewpoint for the objects drawn
// after it in the same track pass. Draws nothing itself.
class CameraObject : public SceneObject {
public:
    CameraObject();  // every parameter at its default

    bool init(ObjectHost& host, int argc, const char* const* argv) override;
    void render(RenderPass pass) override;
    void advance(int elapsedMs) override;
    void applyParameter(int index, float value) override;
    ParameterTable parameterTable() const override;
    ParameterTable namedValues() const override;

private:
    CameraView view;
};
