// Load time of generated shows of growing size: every block of the file is
// read, and every sub-script run searches its block again. TokenizeShow is
// the floor in the same run: the file read, every line processed and cut
// into tokens once, nothing interpreted.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <sys/stat.h>
#include <cstdlib>
#include <fstream>
#include <string>

#include "resources/TextureRecord.h"
#include "script/ScriptHost.h"
#include "script/ScriptParser.h"
#include "script/ScriptText.h"
#include "script/Tokenizer.h"

namespace {

class CountingHost : public ScriptHost {
public:
    long calls = 0;
    void setHeaderField(int, const std::string&) override { ++calls; }
    bool addImage(const std::string&, const std::string&, int, int) override { return count(); }
    bool addReference(const std::string&, const std::string&) override { return count(); }
    bool addBuffer(const std::string&, int, int, int, int) override { return count(); }
    void createObject(const std::string&, const std::string&, int, const char* const*) override { ++calls; }
    bool setParameter(const std::string&, const std::string&, uint32_t, float) override { return count(); }
    bool rampParameter(const std::string&, const std::string&, uint32_t, float, uint32_t, float) override
    {
        return count();
    }
    bool curveParameter(const std::string&, const std::string&, uint32_t, float, uint32_t, float,
                        const RampCurve&) override
    {
        return count();
    }
    bool setEnabled(const std::string&, uint32_t, bool, int) override { return count(); }
    bool setTrackTarget(uint32_t, int, int, int) override { return count(); }
    bool resetObject(const std::string&, uint32_t) override { return count(); }
    void setStartTime(uint32_t) override { ++calls; }
    void setEndTime(uint32_t) override { ++calls; }
    TextureRecord findResource(const std::string&) override { return TextureRecord(); }
    VideoSettings getVideoSettings() override { return VideoSettings(); }

private:
    bool count()
    {
        ++calls;
        return true;
    }
};

// A show of about `lineCount` lines: four fifths Script block, with a run
// command on every twentieth line, and the sub-scripts it runs after it.
std::string generateShow(int lineCount)
{
    const int objectCount = 10;
    const int subCount = lineCount / 50;
    std::string show = "Header\ntitle = \"Generated show\"\ntracks = 2\nbpm = 120\nEnd\n";
    show += "Resources\nsky = image data/sky.png\nglow = buffer (256 256 -nearest)\nEnd\nObjects\n";
    for (int object = 0; object < objectCount; ++object)
        show += "o" + std::to_string(object) + " = layer (sky -blend 1)\n";
    show += "End\nScript\n#0.0 start\n";
    const int scriptLines = lineCount * 4 / 5;
    for (int line = 0; line < scriptLines; ++line) {
        const std::string time = "@" + std::to_string(line) + ".5";
        const std::string object = "o" + std::to_string(line % objectCount);
        if (line % 20 == 0)
            show += time + " run (fade" + std::to_string(line / 20 % subCount) + " " + object + ".alpha) // fade\n";
        else if (line % 20 == 1)
            show += time + " enable (1 " + object + ")\n";
        else
            show += time + " " + object + ".pos.x = 0 to (rand (0 10)) in #0.1\n";
    }
    show += "End\n";
    for (int sub = 0; sub < subCount; ++sub) {
        show += "Sub:fade" + std::to_string(sub) + "\n";
        for (int line = 0; line < 8; ++line)
            show += "@0." + std::to_string(line) + " %0 = 0 to 1 in @0.05\n";
        show += "End\n\n";
    }
    return show;
}

// A scratch folder holding data/script.txt with the generated show, made
// the working folder while it lives.
class ScratchShow {
public:
    explicit ScratchShow(int lineCount)
    {
        ready = mkdtemp(directory) != nullptr && chdir(directory) == 0 && mkdir("data", 0700) == 0;
        if (ready)
            std::ofstream("data/script.txt") << generateShow(lineCount);
    }
    ~ScratchShow()
    {
        std::remove("data/script.txt");
        rmdir("data");
        rmdir(directory);
    }
    bool ready = false;

private:
    char directory[32] = "/tmp/script-bench-XXXXXX";
};

// One load and one tokenizing pass of data/script.txt, kept out of line so
// that callgrind can count each (--toggle-collect=loadOnce and tokenizeOnce).
[[gnu::noinline]] long loadOnce()
{
    CountingHost host;
    ScriptParser parser(host);
    const bool loaded = parser.readHeader() && parser.readResources() && parser.readObjects() && parser.readScript();
    return loaded ? host.calls : -1;
}

[[gnu::noinline]] size_t tokenizeOnce()
{
    std::ifstream file("data/script.txt");
    std::string line;
    size_t tokenCount = 0;
    while (std::getline(file, line))
        tokenCount += splitTokens(processLine(line)).size();
    return tokenCount;
}

// Runs `pass` on a generated show of state.range(0) lines; its result (a
// count, negative when the show did not load) is reported as `counted`.
template <typename Pass>
void measureOnShow(benchmark::State& state, Pass pass, const char* counted)
{
    const int lineCount = static_cast<int>(state.range(0));
    const ScratchShow show(lineCount);
    if (!show.ready) {
        state.SkipWithError("no scratch directory");
        return;
    }
    long count = 0;
    for (auto _ : state) {
        count = static_cast<long>(pass());
        if (count < 0)
            state.SkipWithError("the generated show did not load");
    }
    state.counters["lines"] = lineCount;
    state.counters[counted] = static_cast<double>(count);
}

void LoadShow(benchmark::State& state)
{
    measureOnShow(state, loadOnce, "host_calls");
}

void TokenizeShow(benchmark::State& state)
{
    measureOnShow(state, tokenizeOnce, "tokens");
}

}  // namespace

BENCHMARK(LoadShow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(TokenizeShow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
