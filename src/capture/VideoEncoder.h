#pragma once
#include <string>

#include "ChildProcess.h"
#include "FrameSink.h"
#include "base/PartialFile.h"
#include "capture/EncoderArguments.h"

// A video file made by the ffmpeg program, which runs as a process of its
// own (so encoding overlaps with drawing) and reads the frames as raw
// pixels through a pipe, with the show's music as a second input starting
// at the capture's start time. It writes a temporary file beside the video,
// renamed to the video's name once ffmpeg has finished it.
class VideoEncoder : public FrameSink {
public:
    // musicFile: empty for a silent video.
    VideoEncoder(const CaptureTarget& target, int width, int height, const std::string& musicFile, bool overwrite,
                 EncoderQuality quality);
    ~VideoEncoder() override;

    bool check() override;
    bool open(const CaptureClock& clock) override;
    bool write(const uint8_t* pixels) override;
    bool finish() override;
    void abandon() override;
    uint64_t outputBytes() const override { return bytes; }
    const std::string& mixedMusic() const override { return music; }

private:
    // Waits for ffmpeg to end; false, after its last line, if it failed.
    bool waitForEncoder();

    CaptureTarget target;
    int width;
    int height;
    std::string music;
    bool overwrite;
    EncoderQuality quality;
    PartialFile partial;  // the video until ffmpeg has finished it
    ChildProcess encoder;
    uint64_t bytes = 0;
};
