// Emscripten's SDL_mixer plays music through an audio element (the page
// turns its Web Audio path off) but has no way to move it. These two move
// the element, so that the music starts where the show starts.
#include <SDL_mixer.h>
#include <emscripten.h>

namespace {

// clang-format off
EM_JS(int, seekMusicElement, (double seconds), {
    var audio = SDL.music.audio;
    if (!audio || !(audio instanceof HTMLMediaElement)) return -1;
    audio.currentTime = seconds;
    return 0;
});
// clang-format on

}  // namespace

void Mix_RewindMusic(void)
{
    seekMusicElement(0.0);
}

int Mix_SetMusicPosition(double position)
{
    return seekMusicElement(position);
}
