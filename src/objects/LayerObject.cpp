#include "LayerObject.h"

#include <GL/gl.h>

#include <cmath>

#include "base/Random.h"
#include "base/Numbers.h"

namespace {

const char* const kParameterNames[] = {
    "frame", "zoom",           "zoom.x",           "zoom.y",   "rotate",     "r",      "g",
    "b",     "brightness",     "alpha",            "blending", "renderToBuffer", "bufferComponents",
    "offset.x", "offset.y",    "fullscreen",       "effect",   "effect.amount"};
const float kParameterDefaults[] = {0, 100, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
const int kParameterCount = sizeof(kParameterDefaults) / sizeof(kParameterDefaults[0]);
static_assert(sizeof(kParameterNames) / sizeof(kParameterNames[0]) == kParameterCount,
              "one default per parameter");

const char* const kNamedValueNames[] = {"alpha", "screen"};
const float kNamedValues[] = {0, 1};

enum Effect { EffectJitter = 1, EffectRingBlur = 2 };
const int kAdditiveBlending = 2;
const int kAlphaBlending = 1;

// The view is 200 x 150 units, centred on the origin.
const float kViewHalfWidth = 100.0f;
const float kViewHalfHeight = 75.0f;

// One unit in the last place below 2 pi in single precision, so that the
// sixth angle of each ring lands exactly on it.
const float kRingAngleBound = 6.28318500518798828125f;
const int kRingSpacing = 4;
// Rings stop here whatever effect.amount asks for, so that a frame always ends.
const int kRingLimit = 4000;

void beginOrtho(float left, float right, float bottom, float top)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void endOrtho()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void drawTexturedQuad(float s0, float t0, float s1, float t1, float x0, float y0, float x1, float y1)
{
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex2f(x0, y0);
    glTexCoord2f(s1, t0);
    glVertex2f(x1, y0);
    glTexCoord2f(s1, t1);
    glVertex2f(x1, y1);
    glTexCoord2f(s0, t1);
    glVertex2f(x0, y1);
    glEnd();
}

// A random 0.00 to 0.99 from the program-wide generator.
float jitterStep()
{
    return static_cast<float>(nextRandom() % 100) * 0.01f;
}

}  // namespace

bool LayerObject::init(ObjectHost& host, int argc, const char* const* argv)
{
    frame = 0;
    for (int i = 0; i < argc; ++i)
        frames.push_back(host.findResource(argv[i]));
    return true;
}

void LayerObject::render(RenderPass pass)
{
    if (frames.empty())
        return;
    const TextureRecord& record = frames[static_cast<uint32_t>(frame) % frames.size()];
    if (renderToBuffer && pass == RenderPass::Buffer)
        copyFrameBuffer(record);
    else
        drawPicture(record);
}

void LayerObject::advance(int) {}

void LayerObject::applyParameter(int index, float value)
{
    switch (index) {
    case 0: frame = truncateToInt32(value); break;
    case 1: zoom = value; break;
    case 3: zoomY = value; break;
    case 4: rotate = value; break;
    case 5: r = value; break;
    case 6: g = value; break;
    case 7: b = value; break;
    case 8: brightness = value; break;
    case 9: alpha = value; break;
    case 10: blending = truncateToInt32(value) % 3; break;
    case 11: renderToBuffer = value != 0.0f; break;
    case 12: bufferComponents = truncateToInt32(value); break;
    case 13: offsetX = value; break;
    case 14: offsetY = value; break;
    case 16: effect = truncateToInt32(value); break;
    case 17: effectAmount = value; break;
    default: break;  // zoom.x, fullscreen and unknown indices change nothing
    }
}

ParameterTable LayerObject::parameterTable() const
{
    return ParameterTable{kParameterCount, kParameterNames, kParameterDefaults, 0};
}

ParameterTable LayerObject::namedValues() const
{
    return ParameterTable{2, kNamedValueNames, kNamedValues, 0};
}

void LayerObject::copyFrameBuffer(const TextureRecord& record) const
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, record.texture);
    const GLenum format = bufferComponents != 0 ? GL_LUMINANCE : GL_RGB;
    glCopyTexImage2D(GL_TEXTURE_2D, 0, format, 0, 0, record.textureWidth, record.textureHeight, 0);
}

void LayerObject::drawPicture(const TextureRecord& record) const
{
    const float halfHeight = zoom * 3.0f / 4.0f + zoomY;
    float sOffset = offsetX;
    float tOffset = offsetY;
    if (effect == EffectJitter) {
        sOffset += jitterStep();
        tOffset += jitterStep();
    }
    beginOrtho(-kViewHalfWidth, kViewHalfWidth, -kViewHalfHeight, kViewHalfHeight);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, record.texture);
    glRotatef(rotate, 0.0f, 0.0f, 1.0f);
    if (effect == EffectRingBlur) {
        drawRingBlur(record, halfHeight);
    } else {
        setBlendMode(blending);
        setLayerColour(1.0f, 1.0f);
        drawTexturedQuad(sOffset + record.s0, tOffset + record.t0, sOffset + record.s1, tOffset + record.t1,
                         -zoom, -halfHeight, zoom, halfHeight);
    }
    endOrtho();
}

// Six copies per ring, rings 0.4 units apart, each copy with 1 / (5 x
// effect.amount) of the colour (additive) or of the opacity (otherwise).
void LayerObject::drawRingBlur(const TextureRecord& record, float halfHeight) const
{
    if (!(effectAmount > 0.0f))
        return;
    const float k = 5.0f * effectAmount;
    if (blending == kAdditiveBlending) {
        setBlendMode(kAdditiveBlending);
        setLayerColour(k, 1.0f);
    } else {
        setBlendMode(kAlphaBlending);
        setLayerColour(1.0f, k);
    }
    const float angleStep = kRingAngleBound / 5.0f;
    for (int ring = 0; static_cast<float>(ring) < effectAmount && ring < kRingLimit; ring += kRingSpacing) {
        const float radius = static_cast<float>(ring) / 10.0f;
        for (float angle = 0.0f; angle <= kRingAngleBound; angle += angleStep) {
            const float dx = std::sin(angle) * radius;
            const float dy = std::cos(angle) * radius;
            drawTexturedQuad(record.s0, record.t0, record.s1, record.t1, -zoom + dx, -halfHeight + dy,
                             zoom + dx, halfHeight + dy);
        }
    }
}

void LayerObject::setLayerColour(float colourDivisor, float alphaDivisor) const
{
    glColor4f(r * brightness / colourDivisor, g * brightness / colourDivisor, b * brightness / colourDivisor,
              alpha / alphaDivisor);
}
