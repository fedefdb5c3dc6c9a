// The floor of the first-picture benchmark: what any SDL 1.2 OpenGL program
// does before its first picture (SDL with its timer, audio and video, an
// 800 x 600 window with an OpenGL context, one cleared frame swapped), and
// nothing else. first_picture_bench runs it beside the player.
#include <GL/gl.h>
#include <SDL.h>

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0)
        return 1;
    if (!SDL_SetVideoMode(800, 600, 24, SDL_OPENGL))
        return 1;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapBuffers();
    SDL_Quit();
    return 0;
}
