#pragma once
#include <string>

#include "FrameFolder.h"
#include "FrameSink.h"
#include "capture/Capture.h"
#include "capture/CaptureTarget.h"

// PNG frames (8-bit RGB, written with libpng) in a folder, which they take
// the place of whole once complete (see FrameFolder).
class PngFrames : public FrameSink {
public:
    PngFrames(const CaptureTarget& target, int width, int height, const CaptureOptions& options);

    bool check() override;
    bool open(const CaptureClock& clock) override;
    bool write(const uint8_t* pixels) override;
    bool finish() override;
    void abandon() override;
    uint64_t outputBytes() const override { return bytes; }
    const std::string& mixedMusic() const override { return noMusic; }

private:
    // One frame's pixels into the file; false with errno set.
    bool writePng(const std::string& file, const uint8_t* pixels);

    CaptureTarget target;
    int width;
    int height;
    bool overwrite;
    std::string startFolder;
    FrameFolder folder;
    uint64_t written = 0;
    uint64_t bytes = 0;
    const std::string noMusic;
};
