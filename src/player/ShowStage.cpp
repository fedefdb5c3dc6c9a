#include "app/ShowSetUp.h"

#include "base/Diagnostics.h"

bool startSdl()
{
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0) {
        report(std::string("Unable to init SDL: ") + SDL_GetError());
        return false;
    }
    return true;
}

VideoSettings overrideVideo(VideoSettings video, int width, int height, int bitsPerPixel, bool fullscreen)
{
    if (width != 0)
        video.width = width;
    if (height != 0)
        video.height = height;
    if (fullscreen)
        video.fullscreen = true;
    if (bitsPerPixel != 0)
        video.bitsPerPixel = bitsPerPixel;
    return video;
}

SDL_Surface* openShowWindow(const VideoSettings& video)
{
    const Uint32 flags = video.fullscreen ? SDL_OPENGL | SDL_FULLSCREEN : SDL_OPENGL;
    SDL_Surface* screen = SDL_SetVideoMode(video.width, video.height, video.bitsPerPixel, flags);
    if (!screen) {
        report("Unable to set " + std::to_string(video.width) + "x" + std::to_string(video.height) + "x" +
               std::to_string(video.bitsPerPixel) + " video: " + SDL_GetError());
        return nullptr;
    }
    SDL_WM_SetCaption(video.title, nullptr);
    SDL_ShowCursor(SDL_DISABLE);
    return screen;
}
