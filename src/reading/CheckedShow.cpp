#include "reading/CheckedShow.h"

#include "player/MusicPlayer.h"
#include "player/MusicSamples.h"

namespace {

// Opens and loads the music as the player does; its length, or 0. Without
// a header that could be read there is nothing to say about it.
uint32_t loadMusic(CheckingHost& host, MusicPlayer& music, const std::string& file, bool headerRead)
{
    if (file.empty() && !headerRead)
        return 0;
    if (file.empty()) {
        Diagnostic silent;
        silent.message = "the header names no music: the show plays silent";
        host.problems().add(Level::Warning, silent);
        return 0;
    }
    host.problems().beginGroup(Level::Warning, host.musicLine());
    const bool loaded = music.load(file);
    host.problems().endGroup(loaded ? std::vector<DiagnosticNote>() : host.missingFileNotes(file));
    return loaded ? MusicSamples(file).lengthMs() : 0;
}

// Reads the show in the player's order, going on after every error; the
// music too, when there is a player for it; the music's length, or 0.
uint32_t readShow(Engine& engine, CheckingHost& host, MusicPlayer* music)
{
    CheckReport& problems = host.problems();
    // Each of the four blocks, read as the player reads it, with its keyword slips.
    const auto readBlock = [&host](const std::string& name, bool (ScriptParser::*readIt)()) {
        host.beforeBlock(name);
        const bool read = (host.reader().*readIt)();
        host.afterBlock(name);
        return read;
    };
    host.takeKeywordsAsMeant();
    const bool headerRead = readBlock("Header", &ScriptParser::readHeader);
    engine.adoptTempo(host.reader().tempo());
    host.explainHeaderKeys(0);
    host.noteMusicFile();
    problems.beginGroup(Level::Error, host.tracksLine());
    engine.createTracks();
    problems.endGroup();
    const uint32_t musicMs = music ? loadMusic(host, *music, engine.musicFile(), headerRead) : 0;
    readBlock("Resources", &ScriptParser::readResources);
    readBlock("Objects", &ScriptParser::readObjects);
    readBlock("Script", &ScriptParser::readScript);
    problems.finish();
    if (musicMs > 0) {
        // Playing on the silent driver says what the player would about the start position.
        problems.beginGroup(Level::Warning, host.musicLine());
        music->play(engine.startOffset());
        problems.endGroup();
    }
    host.checkWholeShow(musicMs);
    return musicMs;
}

}  // namespace

CheckedShow::CheckedShow()
    : stage(StageOptions{Surface::Headless, {}, nullptr}), checkingHost(std::make_unique<CheckingHost>(engine))
{
}

CheckedShow::~CheckedShow()
{
    checkingHost.reset();
}

bool CheckedShow::read()
{
    engine.describeTexturesOnlyAbove(CheckingHost::largeTextureBytes);
    if (!stage.openSurface(engine.getVideoSettings()))
        return false;
    const SilentAudio audio;
    MusicPlayer music;
    {
        CheckingHost& host = *checkingHost;
        const ScopedDiagnosticSink problems(
            [&host](const Diagnostic& diagnostic) { host.problems().receive(diagnostic); });
        musicMs = readShow(engine, host, &music);
    }
    music.release();
    return true;
}

bool readShowHere(Engine& show, AcceptedCommandObserver& observer)
{
    CheckingHost host(show);
    host.observeCommands(observer);
    {
        const ScopedDiagnosticSink problems(
            [&host](const Diagnostic& diagnostic) { host.problems().receive(diagnostic); });
        readShow(show, host, nullptr);
    }
    return host.problems().count(Level::Error) == 0;
}
