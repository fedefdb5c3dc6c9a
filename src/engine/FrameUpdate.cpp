#include <GL/gl.h>

#include "engine/Engine.h"
#include "base/Numbers.h"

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
    const uint32_t now = ticks();
    const uint32_t t = now - origin;
    const uint32_t elapsed = now - lastTick;
    lastTick = now;

    const int tracks = static_cast<int>(switchTracks.size());
    for (int i = 0; i < registry.count(); ++i) {
        bool on = false;
        for (int track = 0; track < tracks; ++track)
            if (switchTracks[track][i].stateAt(t) != 0)
                on = true;
        if (!on)
            continue;
        std::vector<KeyframeTrack>& parameters = parameterTracks[i];
        for (size_t k = 0; k < parameters.size(); ++k)
            registry.applyParameter(i, static_cast<int>(k), parameters[k].valueAt(t));
        registry.advance(i, static_cast<int>(elapsed));
    }

    for (int track = tracks - 1; track >= 0; --track) {
        const int width = truncateToInt32(targetWidth[track].valueAt(t));
        if (width == 0) {
            renderTrack(t, RenderPass::Display, video.width, video.height, track);
            continue;
        }
        const int height = truncateToInt32(targetHeight[track].valueAt(t));
        if (width == -1)
            renderTrack(t, RenderPass::Buffer, video.width, video.height, track);
        else
            renderTrack(t, RenderPass::Buffer, width, height, track);
    }
}

void Engine::renderTrack(uint32_t t, RenderPass pass, int width, int height, int track)
{
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, width, height);
    std::vector<SwitchTrack>& objects = switchTracks[track];
    for (int i = 0; i < registry.count(); ++i) {
        if (objects[i].stateAt(t) == 0)
            continue;
        resetObjectState();
        registry.render(i, pass);
    }
}
