#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What the encoder spends its effort on. Fast, the default, leaves the
// drawing its cores: the quickest settings on one encoder thread, for a
// larger file. Small compresses harder on every core, for a smaller file of
// the same picture quality, and the drawing waits for it now and then.
enum class EncoderQuality { Fast, Small };

// What ffmpeg is asked to make of a capture's frames.
struct EncoderJob {
    int width = 0;
    int height = 0;
    int fps = 0;
    uint32_t startMs = 0;     // where the capture starts in the show, and so in the music
    uint64_t frameCount = 0;  // how many frames the pipe carries
    std::string music;        // empty: a silent video
    std::string container;    // ffmpeg's name of the format: "mp4", "matroska", "webm"
    std::string output;       // the file ffmpeg writes
    EncoderQuality quality = EncoderQuality::Fast;
};

// ffmpeg's command line for the job, the program's name first: raw frames
// (4 bytes a pixel, rows from the top) on its standard input, the music
// from the capture's start for as long as the frames last, the container's
// codecs in yuv420p.
std::vector<std::string> encoderArguments(const EncoderJob& job);

// Whether ffmpeg takes raw frames of this size: it refuses a picture whose
// rows, counted at 8 bytes a pixel with 1024 bytes and 128 rows to spare,
// reach 2 GiB (16384x16128 is the largest at the widest side OpenGL draws).
bool encoderTakesFrameSize(int width, int height);
