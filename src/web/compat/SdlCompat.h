#pragma once
// Included ahead of every source of the music player in the web build, and
// used by the picture files of the resource store. Emscripten's SDL_mixer
// plays music through an audio element (the page turns its Web Audio path
// off) but cannot move it, fails on a null music, and its SDL keeps no error
// texts: these calls are routed through sdlcompat, which gives the player
// the behaviour and the words of the desktop's SDL.
#include <SDL_mixer.h>

#include <string>

namespace sdlcompat {

// What SDL_GetError gives from now on.
void setError(const std::string& text);

// SDL_mixer's words for a file that cannot be opened.
Mix_Music* loadMusic(const char* file);
// Refuses a null music as SDL_mixer does, with its words.
int playMusic(Mix_Music* music, int loops);
// Stop, pause and move the audio element without loading its file again.
int haltMusic();
void rewindMusic();
int setMusicPosition(double seconds);
// Plays the music from a position in seconds, as SDL_mixer does, whatever
// played before (the browser's SDL ignores the position).
int fadeInMusicPos(Mix_Music* music, int loops, int fadeMs, double seconds);

// Where the audio element that plays the music is: its position in ms while
// it is heard, kMusicWaiting while it has been asked to play but is still
// seeking or loading, kMusicSilent when it plays nothing (none, paused, ended).
constexpr double kMusicWaiting = -2.0;
constexpr double kMusicSilent = -1.0;
double musicPosition();

}  // namespace sdlcompat

#ifndef SDLCOMPAT_IMPLEMENTATION
#define Mix_LoadMUS sdlcompat::loadMusic
#define Mix_PlayMusic sdlcompat::playMusic
#define Mix_HaltMusic sdlcompat::haltMusic
#define Mix_RewindMusic sdlcompat::rewindMusic
#define Mix_SetMusicPosition sdlcompat::setMusicPosition
#define Mix_FadeInMusicPos sdlcompat::fadeInMusicPos
#endif
