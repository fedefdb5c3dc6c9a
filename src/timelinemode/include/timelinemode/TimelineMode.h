#pragma once
#include <string>

// What the timeline picture shows and where it goes. The zero values draw
// the whole show at the size that follows its length, and refuse to
// replace an existing picture.
struct TimelineOptions {
    std::string output;      // OUT as written; its extension picks SVG, PNG or PDF
    std::string path;        // OUT made absolute: the show folder becomes the working folder
    bool overwrite = false;  // an existing OUT is replaced
    int width = 0;           // pixels; 0: as wide as the show is long
    int height = 0;          // 0: as high as its rows need
    std::string from;        // written as the script writes times; empty: from 0
    std::string to;          // empty: to the show's end
};

// `vorn --timeline OUT`: reads the show in the working folder as --check
// does (no window, no X server) and draws one picture of its timeline: the
// bars, beats and seconds, the music's loudness, every track's enabled
// spans and routing, every keyed parameter's curve and keys, the start and
// end and every sub-script run; in SVG each key, span and run has a
// tooltip with the script line that made it. A show with errors is drawn
// as far as it was read, its errors listed at the bottom. Returns the exit
// status: 0 once OUT is written; 1 when the show has errors (OUT is still
// written), OUT cannot be written, or the drawing is interrupted (nothing
// is left behind).
int drawTimeline(const TimelineOptions& options);
