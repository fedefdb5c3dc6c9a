#pragma once
#include <cstdint>
#include <vector>

#include "objects/SceneObject.h"
#include "resources/TextureRecord.h"

// A textured rectangle drawn over the viewport in a 200 x 150 orthographic
// view, one texture per animation frame. With renderToBuffer set, a pass
// into a buffer copies the frame buffer into the current frame's texture
// instead of drawing. A layer declared without frames draws nothing.
class LayerObject : public SceneObject {
public:
    bool init(ObjectHost& host, int argc, const char* const* argv) override;
    void render(RenderPass pass) override;
    void advance(int elapsedMs) override;
    void applyParameter(int index, float value) override;
    ParameterTable parameterTable() const override;
    ParameterTable namedValues() const override;

private:
    void copyFrameBuffer(const TextureRecord& record) const;
    void drawPicture(const TextureRecord& record) const;
    void drawRingBlur(const TextureRecord& record, float halfHeight) const;
    void setLayerColour(float colourScale, float alphaScale) const;

    std::vector<TextureRecord> frames;
    int32_t frame = 0;
    float zoom = 100.0f;
    float zoomY = 0.0f;
    float rotate = 0.0f;
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float brightness = 1.0f;
    float alpha = 1.0f;
    int32_t blending = 0;
    bool renderToBuffer = false;
    int32_t bufferComponents = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int32_t effect = 0;
    float effectAmount = 0.0f;
};
