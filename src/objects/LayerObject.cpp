#include "LayerObject.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "ParameterDeclarations.h"
#include "base/Numbers.h"
#include "base/Random.h"

namespace {

using Settings = LayerSettings;

constexpr ParameterDeclaration<Settings> kDeclarations[] = {
    {"frame", 0, [](Settings& s, float value) { s.frame = truncateToInt32(value); }},
    {"zoom", 100, [](Settings& s, float value) { s.zoom = value; }},
    {"zoom.x", 0, nullptr},  // keyed like the others; the drawing does not use it
    {"zoom.y", 0, [](Settings& s, float value) { s.zoomY = value; }},
    {"rotate", 0, [](Settings& s, float value) { s.rotate = value; }},
    {"r", 1, [](Settings& s, float value) { s.r = value; }},
    {"g", 1, [](Settings& s, float value) { s.g = value; }},
    {"b", 1, [](Settings& s, float value) { s.b = value; }},
    {"brightness", 1, [](Settings& s, float value) { s.brightness = value; }},
    {"alpha", 1, [](Settings& s, float value) { s.alpha = value; }},
    // The remainder keeps the sign of the value: -1 stays -1, 4 becomes 1.
    {"blending", 0, [](Settings& s, float value) { s.blending = truncateToInt32(value) % 3; }},
    {"renderToBuffer", 0, [](Settings& s, float value) { s.renderToBuffer = value != 0.0f; }},
    {"bufferComponents", 0, [](Settings& s, float value) { s.copyLuminance = truncateToInt32(value) != 0; }},
    {"offset.x", 0, [](Settings& s, float value) { s.offsetX = value; }},
    {"offset.y", 0, [](Settings& s, float value) { s.offsetY = value; }},
    {"fullscreen", 0, nullptr},  // likewise
    {"effect", 0, [](Settings& s, float value) { s.effect = truncateToInt32(value); }},
    {"effect.amount", 0, [](Settings& s, float value) { s.effectAmount = value; }},
};
constexpr DeclaredParameters kParameters(kDeclarations);

const char* const kNamedValueNames[] = {"alpha", "screen"};
const float kNamedValues[] = {0, 1};

// The view is 200 x 150 units, centred on the origin.
const float kViewHalfWidth = 100.0f;
const float kViewHalfHeight = 75.0f;

// One unit in the last place below 2 pi in single precision, so that the
// sixth angle of each ring lands exactly on it.
const float kRingAngleBound = 6.28318500518798828125f;
const int kRingSpacing = 4;
// Rings stop here whatever effect.amount asks for, so that a frame always ends.
const int kRingLimit = 4000;
// A copy that adds less than half a step of an 8-bit colour (with a margin)
// rounds back to the pixel it is drawn over.
const float kInvisibleCopyWeight = 0.4f / 255.0f;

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

LayerObject::LayerObject() : settings(kParameters.defaultSettings()) {}

bool LayerObject::init(ObjectHost& host, int argc, const char* const* argv)
{
    for (int i = 0; i < argc; ++i)
        frames.push_back(host.findResource(argv[i]));
    return true;
}

void LayerObject::render(RenderPass pass)
{
    if (frames.empty())
        return;
    const TextureRecord& record = frames[static_cast<uint32_t>(settings.frame) % frames.size()];
    if (settings.renderToBuffer && pass == RenderPass::Buffer)
        copyFrameBuffer(record);
    else
        drawPicture(record);
}

void LayerObject::advance(int) {}

void LayerObject::applyParameter(int index, float value)
{
    kParameters.apply(settings, index, value);
}

ParameterTable LayerObject::parameterTable() const
{
    return kParameters.table();
}

ParameterTable LayerObject::namedValues() const
{
    return ParameterTable{2, kNamedValueNames, kNamedValues, 0};
}

void LayerObject::copyFrameBuffer(const TextureRecord& record) const
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, record.texture);
    const GLenum format = settings.copyLuminance ? GL_LUMINANCE : GL_RGB;
    glCopyTexImage2D(GL_TEXTURE_2D, 0, format, 0, 0, record.textureWidth, record.textureHeight, 0);
}

void LayerObject::drawPicture(const TextureRecord& record) const
{
    const float zoom = settings.zoom;
    const float halfHeight = zoom * 3.0f / 4.0f + settings.zoomY;
    float sOffset = settings.offsetX;
    float tOffset = settings.offsetY;
    if (settings.effect == LayerSettings::Jitter) {
        sOffset += jitterStep();
        tOffset += jitterStep();
    }
    beginOrtho(-kViewHalfWidth, kViewHalfWidth, -kViewHalfHeight, kViewHalfHeight);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, record.texture);
    glRotatef(settings.rotate, 0.0f, 0.0f, 1.0f);
    if (settings.effect == LayerSettings::RingBlur) {
        drawRingBlur(record, halfHeight);
    } else {
        setBlendMode(settings.blending);
        setLayerColour(1.0f, 1.0f);
        drawTexturedQuad(sOffset + record.s0, tOffset + record.t0, sOffset + record.s1, tOffset + record.t1, -zoom,
                         -halfHeight, zoom, halfHeight);
    }
    endOrtho();
}

// Six copies per ring, rings 0.4 units apart, each copy with 1 / (5 x
// effect.amount) of the colour (additive) or of the opacity (otherwise).
void LayerObject::drawRingBlur(const TextureRecord& record, float halfHeight) const
{
    const float amount = settings.effectAmount;
    if (!(amount > 0.0f))
        return;
    const float k = 5.0f * amount;
    // Each copy adds its colour (additive) or mixes in by its opacity, both
    // divided by k; a large effect.amount makes every copy too faint to
    // change a pixel, and a thousand of them covering the view would take
    // minutes a frame for nothing.
    const float brightness = settings.brightness;
    const float brightest = std::max({settings.r * brightness, settings.g * brightness, settings.b * brightness});
    const float copyWeight = (settings.blending == AdditiveBlending ? brightest : settings.alpha) / k;
    if (copyWeight < kInvisibleCopyWeight)
        return;
    if (settings.blending == AdditiveBlending) {
        setBlendMode(AdditiveBlending);
        setLayerColour(k, 1.0f);
    } else {
        setBlendMode(AlphaBlending);
        setLayerColour(1.0f, k);
    }
    const float zoom = settings.zoom;
    const float angleStep = kRingAngleBound / 5.0f;
    for (int ring = 0; static_cast<float>(ring) < amount && ring < kRingLimit; ring += kRingSpacing) {
        const float radius = static_cast<float>(ring) / 10.0f;
        for (float angle = 0.0f; angle <= kRingAngleBound; angle += angleStep) {
            const float dx = std::sin(angle) * radius;
            const float dy = std::cos(angle) * radius;
            drawTexturedQuad(record.s0, record.t0, record.s1, record.t1, -zoom + dx, -halfHeight + dy, zoom + dx,
                             halfHeight + dy);
        }
    }
}

void LayerObject::setLayerColour(float colourDivisor, float alphaDivisor) const
{
    const float brightness = settings.brightness;
    glColor4f(settings.r * brightness / colourDivisor, settings.g * brightness / colourDivisor,
              settings.b * brightness / colourDivisor, settings.alpha / alphaDivisor);
}
