// Start-up cost of loading a large model.
//
// FirstLoad runs every load in a fresh child process of this program, as the
// player loads once after start; the child reports its load time and its peak
// resident memory. WarmLoad repeats the load inside this process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "loader3ds/Loader3ds.h"
#include "support/ChunkWriter.h"

namespace {

// Each mesh is 200 × 150 = 30,000 vertices and 199 × 149 × 2 = 59,302 triangles. Both counts fit
// the 16-bit words used for counts and indices.
constexpr int kMeshes = 40;
constexpr int kColumns = 200;
constexpr int kRows = 150;  // 30,000 vertices and 59,302 faces a mesh
// Bands of 40 rows: rows 0–39 get group bit 0, and rows 120–149 get bit 3, so there are four
// groups.
constexpr int kRowsPerGroup = 40;

// A wavy grid whose bands of rows belong to different smoothing groups.
Chunk GridMesh(int meshIndex)
{
    Chunk vertices(0x4110);
    Chunk texCoords(0x4140);
    vertices.word(kColumns * kRows);
    texCoords.word(kColumns * kRows);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // The 300-unit offset per mesh is wider than the 200 columns, so the meshes sit side
            // by side without overlapping.
            const float x = static_cast<float>(column) + 300.0f * static_cast<float>(meshIndex);
            const float y = static_cast<float>(row);
            // The height sin(0.1x)·cos(0.1y) stays within [-1, 1].
            vertices.reals({x, y, std::sin(x * 0.1f) * std::cos(y * 0.1f)});
            // The offset also enters u, so mesh 1 at column 0 gets u = 300 / 200 = 1.5.
            texCoords.reals({x / kColumns, y / kRows});
        }
    }
    Chunk faces(0x4120);
    std::vector<uint32_t> groups;
    faces.word(static_cast<uint16_t>((kColumns - 1) * (kRows - 1) * 2));
    for (int row = 0; row + 1 < kRows; ++row) {
        for (int column = 0; column + 1 < kColumns; ++column) {
            // For example, row 1, column 2 gives corner 202, right 203, up 402 and upRight 403.
            const uint16_t corner = static_cast<uint16_t>(row * kColumns + column);
            const uint16_t right = static_cast<uint16_t>(corner + 1);
            const uint16_t up = static_cast<uint16_t>(corner + kColumns);
            const uint16_t upRight = static_cast<uint16_t>(up + 1);
            faces.word(corner).word(right).word(upRight).word(7);
            faces.word(corner).word(upRight).word(up).word(7);
            // One entry per triangle, in face order; row 85 gives 1 << 2 = 4.
            groups.push_back(1u << (row / kRowsPerGroup));
            groups.push_back(1u << (row / kRowsPerGroup));
        }
    }
    faces.child(FaceMaterial("surface")).child(SmoothingList(groups));
    return Chunk(0x4100).child(vertices).child(texCoords).child(faces);
}

std::string LargeModelFile()
{
    // A fixed path, rewritten on every run.
    const std::string path = "/tmp/vorn-loader3ds-bench.3ds";
    std::vector<Chunk> children;
    children.push_back(Chunk(0xAFFF)
                           .child(MaterialNameChunk("surface"))
                           .child(Chunk(0xA200).child(Chunk(0xA300).text("SURFACE.JPG"))));
    for (int m = 0; m < kMeshes; ++m)
        children.push_back(NamedObjectChunk("grid" + std::to_string(m), GridMesh(m)));
    std::ofstream(path, std::ios::binary) << SceneFile(children);
    return path;
}

const std::string& ModelFile()
{
    // Built once, on the first call. Child processes receive the path as an argument and never
    // build it.
    static const std::string path = LargeModelFile();
    return path;
}

// Loads the model and drops it (or, for "none", only measures the process); false when the load fails.
bool LoadWith(const std::string& library, const char* file)
{
    if (library == "vorn") {
        Loader3ds loader;
        // A load counts only if all 40 meshes arrive.
        return loader.loadFile(file) && loader.meshCount() == kMeshes;
    }
    // "none" succeeds without loading anything; any other name fails.
    return library == "none";
}

long PeakResidentKilobytes()
{
    rusage usage{};
    // On Linux ru_maxrss is in kilobytes and is the whole process's peak.
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Child mode: one load, then "milliseconds peak-kilobytes" on standard output.
int RunChild(const std::string& library, const char* file)
{
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = LoadWith(library, file);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    // LoadInFreshProcess reads back exactly this pair.
    std::printf("%f %ld\n", elapsed.count(), PeakResidentKilobytes());
    return loaded ? 0 : 1;
}

bool LoadInFreshProcess(const std::string& library, double& milliseconds, long& peakKilobytes)
{
    // /proc/<pid>/exe re-runs this same binary in child mode.
    const std::string command = "/proc/" + std::to_string(getpid()) + "/exe --child " + library + " " + ModelFile();
    std::FILE* child = popen(command.c_str(), "r");
    if (!child)
        return false;
    const bool parsed = std::fscanf(child, "%lf %ld", &milliseconds, &peakKilobytes) == 2;
    // pclose returns the child's exit status, so a failed load, which exits 1, fails here too.
    return pclose(child) == 0 && parsed;
}

void FirstLoad(benchmark::State& state, const std::string& library)
{
    // Writes the model file before the timed loop.
    ModelFile();
    double peakMegabytes = 0.0;
    for (auto _ : state) {
        double milliseconds = 0.0;
        long peakKilobytes = 0;
        if (!LoadInFreshProcess(library, milliseconds, peakKilobytes)) {
            state.SkipWithError("load failed");
            return;
        }
        // Only the child's own load time counts, not process start-up or the pipe.
        state.SetIterationTime(milliseconds / 1000.0);
        // Keeps the highest peak over the five children.
        peakMegabytes = std::max(peakMegabytes, static_cast<double>(peakKilobytes) / 1024.0);
    }
    state.counters["peak_MB"] = peakMegabytes;
}

void WarmLoad(benchmark::State& state, const std::string& library)
{
    // The pointer stays valid because the string is a function-local static.
    const char* file = ModelFile().c_str();
    for (auto _ : state) {
        if (!LoadWith(library, file)) {
            state.SkipWithError("load failed");
            return;
        }
    }
}

void RegisterLibrary(const std::string& library)
{
    benchmark::RegisterBenchmark(("FirstLoad/" + library).c_str(), FirstLoad, library)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    // WarmLoad is not registered for "none", since it would measure nothing.
    if (library != "none")
        benchmark::RegisterBenchmark(("WarmLoad/" + library).c_str(), WarmLoad, library)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
}

}  // namespace

int main(int argc, char** argv)
{
    // Child mode returns before benchmark::Initialize, so the benchmark library never parses its
    // arguments.
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argv[2], argv[3]);
    // "none" measures the process without a load: the baseline of peak_MB.
    for (const char* library : {"none", "vorn"})
        RegisterLibrary(library);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // If no benchmark ran, this call generates the file only to delete it.
    std::remove(ModelFile().c_str());
    return 0;
}
