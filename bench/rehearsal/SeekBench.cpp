// What a seek costs a rehearsal on the bundled show: a frame drawn at a
// time far from the one before against the next frame of a playing show,
// and moving the music there. The drawing is clipped to one pixel, so that
// the figures show the evaluation of the show rather than the rasteriser.
// Needs an X display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <SDL.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <random>

#include "engine/Engine.h"
#include "player/MusicPlayer.h"

namespace {

constexpr uint32_t showLength = 48000;  // the bundled show's end

// The bundled show, read once in a window of its own.
Engine* bundledShow()
{
    static std::unique_ptr<Engine> show;
    if (show)
        return show.get();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0 || !SDL_SetVideoMode(800, 600, 24, SDL_OPENGL) ||
        chdir(VORN_SOURCE_DIR) != 0) {
        std::cerr << "No window or no bundled show: " << SDL_GetError() << std::endl;
        return nullptr;
    }
    show = std::make_unique<Engine>();
    if (!show->loadHeader() || !show->loadBlocks())
        return nullptr;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    return show.get();
}

void BM_NextFrame(benchmark::State& state)
{
    Engine* show = bundledShow();
    if (!show)
        return state.SkipWithError("no show");
    uint32_t t = 0;
    for (auto _ : state) {
        t = (t + 40) % showLength;
        show->drawFrame(t, 40, 800, 600);
        glFinish();
    }
}
BENCHMARK(BM_NextFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameAfterSeek(benchmark::State& state)
{
    Engine* show = bundledShow();
    if (!show)
        return state.SkipWithError("no show");
    std::mt19937 random(1);
    std::uniform_int_distribution<uint32_t> anyTime(0, showLength);
    for (auto _ : state) {
        const uint32_t t = anyTime(random);
        show->drawFrame(t, t, 800, 600);
        glFinish();
    }
}
BENCHMARK(BM_FrameAfterSeek)->Unit(benchmark::kMicrosecond);

// The music moved to any time of the show: SDL_mixer seeks in the Ogg file.
void BM_MusicSeek(benchmark::State& state)
{
    if (!bundledShow())
        return state.SkipWithError("no show");
    MusicPlayer music;
    if (!music.load(bundledShow()->musicFile()))
        return state.SkipWithError("no music");
    std::mt19937 random(1);
    std::uniform_int_distribution<uint32_t> anyTime(0, showLength);
    for (auto _ : state)
        benchmark::DoNotOptimize(music.playFrom(anyTime(random)));
}
BENCHMARK(BM_MusicSeek)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
