#pragma once
#include <SDL.h>

#include <string>

#include "engine/Engine.h"

// What every way of playing a show in a window sets up alike.

// SDL with its timer, audio and video; false after the "Unable to init SDL: " line.
bool startSdl();

// The show's video settings with the command line's overrides: non-zero
// sizes and depth replace the show's, a true fullscreen sets fullscreen.
VideoSettings overrideVideo(VideoSettings video, int width, int height, int bitsPerPixel, bool fullscreen);

// Opens the OpenGL window (the video mode) with the title as its caption and
// the cursor hidden; null after the "Unable to set WxHxB video: " line.
SDL_Surface* openShowWindow(const VideoSettings& video);
