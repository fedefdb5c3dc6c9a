#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <SDL_mixer.h>

// The show's soundtrack: one music file played once through SDL_mixer.
// Every failure is reported and otherwise left to the caller to ignore, so
// a show without usable music runs silent.
class MusicPlayer {
public:
    MusicPlayer();
    ~MusicPlayer();  // releases
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Opens the audio device, unless an earlier load has, and loads the file
    // in place of any music loaded before. An empty name opens nothing.
    bool load(const std::string& file);
    // Starts the music once, startMs milliseconds in.
    bool play(uint32_t startMs);
    // Stops the music; play starts it again.
    void stop();
    // Frees the music, then closes the audio device that load opened.
    void release();

    // For a player that moves about in the show: whether music is loaded;
    // playing it once from ms in, whatever it did before (false, and from
    // its beginning, when the music cannot be positioned: SDL's error text
    // says why; nothing is reported); pausing and resuming it where it is.
    bool loaded() const { return music != nullptr; }
    bool playFrom(uint32_t ms);
    void pause();
    void resume();

private:
    void freeMusic();

    Mix_Music* music = nullptr;
    bool audioOpen = false;
    int frequency;
    int channels;
    int chunkSize;
    uint16_t format;
};

// SDL's audio on its silent driver while this lives, whatever the
// environment names: music opened, loaded and played as the player does,
// with nothing heard. For a program that has not started SDL otherwise:
// the end quits SDL and gives SDL_AUDIODRIVER back its former value.
class SilentAudio {
public:
    SilentAudio();
    ~SilentAudio();
    SilentAudio(const SilentAudio&) = delete;
    SilentAudio& operator=(const SilentAudio&) = delete;

private:
    std::optional<std::string> formerDriver;
};

// Whether the player would load the file as the show's music; when it
// would not, the player's line says why.
bool musicLoadsAsInPlayer(const std::string& file);
