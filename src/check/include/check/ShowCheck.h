#pragma once
#include <string>

// What a check fails on. The zero value fails on errors only.
struct CheckOptions {
    bool strict = false;     // warnings fail too
    bool listFiles = false;  // --show-files: the files the show reads on standard output, the check on standard error
    std::string copyTo;      // with listFiles, and not empty: those files copied into this new folder (absolute)
};

// vorn --check [SHOW], in the show folder: reads the show as the player's start-up
// reads it, with no window and no X server: the header, every
// picture decoded and uploaded, every model loaded and every texture name
// it wants looked up, the Script block with every sub-script run expanded,
// and the music opened and decoded. Prints every problem on standard output
// as "data/script.txt:LINE: error: ..." (the player would not start) or
// "...: warning: ..." (it would start, but not as meant), with "note:" lines,
// then a summary line. Returns the exit status: 1 when the player would not
// start (or, when strict, when there is any warning), else 0.
//
// With listFiles, what a copy of the show needs, for packing it: the script
// and every picture, model and music file the show reads that lies in the
// show folder (see liesInWorkingFolder) and is a regular file, one a line,
// relative to the show folder, each once. The check's lines go to standard
// error instead, its warnings naming each file read from outside the show
// folder. Returns 0 whatever the check finds: a broken show is packed as it
// is, and shows its errors where it plays. With copyTo, the files listed are
// also copied into that folder (see copyShowFiles); 1 when it is not made.
int checkShow(const CheckOptions& options);
