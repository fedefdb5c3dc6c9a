#include "capture/EncoderArguments.h"

#include <cstdint>

#include "script/ShowTime.h"

namespace {

// The video codec of each container and how hard it works: H.264 for MP4
// and Matroska, VP9 for WebM.
std::vector<std::string> videoCodecArguments(const std::string& container, EncoderQuality quality)
{
    const bool fast = quality == EncoderQuality::Fast;
    std::vector<std::string> words;
    if (container == "webm")
        words = {"-c:v",      "libvpx-vp9",     "-deadline", fast ? "realtime" : "good",
                 "-cpu-used", fast ? "8" : "4", "-row-mt",   "1"};
    else
        words = {"-c:v", "libx264", "-preset", fast ? "ultrafast" : "veryfast"};
    if (fast)
        words.insert(words.end(), {"-threads", "1"});
    if (container == "webm")
        words.insert(words.end(), {"-crf", "30", "-b:v", "0"});
    else
        words.insert(words.end(), {"-crf", "18"});
    return words;
}

// The codecs of each container: the video's, then AAC for MP4 and Matroska
// and Opus for WebM, all in yuv420p, which every player shows.
std::vector<std::string> codecArguments(const std::string& container, bool withMusic, EncoderQuality quality)
{
    std::vector<std::string> words = videoCodecArguments(container, quality);
    words.insert(words.end(), {"-pix_fmt", "yuv420p"});
    if (withMusic) {
        if (container == "webm")
            words.insert(words.end(), {"-c:a", "libopus", "-b:a", "160k"});
        else
            words.insert(words.end(), {"-c:a", "aac", "-b:a", "192k"});
    }
    if (container == "mp4")
        words.insert(words.end(), {"-movflags", "+faststart"});
    return words;
}

}  // namespace

std::vector<std::string> encoderArguments(const EncoderJob& job)
{
    const std::string size = std::to_string(job.width) + "x" + std::to_string(job.height);
    // Without -xerror ffmpeg reports a file it could not finish writing (a
    // full disk) and still ends with status 0.
    std::vector<std::string> words = {"ffmpeg",  "-hide_banner", "-nostdin", "-loglevel",  "error",
                                      "-xerror", "-y",           "-f",       "rawvideo",   "-pix_fmt",
                                      "rgb0",    "-s",           size,       "-framerate", std::to_string(job.fps),
                                      "-i",      "pipe:0"};
    if (!job.music.empty()) {
        // The music starts where the capture starts and lasts no longer than the frames.
        const uint64_t lengthMs =
            (job.frameCount * 1000 + static_cast<uint64_t>(job.fps) - 1) / static_cast<uint64_t>(job.fps);
        words.insert(words.end(), {"-ss", secondsNumber(job.startMs), "-t", secondsNumber(lengthMs), "-i",
                                   "file:" + job.music, "-map", "0:v", "-map", "1:a"});
    }
    const std::vector<std::string> codecs = codecArguments(job.container, !job.music.empty(), job.quality);
    words.insert(words.end(), codecs.begin(), codecs.end());
    // "file:" keeps ffmpeg from reading a colon in a name as a protocol.
    words.insert(words.end(), {"-f", job.container, "file:" + job.output});
    return words;
}

bool encoderTakesFrameSize(int width, int height)
{
    return (8 * static_cast<int64_t>(width) + 1024) * (static_cast<int64_t>(height) + 128) < INT32_MAX;
}
