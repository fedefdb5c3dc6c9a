#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Where a capture goes, read from the OUT of `vorn --capture OUT`: a video
// file (.mp4, .mkv, .webm), or PNG frames in a folder, named by a pattern
// such as frames/%05d.png or, for a plain folder, 00000.png, 00001.png, ...
struct CaptureTarget {
    enum class Kind { Video, Frames };
    Kind kind = Kind::Video;
    std::string path;       // the video file, or the frames' folder
    std::string container;  // video: ffmpeg's name of the file format
    // Frames: a frame's name is prefix, its number (from 0) with at least
    // `digits` digits (zero-padded), then suffix.
    std::string prefix;
    int digits = 5;
    std::string suffix = ".png";

    std::string frameName(uint64_t frame) const;
    // Whether a file name is one of this target's frame names, whatever the number.
    bool isFrameName(const std::string& name) const;
};

// Whether a name is prefix, one or more digits, then suffix. Allocates
// nothing: a forced end may ask.
bool isNumberedName(std::string_view name, std::string_view prefix, std::string_view suffix);

// Reads OUT. False, with why in one phrase naming OUT, when it is none of
// the forms above. A name without a known extension is a folder if one of
// that name exists.
bool readCaptureTarget(const std::string& out, CaptureTarget& target, std::string& why);

// The fixed-step clock of a capture: frame n shows timeline time
// start + n x 1000 / fps milliseconds, computed from n (no accumulated
// error), for every frame whose time lies before the end.
struct CaptureClock {
    uint32_t startMs = 0;
    uint32_t endMs = 0;
    int fps = 60;

    uint64_t frameCount() const;
    uint32_t frameTime(uint64_t frame) const;
};
