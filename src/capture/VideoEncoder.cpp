/*
 * A FrameSink that pipes raw frames to an ffmpeg child process, which writes them into a partial
 * output under a temporary path. check refuses, before anything is made, odd or oversized frames,
 * an output that cannot be written, and a missing encoder; it drops music the player would refuse.
 * open starts the partial output and the encoder with arguments built from the clock. write pipes
 * each frame. finish waits for the encoder and commits the partial output under the target's name.
 * abandon stops the encoder and discards the partial output, and both finish's failure paths and
 * the destructor call it.
 */
#include "VideoEncoder.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "base/Diagnostics.h"
#include "base/OutputFiles.h"
#include "capture/EncoderArguments.h"
#include "player/MusicPlayer.h"

namespace {

const char* const encoderProgram = "ffmpeg";

bool programOnPath(const std::string& program)
{
    // Splits PATH at colons, and an empty entry stands for the current folder: "/usr/bin::/bin"
    // tries /usr/bin, "." and /bin. An unset PATH tries only ".".
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t begin = 0;
    while (begin <= folders.size()) {
        size_t end = folders.find(':', begin);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
        if (access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
        // After the last entry, begin passes the end of the string and the loop stops; a trailing
        // colon first tries ".".
        begin = end + 1;
    }
    return false;
}

}  // namespace

VideoEncoder::VideoEncoder(const CaptureTarget& videoTarget, int frameWidth, int frameHeight,
                           const std::string& musicFile, bool replace, EncoderQuality encoderQuality)
    : target(videoTarget),
      width(frameWidth),
      height(frameHeight),
      music(musicFile),
      overwrite(replace),
      quality(encoderQuality),
      partial(videoTarget.path)
{
}

VideoEncoder::~VideoEncoder()
{
    abandon();
}

bool VideoEncoder::check()
{
    // A frame with an odd width or height is refused here, before any output is made.
    if (width % 2 != 0 || height % 2 != 0) {
        reportFromProgram("a video's width and height must be even, not " + std::to_string(width) + "x" +
                          std::to_string(height));
        return false;
    }
    if (!encoderTakesFrameSize(width, height)) {
        reportFromProgram("a video frame of " + std::to_string(width) + "x" + std::to_string(height) +
                          " is larger than ffmpeg encodes (about 268 million pixels, such as 16384x16000): give "
                          "--size a smaller size, or capture PNG frames");
        return false;
    }
    if (!canWriteFile(target.path, overwrite))
        return false;
    if (!programOnPath(encoderProgram)) {
        reportFromProgram(std::string("cannot make a video without the program ") + encoderProgram +
                          " (Debian package ffmpeg); PNG frames need no encoder");
        return false;
    }
    // Like the player, a show whose music it would refuse goes on silent.
    if (!music.empty() && !musicLoadsAsInPlayer(music))
        music.clear();
    return true;
}

bool VideoEncoder::open(const CaptureClock& clock)
{
    if (!partial.open()) {
        reportFromProgram(target.path + ": " + partial.failure());
        return false;
    }
    EncoderJob job;
    job.width = width;
    job.height = height;
    job.fps = clock.fps;
    job.startMs = clock.startMs;
    job.frameCount = clock.frameCount();
    job.music = music;
    job.container = target.container;
    job.output = partial.path();
    job.quality = quality;
    int error = 0;
    // NoPipe reports through errno; NotStarted reports the error that start gave back.
    switch (encoder.start(encoderArguments(job), error)) {
    case ChildProcess::Start::Started: return true;
    case ChildProcess::Start::NoPipe: return reportSystemFailure(target.path);
    case ChildProcess::Start::NotStarted: break;
    }
    reportFromProgram(std::string("cannot start ") + encoderProgram + ": " + std::strerror(error));
    return false;
}

bool VideoEncoder::write(const uint8_t* pixels)
{
    // Each frame is width x height x 4 bytes, computed in size_t.
    if (encoder.write(pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * 4))
        return true;
    // ffmpeg has ended: its own words say why.
    if (waitForEncoder())
        reportFromProgram(std::string(encoderProgram) + " stopped reading the frames of " + target.path);
    return false;
}

bool VideoEncoder::waitForEncoder()
{
    const ChildProcess::Ending ending = encoder.wait();
    if (!ending.succeeded)
        reportFromProgram(std::string(encoderProgram) + " could not make " + target.path + ": " +
                          terminalSafe(ending.why));
    return ending.succeeded;
}

bool VideoEncoder::finish()
{
    if (!waitForEncoder()) {
        abandon();
        return false;
    }
    if (!partial.commit(overwrite)) {
        reportUncommitted(target.path, partial);
        abandon();
        return false;
    }
    // The size is read from the committed file under the target's name.
    bytes = fileBytes(target.path);
    encoder.stop();
    return true;
}

void VideoEncoder::abandon()
{
    encoder.stop();
    partial.discard();
}
