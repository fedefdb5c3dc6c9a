#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "engine/ShowClock.h"
#include "script/ShowTime.h"

// Where a rehearsal may go in one show, in timeline milliseconds.
struct ShowSpan {
    Tempo tempo;
    uint32_t start = 0;  // the first frame, and where Home goes
    uint32_t end = 0;    // where the show holds its last frame; 0: it never ends
    // Played again and again when loopFrom < loopTo; neither lies past end.
    uint32_t loopFrom = 0;
    uint32_t loopTo = 0;

    bool loops() const { return loopFrom < loopTo; }
    uint32_t last() const { return end != 0 ? end : latestShowTime; }
};

// The span of a show: its start and end (the command line's, when it gave
// them) and the loop FROM TO of the command line, read at the show's tempo.
// With a loop the show starts at its start, unless a start was given. A
// loop that is empty in this show (FROM not before TO, nor before the end)
// is reported and left out.
ShowSpan showSpanOf(const Engine& show, const std::string& loopFrom, const std::string& loopTo, bool startGiven);

// What a key asks of a rehearsal.
struct KeyCommand {
    enum Kind { None, Pause, Step, Start, Reload, Quit, FlyCamera, PrintValues };
    Kind kind = None;
    int64_t beats = 0;  // for Step: how far, back when negative
};
KeyCommand commandForKey(SDLKey key, SDLMod modifiers, int32_t beatsPerBar);

// The rehearsal's clock over one show: playing or paused, moved by the keys,
// going round the loop and holding at the end. Ticks are the wall clock in
// milliseconds; nothing here reads it.
class Transport {
public:
    // Plays the show from its start.
    void begin(const ShowSpan& showSpan, uint32_t tick);
    // The show read again: the same time, but no later than its end; still
    // playing or paused.
    void replaceShow(const ShowSpan& showSpan, uint32_t tick);

    // Pauses or resumes; resuming at the end plays again from the start.
    void togglePause(uint32_t tick);
    void stepBeats(int64_t beats, uint32_t tick);
    void goToStart(uint32_t tick);

    // Reads the clock: from the loop's end back to its start, and at the
    // show's end paused there. Returns the time to draw.
    uint32_t update(uint32_t tick);

    uint32_t time() const { return now; }
    bool paused() const { return !clock.running(); }
    bool atEnd() const { return span.end != 0 && now >= span.end; }
    const ShowSpan& showSpan() const { return span; }
    // Whether the time jumped (a seek, the loop, a new show) since the last
    // call: what depends on the time passing (the music, the elapsed time
    // objects receive) starts afresh there.
    bool takeJump();

private:
    void moveTo(uint32_t t, uint32_t tick);

    ShowSpan span;
    ShowClock clock;
    uint32_t now = 0;  // the clock's time at the last update
    bool jumped = false;
};
