#include "player/MusicPlayer.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "base/Diagnostics.h"
#include "base/Files.h"

namespace {

bool reportSdlFailure(const char* what)
{
    report(what + std::string(SDL_GetError()));
    return false;
}

}  // namespace

MusicPlayer::MusicPlayer() : frequency(44100), channels(2), chunkSize(4096), format(AUDIO_S16LSB) {}

MusicPlayer::~MusicPlayer()
{
    release();
}

bool MusicPlayer::load(const std::string& file)
{
    freeMusic();
    if (file.empty())
        return false;
    if (!audioOpen && Mix_OpenAudio(frequency, format, channels, chunkSize) != 0)
        return reportSdlFailure("Unable to open audio: ");
    audioOpen = true;
    // A FIFO would block the decoder for ever; anything but a file fails as a missing one does.
    if (existsButIsNotRegularFile(file)) {
        report("Unable to load music: " + file + ": not a regular file");
        return false;
    }
    music = Mix_LoadMUS(file.c_str());
    if (!music)
        return reportSdlFailure("Unable to load music: ");
    return true;
}

bool MusicPlayer::play(uint32_t startMs)
{
    if (Mix_PlayMusic(music, 1) < 0)
        return reportSdlFailure("Unable to play music: ");
    if (startMs == 0)
        return true;
    Mix_RewindMusic();
    if (Mix_SetMusicPosition(startMs / 1000.0) < 0)
        return reportSdlFailure("Unable to set music start position: ");
    return true;
}

bool MusicPlayer::playFrom(uint32_t ms)
{
    // One call that starts and positions under the audio lock: nothing of
    // the old position is heard.
    if (Mix_FadeInMusicPos(music, 1, 0, ms / 1000.0) == 0)
        return true;
    // A refused position stops the music; it plays from its beginning instead.
    Mix_PlayMusic(music, 1);
    return false;
}

void MusicPlayer::stop()
{
    Mix_HaltMusic();
}

void MusicPlayer::pause()
{
    Mix_PauseMusic();
}

void MusicPlayer::resume()
{
    Mix_ResumeMusic();
}

void MusicPlayer::freeMusic()
{
    if (music)
        Mix_FreeMusic(music);
    music = nullptr;
}

void MusicPlayer::release()
{
    freeMusic();
    if (audioOpen)
        Mix_CloseAudio();
    audioOpen = false;
}

SilentAudio::SilentAudio()
{
    if (const char* driver = std::getenv("SDL_AUDIODRIVER"))
        formerDriver = driver;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_AUDIO);
}

SilentAudio::~SilentAudio()
{
    SDL_Quit();
    if (formerDriver)
        setenv("SDL_AUDIODRIVER", formerDriver->c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

bool musicLoadsAsInPlayer(const std::string& file)
{
    SilentAudio audio;
    MusicPlayer music;  // released before the audio ends
    return music.load(file);
}
