#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "app/MusicPlayer.h"
#include "engine/Engine.h"

// The player: brings up SDL, the music, the window and the OpenGL state
// around the reading of the script, then runs the show. Destroying it
// releases everything in reverse order: the show with its textures, the
// music and the audio device, then SDL with the window.
class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Non-zero sizes and a true fullscreen override the script's video
    // settings. False after the failure's diagnostic.
    bool startUp(int width, int height, int bitsPerPixel, bool fullscreen);
    // After startUp: times written as the script writes them replace the
    // script's start and end; empty ones leave them.
    void overrideTimes(const std::string& start, const std::string& end);
    // The main loop, until the end time, Escape or the window's close
    // button; returns the exit status.
    int run();

private:
    bool quitRequested();

    SDL_Surface* screen = nullptr;
    std::unique_ptr<Engine> engine;
    MusicPlayer music;
    VideoSettings video;
    bool sdlStarted = false;
};
