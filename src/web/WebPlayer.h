#pragma once
#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "player/ShowStage.h"

// The show in a web page. It loads as the windowed player does, on a stage
// whose surface is the page's 800 x 600 canvas, and then either plays from
// the browser's frame callback once the viewer has started it, or draws one
// still frame at a chosen time.
class WebPlayer {
public:
    // False after the failure's diagnostic.
    bool load();
    // The header's title and fullscreen wish, once the header has loaded.
    std::string title();
    bool wantsFullscreen();

    // Starts the clock and the music at the show's start offset; may be
    // called again after the show has ended, to play it once more.
    void start();
    // Draws the frame for the current time; false once the show is over,
    // which also stops the music.
    bool playFrame();
    // Draws the show as it is at timeline time t, without clock or music.
    void drawStill(uint32_t t);

private:
    ShowStage stage{StageOptions{Surface::Page, {}, nullptr}};
    Engine engine;  // released before the stage
};
