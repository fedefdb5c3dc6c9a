// Frames per second of a 2D show in an 800 x 600 window: 1 or 16 layers
// covering the whole window, each showing a 640 x 480 picture with alpha
// blending. Needs an X display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "engine/Engine.h"
#include "support/TestImages.h"

namespace {

// Width, height and bits per pixel size the window in openWindow, and the same value goes to every
// updateFrame, so the engine draws for the window that was actually opened.
const VideoSettings kWindow{800, 600, 24, false, ""};

// Opened once, by the first benchmark that runs.
bool openWindow()
{
    // An existing video surface means an earlier run, such as the one for 1 layer before the one
    // for 16, already opened the window, so SDL is not set up a second time.
    if (SDL_GetVideoSurface())
        return true;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) < 0 ||
        !SDL_SetVideoMode(kWindow.width, kWindow.height, kWindow.bitsPerPixel, SDL_OPENGL)) {
        std::cerr << "No OpenGL window: " << SDL_GetError() << std::endl;
        return false;
    }
    return true;
}

// Each run writes the picture into a fresh folder; `path` receives the file inside it, and the
// benchmark removes both when it ends.
bool writePicture(std::string& path)
{
    char pattern[] = "/tmp/vorn-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    path = std::string(pattern) + "/picture.png";
    return testimages::writePng(path, testimages::quadrantPicture(640, 480));
}

void buildShow(Engine& engine, const std::string& picture, int layers)
{
    engine.createTracks();
    engine.addImage("picture", picture, GL_LINEAR, GL_CLAMP);
    const char* const frames[] = {"picture"};
    // All layers, layer0 to layer15 at most, show the one "picture" resource.
    for (int i = 0; i < layers; ++i) {
        const std::string name = "layer" + std::to_string(i);
        engine.createObject(name, "layer", 1, frames);
        engine.setEnabled(name, 0, true, 0);
        engine.setParameter(name, "blending", 0, 1);
        // Blending is switched on and alpha ramps upward from 0.2, so the layers are drawn over
        // one another with blending.
        engine.rampParameter(name, "alpha", 0, 0.2f, 1000000, 1.0f);
    }
}

void BM_LayerShowFrame(benchmark::State& state)
{
    std::string picture;
    if (!openWindow() || !writePicture(picture)) {
        state.SkipWithError("no window or no picture");
        return;
    }
    Engine engine;
    buildShow(engine, picture, static_cast<int>(state.range(0)));
    // One frame is drawn and swapped before the loop, so the cost of the first frame stays out of
    // the measured iterations.
    engine.startClock();
    engine.updateFrame(kWindow);
    SDL_GL_SwapBuffers();

    for (auto _ : state) {
        engine.updateFrame(kWindow);
        SDL_GL_SwapBuffers();
    }
    // kIsRate divides the iteration count by the elapsed time, and UseRealTime makes that wall
    // time: 600 iterations in 10 s report 60 fps.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    unlink(picture.c_str());
    // rfind('/') cuts off "/picture.png" and leaves the folder made by mkdtemp.
    rmdir(picture.substr(0, picture.rfind('/')).c_str());
}
BENCHMARK(BM_LayerShowFrame)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
