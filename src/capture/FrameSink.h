#pragma once
#include <cstdint>
#include <string>

#include "capture/CaptureTarget.h"

// Where the frames of a capture go, in order. Nothing is visible under the
// output's name until finish succeeds. check, open, finish and abandon are
// called on one thread; write may be called on another between open and
// finish. Every failure is reported in one line.
class FrameSink {
public:
    virtual ~FrameSink() = default;

    // Whether the output can be made where it goes, touching nothing.
    virtual bool check() = 0;
    // Starts the output under a temporary name, for the frames of the clock.
    virtual bool open(const CaptureClock& clock) = 0;
    // One frame: 4 bytes a pixel (red, green, blue, unused), rows from the top.
    virtual bool write(const uint8_t* pixels) = 0;
    // Completes the output and gives it its name; on failure nothing is left.
    virtual bool finish() = 0;
    // Removes everything written so far.
    virtual void abandon() = 0;
    // The size of the finished output in bytes.
    virtual uint64_t outputBytes() const = 0;
    // The music file mixed into the output, if any.
    virtual const std::string& mixedMusic() const = 0;
};
