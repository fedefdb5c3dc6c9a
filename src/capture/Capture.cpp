#include "capture/Capture.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "CaptureProgress.h"
#include "FrameMemory.h"
#include "FrameReadback.h"
#include "FrameWriter.h"
#include "PngFrames.h"
#include "VideoEncoder.h"
#include "base/Diagnostics.h"
#include "base/Files.h"
#include "capture/CaptureTarget.h"
#include "engine/Engine.h"
#include "player/Interrupts.h"
#include "player/ShowStage.h"
#include "script/ShowTime.h"

namespace {

constexpr int defaultFps = 60;

enum class Outcome { Complete, Interrupted, WriterFailed };

std::unique_ptr<FrameSink> makeSink(const CaptureTarget& target, int width, int height, const std::string& music,
                                    const CaptureOptions& options)
{
    if (target.kind == CaptureTarget::Kind::Video)
        return std::make_unique<VideoEncoder>(target, width, height, music, options.overwrite, options.quality);
    return std::make_unique<PngFrames>(target, width, height, options);
}

bool hasFrames(const CaptureClock& clock)
{
    if (clock.endMs == 0) {
        reportFromProgram("cannot capture a show without an end: give --end, or an end command in the script");
        return false;
    }
    if (clock.frameCount() == 0) {
        reportFromProgram("nothing to capture: the show's end (@" + secondsNumber(clock.endMs) +
                          ") is not after its start (@" + secondsNumber(clock.startMs) + ")");
        return false;
    }
    return true;
}

// Moves the oldest frame read back to the writer.
bool deliver(FrameReadback& readback, FrameWriter& writer)
{
    uint8_t* frame = writer.acquire();
    if (!frame)
        return false;
    readback.collect(frame);
    writer.submit(frame);
    return true;
}

// Every frame of the clock: drawn at its time, as the player draws it, then
// read back one frame late while the writer encodes the frame before.
Outcome drawFrames(Engine& engine, const CaptureClock& clock, int width, int height, FrameWriter& writer,
                   CaptureProgress& progress)
{
    FrameReadback readback(width, height);
    if (!readback.open())
        return Outcome::WriterFailed;
    const uint64_t frames = clock.frameCount();
    uint32_t previous = 0;
    for (uint64_t frame = 0; frame < frames; ++frame) {
        if (interruptRequested())
            return Outcome::Interrupted;
        // As in the player, the first frame's elapsed time is its timeline time.
        const uint32_t t = clock.frameTime(frame);
        engine.drawFrame(t, t - previous, width, height);
        previous = t;
        readback.begin();
        if (readback.pending() == 2 && !deliver(readback, writer))
            return Outcome::WriterFailed;
        progress.framesDone(frame + 1);
    }
    while (readback.pending() > 0)
        if (!deliver(readback, writer))
            return Outcome::WriterFailed;
    return Outcome::Complete;
}

// What the capture is about to do, before its first frame.
std::string announcement(const CaptureClock& clock, int width, int height)
{
    const uint64_t frames = clock.frameCount();
    return "capturing " + std::to_string(frames) + " frames of " + std::to_string(width) + "x" +
           std::to_string(height) + " (" + clockTime(static_cast<double>(frames) / clock.fps) + " of the show at " +
           std::to_string(clock.fps) + " frames/s); the frames take " + byteSize(frameMemoryBytes(width, height)) +
           " of memory";
}

std::string summary(const CaptureClock& clock, double seconds, const std::string& out, uint64_t bytes)
{
    const uint64_t frames = clock.frameCount();
    char text[160];
    std::snprintf(text, sizeof text, "(%.3f s of the show at %d frames/s) in %.1f s, %.1f frames/s; ",
                  static_cast<double>(frames) / clock.fps, clock.fps, seconds,
                  seconds > 0 ? static_cast<double>(frames) / seconds : 0.0);
    return "captured " + std::to_string(frames) + " frames " + text + out + ": " + byteSize(bytes);
}

// A show that reads its music from outside its folder will not play it once
// copied or published: the summary says which music went into the video.
std::string musicNote(const FrameSink& sink)
{
    const std::string& music = sink.mixedMusic();
    if (music.empty() || liesInWorkingFolder(music))
        return "";
    return "; the music " + music + " is read from outside the show folder";
}

// From here on an interrupt stops the capture, which then removes what it
// wrote. Once the output is complete under its name, the capture has
// succeeded, whatever comes after.
int record(Engine& engine, FrameSink& sink, const CaptureClock& clock, int width, int height, const std::string& out)
{
    startHonouringInterruptsGracefully(1, fromProgram("capture interrupted: " + out + " was not written"));
    // A failed encoder shows up as a failed write.
    signal(SIGPIPE, SIG_IGN);
    if (!sink.open(clock)) {
        sink.abandon();
        return 1;
    }
    reportFromProgram(announcement(clock, width, height), Level::Status);
    CaptureProgress progress(clock.frameCount(), isatty(STDERR_FILENO) != 0);
    FrameWriter writer(sink, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const Outcome outcome = drawFrames(engine, clock, width, height, writer, progress);
    progress.end();
    const bool written = writer.finish(outcome == Outcome::Complete);
    if (outcome != Outcome::Complete || !written || interruptRequested() || !sink.finish()) {
        sink.abandon();
        if (interruptRequested())
            reportInterruptedEnd();
        return 1;
    }
    reportFromProgram(summary(clock, progress.secondsSoFar(), out, sink.outputBytes()) + musicNote(sink),
                      Level::Status);
    return 0;
}

}  // namespace

int captureShow(const CaptureOptions& options)
{
    CaptureTarget target;
    std::string why;
    if (!readCaptureTarget(options.path, target, why)) {
        reportFromProgram(why);
        return 1;
    }
    ShowStage stage(StageOptions{Surface::Headless, options.show, nullptr});
    Engine engine;
    if (!engine.loadHeader())
        return 1;
    const VideoSettings video = stage.videoFor(engine.getVideoSettings());
    const int width = video.width;
    const int height = video.height;
    const std::unique_ptr<FrameSink> sink = makeSink(target, width, height, engine.musicFile(), options);
    if (!sink->check() || !frameMemoryAvailable(width, height) || !stage.openSurface(video) ||
        !stage.readBlocks(engine))
        return 1;
    const CaptureClock clock{engine.startOffset(), engine.endTime(), options.fps != 0 ? options.fps : defaultFps};
    if (!hasFrames(clock))
        return 1;
    return record(engine, *sink, clock, width, height, options.output);
}
