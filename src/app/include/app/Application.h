#pragma once
#include <SDL.h>

#include "app/MusicPlayer.h"
#include "engine/Engine.h"
#include "script/ScriptHost.h"

// The player: brings up SDL, the music, the window and the OpenGL state
// around the reading of the script, then runs the show. Every way out ends
// the process directly, so the Application is never destroyed in practice.
class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Non-zero sizes and a true fullscreen override the script's video
    // settings. Returns only on success; a failure exits with status 1.
    void startUp(int width, int height, int bitsPerPixel, bool fullscreen);
    // The main loop; ends the process with status 0.
    [[noreturn]] void run();

private:
    void applyOverrides(int width, int height, int bitsPerPixel, bool fullscreen);
    void openWindow();
    void initGLState();
    void setProjection();
    void handlePendingEvents();

    SDL_Surface* screen = nullptr;
    Engine engine;
    MusicPlayer music;
    VideoSettings video;
};
