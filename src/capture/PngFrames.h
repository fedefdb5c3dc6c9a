#pragma once
#include <string>
#include <vector>

#include "FrameSink.h"
#include "capture/CaptureTarget.h"
#include "base/PartialOutput.h"

// PNG frames (8-bit RGB, written with libpng) in a folder. They are written
// into a hidden folder inside it and moved to their names when the capture
// is complete. A folder that holds files with the target's frame names is
// refused unless overwriting; then those files, and no others, are replaced.
// A folder the capture made is removed again if the capture fails.
class PngFrames : public FrameSink {
public:
    PngFrames(const CaptureTarget& target, int width, int height, bool overwrite);
    ~PngFrames() override;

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
    std::vector<std::string> existingFrames() const;

    CaptureTarget target;
    int width;
    int height;
    bool overwrite;
    std::string partialFolder;  // empty until open
    bool madeFolder = false;
    PartialOutput partialOutputs[2];  // the hidden folder; the folder made for the frames
    uint64_t written = 0;
    uint64_t bytes = 0;
    const std::string noMusic;
};
