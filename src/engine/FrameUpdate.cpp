/*
 * Turns a timeline time into a drawn frame. updateFrame reads the clock and gives drawFrame that
 * time and the milliseconds since the previous frame. drawFrame first gives every object that is
 * switched on its parameter values and the elapsed time, then renders each track from the highest
 * index down, to the display or to a buffer. Values set through overrideParameters replace one
 * object's track values until they are cleared.
 */
#include <GL/gl.h>

#include <algorithm>

#include "base/Numbers.h"
#include "engine/Engine.h"

namespace {

// The state every object finds on entry to render.
void resetObjectState()
{
    glColor4f(1, 1, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_SRC_ALPHA);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

}  // namespace

void Engine::updateFrame(const VideoSettings& video)
{
    const uint32_t t = clock.timeAt(ticks());
    const uint32_t elapsed = t - lastFrameTime;
    // The next frame's elapsed time counts from here; startClock sets this to 0, so the first
    // frame's elapsed time is its whole timeline time.
    lastFrameTime = t;
    drawFrame(t, elapsed, video.width, video.height);
}

void Engine::drawFrame(uint32_t t, uint32_t elapsedMs, int width, int height)
{
    applyParameters(t, elapsedMs);
    // Tracks go from the highest index down, so track 0 is rendered last.
    for (int track = static_cast<int>(switchTracks.size()) - 1; track >= 0; --track) {
        const int targetW = truncateToInt32(targetWidth[track].valueAt(t));
        // A target width of 0 renders to the display at its size, -1 renders a buffer pass at the
        // display size, and any other width renders a buffer pass at the keyed width and height.
        if (targetW == 0) {
            renderTrack(t, RenderPass::Display, width, height, track);
            continue;
        }
        const int targetH = truncateToInt32(targetHeight[track].valueAt(t));
        if (targetW == -1)
            renderTrack(t, RenderPass::Buffer, width, height, track);
        else
            renderTrack(t, RenderPass::Buffer, targetW, targetH, track);
    }
}

// Every object that is on in any track at t gets all its parameters, in
// table order, then the elapsed time.
void Engine::applyParameters(uint32_t t, uint32_t elapsedMs)
{
    // Cleared every frame, so an object that was switched off since the last frame gets no values;
    // an object on in any one track is marked once, e.g. on only in track 2.
    std::fill(objectOn.begin(), objectOn.end(), 0);
    for (const std::vector<ObjectSwitch>& switches : switchTracks)
        for (const ObjectSwitch& entry : switches)
            if (entry.events.stateAt(t) != 0)
                objectOn[static_cast<size_t>(entry.object)] = 1;
    for (int i = 0; i < registry.count(); ++i) {
        if (!objectOn[static_cast<size_t>(i)])
            continue;
        const std::vector<KeyframeTrack>& parameters = parameterTracks[static_cast<size_t>(i)];
        // Only the overridden object uses these values; for a 3-parameter object overridden with 2
        // values, parameter 2 still takes its track's value.
        const std::vector<float>* override = i == drawingOverride.object ? &drawingOverride.values : nullptr;
        for (size_t k = 0; k < parameters.size(); ++k) {
            const float value = override && k < override->size() ? (*override)[k] : parameters[k].valueAt(t);
            registry.applyParameter(i, static_cast<int>(k), value);
        }
        // The elapsed time comes after all parameters have been applied.
        registry.advance(i, static_cast<int>(elapsedMs));
    }
}

std::vector<int> Engine::tracksOn(int object, uint32_t t) const
{
    std::vector<int> tracks;
    // Tracks are scanned in increasing order, so the result lists the lowest track first.
    for (size_t track = 0; track < switchTracks.size(); ++track)
        for (const ObjectSwitch& entry : switchTracks[track])
            if (entry.object == object && entry.events.stateAt(t) != 0)
                tracks.push_back(static_cast<int>(track));
    return tracks;
}

void Engine::overrideParameters(int object, std::vector<float> values)
{
    drawingOverride = ParameterOverride{object, std::move(values)};
}

void Engine::clearParameterOverride()
{
    drawingOverride = ParameterOverride();
}

void Engine::renderTrack(uint32_t t, RenderPass pass, int width, int height, int track)
{
    glLoadIdentity();
    // Each track clears colour and depth before drawing, so one track's pixels never carry into
    // the next.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, width, height);
    // Entries are sorted by registry index, so objects are drawn in declaration order.
    for (const ObjectSwitch& entry : switchTracks[static_cast<size_t>(track)]) {
        if (entry.events.stateAt(t) == 0)
            continue;
        // The GL state is reset before each object, so no object inherits the state the previous
        // one left.
        resetObjectState();
        registry.render(entry.object, pass);
    }
}
