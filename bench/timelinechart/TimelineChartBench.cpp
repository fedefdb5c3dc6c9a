// The timeline picture of a large show: 10,000 keys over five minutes, in
// 100 rows of 20 objects, with spans, runs and the music's loudness; and
// how the drawing grows with the keys, 25,000 against 100,000, with a run
// and a span for every 5 of them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "timelinechart/TimelineChart.h"

namespace {

constexpr uint32_t showMs = 300000;

// Each origin points to `number` in data/script.txt, with a list holding one more location at
// number / 2: line(41) gives 41 and 20.
Origin line(int number)
{
    return Origin{{"data/script.txt", number}, {{"data/script.txt", number / 2}}};
}

// 20 objects with 5 rows of 100 keys each give 10,000 keys.
TimelineModel largeShow()
{
    TimelineModel show;
    show.title = "Large";
    show.tempo = {128.0f, 4};
    show.endMs = showMs;
    show.tracks.resize(3);
    int number = 1;
    for (int object = 0; object < 20; ++object) {
        const std::string name = "object" + std::to_string(object);
        ObjectParameters parameters{name, {}};
        for (int row = 0; row < 5; ++row) {
            ParameterRow keys{"parameter" + std::to_string(row), 0.0f, {}};
            for (int k = 0; k < 100; ++k) {
                ParameterKey key;
                // Keys fall 3,000 ms apart (300,000 / 100), so key 99 is at 297,000 ms, and each
                // ends 1,500 ms after it starts.
                key.time = static_cast<uint32_t>(k) * (showMs / 100);
                key.value = static_cast<float>(std::sin(k + row));
                // Keys with k % 3 == 0 are plain, so two keys in three ramp.
                key.ramp = k % 3 != 0;
                key.endTime = key.time + showMs / 200;
                key.endValue = static_cast<float>(std::cos(k * row));
                // k % 3 cycles the curve through the first three CurveForm values.
                key.curve = {static_cast<CurveForm>(k % 3), 2.0f, -1.0f};
                // `number` grows with every key, so the keys get origins 1 to 10,000.
                key.origin = line(number++);
                keys.keys.push_back(key);
            }
            parameters.parameters.push_back(keys);
        }
        show.objects.push_back(parameters);
        // Ten spans per object, one every 30,000 ms, start later by one second per object and all
        // end at from + 20,000: object 19's spans last only 1 s. The spans are dealt over the
        // three tracks by object % 3.
        for (uint32_t from = 0; from < showMs; from += 30000)
            show.tracks[static_cast<size_t>(object % 3)].spans.push_back(
                {name, from + 1000 * static_cast<uint32_t>(object), from + 20000, false, line(number),
                 line(number + 1)});
    }
    // 300 runs, one per second, each lasting 800 ms.
    for (uint32_t from = 0; from < showMs; from += 1000)
        show.runs.push_back({"pulse", from, from + 800, line(number++)});
    show.loudness.stepMs = 10;
    // 30,000 levels, one per 10 ms, rise in a sawtooth from 0 to just under 1 and restart every
    // 469 ms.
    for (uint32_t ms = 0; ms < showMs; ms += 10)
        show.loudness.levels.push_back(static_cast<float>((ms % 469) / 469.0));
    return show;
}

void svgText(benchmark::State& state)
{
    // The model is built once, outside the timed loop.
    const TimelineModel show = largeShow();
    for (auto _ : state)
        benchmark::DoNotOptimize(timelineSvg(show));
}
BENCHMARK(svgText)->Unit(benchmark::kMillisecond);

// `keys` keys in 20 rows of 4 objects over five minutes, a third of them
// ramps; a sub-script run and an object switched on and off for every 5.
TimelineModel showOfKeys(int keys)
{
    TimelineModel show;
    show.title = "Keys";
    show.tempo = {128.0f, 4};
    show.endMs = showMs;
    show.tracks.resize(1);
    // 4 objects with 5 rows of keys / 20 keys each give `keys` in total: 25,000 gives 1,250 per
    // row.
    const int perRow = keys / 20;
    for (int object = 0; object < 4; ++object) {
        ObjectParameters parameters{"object" + std::to_string(object), {}};
        for (int row = 0; row < 5; ++row) {
            ParameterRow keyed{"parameter" + std::to_string(row), 0.0f, {}};
            for (int k = 0; k < perRow; ++k) {
                ParameterKey key;
                // The product is taken in 64 bits before the division, which spreads the keys
                // evenly: with 1,250 per row, key 1 falls at 240 ms.
                key.time = static_cast<uint32_t>(static_cast<uint64_t>(k) * showMs / static_cast<uint32_t>(perRow));
                key.value = static_cast<float>(std::sin(k * 0.01 + row));
                key.ramp = k % 3 == 1;
                key.endTime = key.time + showMs / static_cast<uint32_t>(perRow) / 2;
                key.endValue = static_cast<float>(std::cos(k * 0.01));
                key.origin = line(k);
                keyed.keys.push_back(key);
            }
            parameters.parameters.push_back(keyed);
        }
        show.objects.push_back(parameters);
    }
    // One run and one span per 5 keys: 25,000 keys give a step of 60 ms, and 100,000 keys give 15
    // ms.
    const uint32_t step = showMs / static_cast<uint32_t>(keys / 5);
    // The test on from + step keeps the last run inside the show.
    for (uint32_t from = 0; from + step <= showMs; from += step) {
        show.runs.push_back({"pulse", from, from + step / 2, line(static_cast<int>(from))});
        show.tracks[0].spans.push_back({"object0", from, from + step / 2, false, line(1), line(2)});
    }
    return show;
}

void svgOfKeys(benchmark::State& state)
{
    const TimelineModel show = showOfKeys(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(timelineSvg(show));
    // With Complexity(), the library fits a growth curve to the time over the two sizes.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(svgOfKeys)->Arg(25000)->Arg(100000)->Complexity()->Unit(benchmark::kMillisecond);

void pictureFile(benchmark::State& state, const char* extension)
{
    const TimelineModel show = largeShow();
    char folder[] = "/tmp/vorn-chart-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    // Only the extension differs between the three captures below.
    const std::string path = std::string(folder) + "/timeline" + extension;
    for (auto _ : state)
        if (!writeTimelineChart(show, {path, true, {}}))
            state.SkipWithError("not written");
    // The file is written again on every iteration, so only the last copy is left to remove.
    unlink(path.c_str());
    rmdir(folder);
}
BENCHMARK_CAPTURE(pictureFile, svg, ".svg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pictureFile, png, ".png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pictureFile, pdf, ".pdf")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
