#define SDLCOMPAT_IMPLEMENTATION
#include "SdlCompat.h"

#include <emscripten.h>

#include <cstdio>

namespace {

// clang-format off
EM_JS(void, setSdlErrorMessage, (const char* text, size_t length), {
    if (SDL.errorMessage) _free(SDL.errorMessage);
    SDL.errorMessage = allocateUTF8(UTF8ToString(text, length));
});

EM_JS(int, seekMusicElement, (double seconds), {
    var audio = SDL.music.audio;
    if (!audio || !(audio instanceof HTMLMediaElement)) return -1;
    audio.currentTime = seconds;
    return 0;
});

EM_JS(void, pauseMusicElement, (), {
    if (SDL.music.audio) SDL.music.audio.pause();
});

EM_JS(double, musicElementPosition, (), {
    var audio = SDL.music.audio;
    if (!audio || !(audio instanceof HTMLMediaElement) || audio.paused || audio.ended) return -1;
    if (audio.seeking || audio.readyState < 3) return -2;
    return audio.currentTime * 1000;
});

// Emscripten's own halt rewinds by assigning the element its source again,
// which aborts the file's fetch when it is still under way and loads it anew.
EM_JS(void, haltMusicElement, (), {
    var audio = SDL.music.audio;
    if (audio) {
        audio.pause();
        if (audio instanceof HTMLMediaElement) audio.currentTime = 0;
    }
    SDL.music.audio = null;
});
// clang-format on

bool canOpen(const char* file)
{
    FILE* opened = std::fopen(file, "rb");
    if (!opened)
        return false;
    std::fclose(opened);
    return true;
}

}  // namespace

namespace sdlcompat {

void setError(const std::string& text)
{
    setSdlErrorMessage(text.c_str(), text.size());
}

Mix_Music* loadMusic(const char* file)
{
    if (!canOpen(file)) {
        setError(std::string("Couldn't open '") + file + "'");
        return nullptr;
    }
    return ::Mix_LoadMUS(file);
}

int playMusic(Mix_Music* music, int loops)
{
    if (!music) {
        setError("music parameter was NULL");
        return -1;
    }
    return ::Mix_PlayMusic(music, loops);
}

int haltMusic()
{
    haltMusicElement();
    return 0;
}

void rewindMusic()
{
    seekMusicElement(0.0);
}

int setMusicPosition(double seconds)
{
    if (seekMusicElement(seconds) == 0)
        return 0;
    setError("Position not implemented for music type");
    return -1;
}

int fadeInMusicPos(Mix_Music* music, int loops, int, double seconds)
{
    // The element that plays is paused first: the browser's SDL warns of
    // music started over music that plays.
    pauseMusicElement();
    if (playMusic(music, loops) < 0)
        return -1;
    return setMusicPosition(seconds);
}

double musicPosition()
{
    return musicElementPosition();
}

}  // namespace sdlcompat
