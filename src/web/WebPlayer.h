#pragma once
#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "engine/ShowClock.h"
#include "player/ShowStage.h"

// The show in a web page. It loads as the windowed player does, on a stage
// whose surface is the page's 800 x 600 canvas, and then either plays from
// the browser's frame callback once the viewer has started it, or draws one
// still frame at a chosen time.
// While it plays, the viewer may pause it and move about in it: every move
// draws the exact frame for the new time, and the music follows. The show's
// clock keeps to the music the page hears: a browser starts an audio
// element, or moves it, only after a while.
class WebPlayer {
public:
    // False after the failure's diagnostic.
    bool load();
    // The header's title and fullscreen wish, once the header has loaded.
    std::string title();
    bool wantsFullscreen();

    // The show's span: its start offset, and its end (0: it does not end by itself).
    uint32_t startTime() const;
    uint32_t endTime() const;

    // Plays from timeline time t, the music with it; may be called again
    // after the show has ended, to play it once more.
    void start(uint32_t t);
    // Draws the frame for the current time while playing; false once the
    // show is over, which also stops the music and holds the last frame.
    bool playFrame();
    void pause();
    void resume();
    bool playing() const { return clock.running(); }
    // Moves to t (held within the show's span) and draws that frame at
    // once; a playing show plays on from there.
    void seek(uint32_t t);
    // The timeline time of the frame on the canvas, or of the moment paused at.
    uint32_t time() const { return shown; }

    // Time t moved by a number of beats at the script's tempo, landing on
    // the beats as the script counts them; and t as "#bar.beat".
    uint32_t timeAfterBeats(uint32_t t, int beats) const;
    int beatsPerBar() const;
    std::string beatPosition(uint32_t t) const;
    // A time written as the script writes times ("#bar.beat", "@seconds").
    bool readTime(const std::string& text, uint32_t& ms) const;

    // Draws the show as it is at timeline time t, without clock or music.
    void drawStill(uint32_t t);

private:
    uint32_t clockTime() const;
    void followMusic();
    uint32_t withinShow(uint32_t t) const;
    // afresh: the frame follows no other, so objects get t as the elapsed time.
    void draw(uint32_t t, bool afresh);

    ShowStage stage{StageOptions{Surface::Page, {}, nullptr}};
    Engine engine;  // released before the stage
    uint32_t shown = 0;
    ShowClock clock;  // runs while the show plays
};
