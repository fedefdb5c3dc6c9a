#include "app/ShowCheck.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <iostream>

#include "CheckingHost.h"
#include "CheckText.h"
#include "app/GlSetup.h"
#include "app/HeadlessContext.h"
#include "app/MusicPlayer.h"

namespace {

const char* const scriptFile = "data/script.txt";

// The length of the music when decoded whole; 0 when SDL_mixer cannot
// decode it into samples (it may still play it as music).
uint32_t decodedLengthMs(const std::string& file)
{
    Mix_Chunk* samples = Mix_LoadWAV(file.c_str());
    if (!samples) return 0;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    const uint64_t frameBytes = static_cast<uint64_t>((format & 0xFF) / 8) * static_cast<uint64_t>(channels);
    const uint64_t frames = frameBytes > 0 ? samples->alen / frameBytes : 0;
    Mix_FreeChunk(samples);
    return frequency > 0 ? static_cast<uint32_t>(frames * 1000 / static_cast<uint64_t>(frequency)) : 0;
}

// Opens and loads the music as the player does; its length, or 0. Without
// a header that could be read there is nothing to say about it.
uint32_t loadMusic(CheckingHost& host, MusicPlayer& music, const std::string& file, bool headerRead)
{
    if (file.empty() && !headerRead) return 0;
    if (file.empty()) {
        Diagnostic silent;
        silent.message = "the header names no music: the show plays silent";
        host.problems().add(Severity::Warning, silent);
        return 0;
    }
    host.problems().beginGroup(Severity::Warning, host.musicLine());
    const bool loaded = music.load(file);
    host.problems().endGroup();
    return loaded ? decodedLengthMs(file) : 0;
}

// Reads the show in the player's order, going on after every error.
void readShow(Engine& engine, CheckingHost& host, MusicPlayer& music)
{
    ScriptParser& reader = host.reader();
    CheckReport& problems = host.problems();
    const bool headerRead = reader.readHeader();
    host.explainHeaderKeys(0);
    problems.beginGroup(Severity::Error, host.tracksLine());
    engine.createTracks();
    problems.endGroup();
    const uint32_t musicMs = loadMusic(host, music, engine.musicFile(), headerRead);
    reader.readResources();
    reader.readObjects();
    reader.readScript();
    problems.finish();
    if (musicMs > 0) {
        // Playing on the silent driver says what the player would about the start position.
        problems.beginGroup(Severity::Warning, host.musicLine());
        music.play(engine.startOffset());
        problems.endGroup();
    }
    host.checkWholeShow(musicMs);
}

// "2 errors, 1 warning; 20 objects, 612 keys, 3 tracks; 48 s long (24 bars 0 beats at 120 bpm)", with
// "612 keys (2 curved ramps)" where the show has curved ramps
std::string summaryLine(const Engine& engine, CheckingHost& host, const Tempo& tempo)
{
    const CheckReport& problems = host.problems();
    const auto count = [](int n, const char* one, const char* many) {
        return countText(static_cast<uint64_t>(std::max(n, 0)), one, many);
    };
    std::string line = count(problems.count(Severity::Error), "error", "errors") + ", " +
                       count(problems.count(Severity::Warning), "warning", "warnings") + "; " +
                       count(host.objectCount(), "object", "objects") + ", " + count(host.keyCount(), "key", "keys") +
                       (host.curvedRampCount() > 0
                            ? " (" + count(host.curvedRampCount(), "curved ramp", "curved ramps") + ")"
                            : "") +
                       ", " + count(engine.createdTracks(), "track", "tracks") + "; ";
    const uint32_t start = engine.startOffset();
    const uint32_t end = engine.endTime();
    if (end == 0) return line + "no end: it plays until Escape";
    if (end <= start)
        return line + "it ends at " + host.timeText(end) + ", not after its start at " + host.timeText(start);
    const uint32_t length = end - start;
    line += secondsText(length) + " long";
    const std::string bars = barsAndBeatsCount(length, tempo);
    if (!bars.empty()) line += " (" + bars + ")";
    if (start > 0) line += ", from " + host.timeText(start) + " to " + host.timeText(end);
    return line;
}

}  // namespace

int checkShow(bool strict)
{
    HeadlessContext context;
    Engine engine;  // released before the context, which it needs current
    const VideoSettings window = engine.getVideoSettings();
    if (!context.open(window.width, window.height)) return 1;
    setUpGlState(window.width, window.height);
    const SilentAudio audio;
    MusicPlayer music;
    CheckingHost host(engine);
    const DiagnosticSink playerSink =
        setDiagnosticSink([&host](const Diagnostic& diagnostic) { host.problems().receive(diagnostic); });
    readShow(engine, host, music);
    setDiagnosticSink(playerSink);
    music.release();

    const CheckReport& problems = host.problems();
    problems.print(std::cout, scriptFile);
    std::cout << summaryLine(engine, host, host.reader().tempo()) << std::endl;
    const bool failed =
        problems.count(Severity::Error) > 0 || (strict && problems.count(Severity::Warning) > 0);
    return failed ? 1 : 0;
}
