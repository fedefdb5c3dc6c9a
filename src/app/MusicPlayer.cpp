/*
 * Plays a show's music with SDL_mixer. load opens the audio device with fixed settings (44100 Hz,
 * stereo signed 16-bit little-endian samples, 4096-sample chunks) and then loads one file, play
 * starts it from a millisecond offset, and release frees the music and closes the device. The
 * destructor calls release. Play relies on a load that succeeded.
 */
#include "app/MusicPlayer.h"

#include <SDL.h>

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
    if (file.empty())
        return false;
    if (Mix_OpenAudio(frequency, format, channels, chunkSize) != 0)
        return reportSdlFailure("Unable to open audio: ");
    // Set before the file checks, so a later failure still leaves the device for release to close.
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
    // Rewinds before seeking, and the position is given in seconds: a start of 1500 ms becomes
    // 1.5.
    Mix_RewindMusic();
    if (Mix_SetMusicPosition(startMs / 1000.0) < 0)
        return reportSdlFailure("Unable to set music start position: ");
    return true;
}

void MusicPlayer::release()
{
    if (music)
        Mix_FreeMusic(music);
    // Both handles are cleared, so calling release twice, or from the destructor after an explicit
    // release, frees nothing twice.
    music = nullptr;
    if (audioOpen)
        Mix_CloseAudio();
    audioOpen = false;
}
