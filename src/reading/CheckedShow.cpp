#include "reading/CheckedShow.h"

#include <SDL_mixer.h>

#include "player/MusicPlayer.h"

namespace {

// The length of the music when decoded whole; 0 when SDL_mixer cannot
// decode it into samples (it may still play it as music).
uint32_t decodedLengthMs(const std::string& file)
{
    Mix_Chunk* samples = Mix_LoadWAV(file.c_str());
    if (!samples)
        return 0;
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
    host.noteMusicFile();
    problems.beginGroup(Level::Error, host.tracksLine());
    engine.createTracks();
    problems.endGroup();
    const uint32_t musicMs = loadMusic(host, music, engine.musicFile(), headerRead);
    reader.readResources();
    reader.readObjects();
    reader.readScript();
    problems.finish();
    if (musicMs > 0) {
        // Playing on the silent driver says what the player would about the start position.
        problems.beginGroup(Level::Warning, host.musicLine());
        music.play(engine.startOffset());
        problems.endGroup();
    }
    host.checkWholeShow(musicMs);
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
        readShow(engine, host, music);
    }
    music.release();
    return true;
}
