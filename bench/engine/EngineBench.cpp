// The frame update's bookkeeping: 1,000 objects on 4 tracks whose render
// draws nothing, and how many allocations a frame makes. Needs an X display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <SDL.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <new>
#include <string>

#include "engine/Engine.h"

namespace {

std::atomic<long> newCalls{0};

long peakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

const int kObjects = 1000;
const int kTracks = 4;
const int kParameters = 10;

const char* const parameterNames[kParameters] = {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"};
const float parameterDefaults[kParameters] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

class SilentObject : public SceneObject {
public:
    bool init(ObjectHost&, int, const char* const*) override { return true; }
    void render(RenderPass pass) override { sink += pass == RenderPass::Buffer ? 1 : 0; }
    void advance(int elapsedMs) override { sink += elapsedMs; }
    void applyParameter(int, float value) override { sink += static_cast<int>(value > 0); }
    ParameterTable parameterTable() const override { return {kParameters, parameterNames, parameterDefaults, 0}; }
    ParameterTable namedValues() const override { return {}; }

    int sink = 0;
};

uint32_t benchNow = 0;
uint32_t benchTicks()
{
    return benchNow;
}

// The clears of the track passes touch one pixel, so that the figures show
// the engine's own work rather than the rasteriser's.
bool openWindow()
{
    if (SDL_Init(SDL_INIT_VIDEO) < 0 || !SDL_SetVideoMode(64, 64, 24, SDL_OPENGL)) {
        std::cerr << "No OpenGL window: " << SDL_GetError() << std::endl;
        return false;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    return true;
}

// Every object is on in one or two tracks, with keys and a ramp on some
// parameters, and tracks 1 to 3 render into buffers.
void buildShow(Engine& engine, int objects)
{
    engine.setHeaderField(HeaderTracks, std::to_string(kTracks));
    engine.createTracks();
    engine.setTickSource(&benchTicks);
    for (int i = 0; i < objects; ++i) {
        const std::string name = "object" + std::to_string(i);
        engine.addObject(name, "silent", std::unique_ptr<SceneObject>(new SilentObject), 0, nullptr);
        engine.setEnabled(name, 0, true, i % kTracks);
        if (i % 3 == 0)
            engine.setEnabled(name, 0, true, (i + 1) % kTracks);
        engine.setParameter(name, "p0", 1000, 1);
        engine.rampParameter(name, "p1", 2000, 0, 1000000000, 1);
    }
    for (int track = 1; track < kTracks; ++track)
        engine.setTrackTarget(0, track, 256, 256);
}

void BM_UpdateFrame(benchmark::State& state)
{
    Engine engine;
    buildShow(engine, static_cast<int>(state.range(0)));
    const VideoSettings video{800, 600, 24, false, ""};
    benchNow = 0;
    engine.startClock();
    engine.updateFrame(video);

    const long newCallsBefore = newCalls.load();
    for (auto _ : state) {
        benchNow += 16;
        engine.updateFrame(video);
    }
    const long frameNews = newCalls.load() - newCallsBefore;
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(frameNews) / static_cast<double>(state.iterations()));
}
// 0 objects: the four passes alone.
BENCHMARK(BM_UpdateFrame)->Arg(0)->Arg(kObjects)->Unit(benchmark::kMicrosecond);

// Loading a script of 30,000 small layers under a header of 1,024 tracks:
// switch tracks cost memory only where a script switches objects, so this
// takes a fraction of a second and tens of megabytes. Reports the growth of
// the process's peak memory over the first load.
void BM_LoadManyLayersOnManyTracks(benchmark::State& state)
{
    char directory[] = "/tmp/engine-bench-XXXXXX";
    if (!mkdtemp(directory) || chdir(directory) != 0 || mkdir("data", 0700) != 0) {
        state.SkipWithError("no scratch directory");
        return;
    }
    {
        std::ofstream script("data/script.txt");
        script << "Header\ntracks = 1024\nEnd\nResources\nEnd\nObjects\n";
        for (int i = 0; i < 30000; ++i)
            script << "l" << i << " = layer ()\n";
        script << "End\nScript\n@0 enable (3 l0 l1)\n@1 disable (3 l0)\nEnd\n";
    }
    const long peakBefore = peakResidentKilobytes();
    for (auto _ : state) {
        Engine engine;
        if (!engine.loadHeader() || !engine.loadBlocks())
            state.SkipWithError("the script did not load");
    }
    state.counters["peak_growth_MB"] = static_cast<double>(peakResidentKilobytes() - peakBefore) / 1024.0;
    std::remove("data/script.txt");
    rmdir("data");
    if (chdir("/") == 0)
        rmdir(directory);
}
BENCHMARK(BM_LoadManyLayersOnManyTracks)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

void* operator new(std::size_t size)
{
    ++newCalls;
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

int main(int argc, char** argv)
{
    if (!openWindow())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
