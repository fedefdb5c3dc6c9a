#pragma once
#include <memory>

#include "engine/Engine.h"
#include "player/ShowOverrides.h"
#include "player/ShowStage.h"

// The player: opens the show on a window stage (SDL, the music, the window
// and the OpenGL state around the reading of the script), then runs it.
// Destroying it releases the show with its textures, then the stage.
class Application {
public:
    explicit Application(const ShowOverrides& overrides = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // False after the failure's diagnostic.
    bool startUp();
    // The main loop, until the end time, Escape or the window's close
    // button; returns the exit status.
    int run();

private:
    bool quitRequested();

    ShowStage stage;
    std::unique_ptr<Engine> engine;
};
