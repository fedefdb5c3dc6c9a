#pragma once
#include <cstdint>
#include <vector>

#include "objects/SceneObject.h"
#include "resources/TextureRecord.h"

// What the layer's parameters set.
struct LayerSettings {
    enum Effect : int32_t { Jitter = 1, RingBlur = 2 };  // any other value: none

    int32_t frame;
    float zoom;    // half the rectangle's width, in view units
    float zoomY;   // added to the rectangle's half-height
    float rotate;  // degrees, counter-clockwise
    float r, g, b;
    float brightness;
    float alpha;
    int32_t blending;  // a BlendMode, or anything else for none
    bool renderToBuffer;
    bool copyLuminance;      // a buffer copy takes grey instead of colour
    float offsetX, offsetY;  // texture offsets, in texture sizes
    int32_t effect;
    float effectAmount;
};

// A textured rectangle drawn over the viewport in a 200 x 150 orthographic
// view, one texture per animation frame. With renderToBuffer set, a pass
// into a buffer copies the frame buffer into the current frame's texture
// instead of drawing. A layer declared without frames draws nothing.
class LayerObject : public SceneObject {
public:
    LayerObject();  // every parameter at its default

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
    void setLayerColour(float colourDivisor, float alphaDivisor) const;

    std::vector<TextureRecord> frames;
    LayerSettings settings;
};
