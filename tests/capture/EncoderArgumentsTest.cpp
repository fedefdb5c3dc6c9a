// ffmpeg's command line for a capture, built without running ffmpeg.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/EncoderArguments.h"

namespace {

using Words = std::vector<std::string>;

// Joins word lists end to end in the order given, so an expected command line can be written as
// the shared prefix rawFrames followed by each job's own words; an empty list of parts yields an
// empty vector.
Words concat(std::initializer_list<Words> parts)
{
    Words all;
    for (const Words& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The words every expected command line starts with: ffmpeg without its banner, never reading the
// terminal, printing only errors and stopping at the first one, overwriting the output, and
// reading the frames as raw rgb0 pixels; the frame size and rate follow per job.
const Words rawFrames = {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-xerror",
                         "-y",     "-f",           "rawvideo", "-pix_fmt",  "rgb0"};

// One job is copied and changed twice, so each later expectation differs from the mp4 one only
// where the changed fields show through.
TEST(EncoderArguments, EachContainerGetsItsCodecsAndTheMusicFromTheCaptureStart)
{
    EncoderJob mp4;
    mp4.width = 640;
    mp4.height = 360;
    mp4.fps = 30;
    // A startMs of 2500 appears as -ss 2.5 before the music input, so the music is read from the
    // point where the capture begins rather than from its start.
    mp4.startMs = 2500;
    mp4.frameCount = 91;  // 3.033... s: the music is cut at the frames' end, rounded up to a millisecond
    mp4.music = "data/music.ogg";
    mp4.container = "mp4";
    // The colon in this path shows why the output gets a file: prefix: ffmpeg would otherwise take
    // the part before a colon as a protocol name; the music path gets the same prefix.
    mp4.output = "/tmp/a:b.mp4.partial-X";
    // Small picks libx264 at the veryfast preset with no -threads limit, unlike the default
    // quality in the next test; the crf stays 18 either way.
    mp4.quality = EncoderQuality::Small;
    // The frames from standard input are input 0 and the music input 1, and the two -map words
    // take video only from the first and audio only from the second; -movflags +faststart appears
    // only for mp4.
    EXPECT_EQ(encoderArguments(mp4), concat({rawFrames, {"-s",      "640x360",   "-framerate",
                                                         "30",      "-i",        "pipe:0",
                                                         "-ss",     "2.5",       "-t",
                                                         "3.034",   "-i",        "file:data/music.ogg",
                                                         "-map",    "0:v",       "-map",
                                                         "1:a",     "-c:v",      "libx264",
                                                         "-preset", "veryfast",  "-crf",
                                                         "18",      "-pix_fmt",  "yuv420p",
                                                         "-c:a",    "aac",       "-b:a",
                                                         "192k",    "-movflags", "+faststart",
                                                         "-f",      "mp4",       "file:/tmp/a:b.mp4.partial-X"}}));

    // Clearing music removes the seek, the length, the second input, both -map words and the audio
    // codec words, leaving a video-only webm encoded with libvpx-vp9 at crf 30 with -b:v 0.
    EncoderJob webm = mp4;
    webm.container = "webm";
    webm.music.clear();
    webm.output = "show.webm";
    EXPECT_EQ(
        encoderArguments(webm),
        concat({rawFrames,
                {"-s",        "640x360", "-framerate", "30",      "-i",      "pipe:0", "-c:v",          "libvpx-vp9",
                 "-deadline", "good",    "-cpu-used",  "4",       "-row-mt", "1",      "-crf",          "30",
                 "-b:v",      "0",       "-pix_fmt",   "yuv420p", "-f",      "webm",   "file:show.webm"}}));

    // Matroska keeps the mp4 codecs but drops -movflags, and the output path is still the mp4
    // job's; startMs 0 prints as -ss 0 and 120 frames at 60 fps as -t 2, so whole values carry no
    // decimal point.
    EncoderJob mkv = mp4;
    mkv.container = "matroska";
    mkv.startMs = 0;
    mkv.fps = 60;
    mkv.frameCount = 120;
    EXPECT_EQ(encoderArguments(mkv), concat({rawFrames,
                                             {"-s",
                                              "640x360",
                                              "-framerate",
                                              "60",
                                              "-i",
                                              "pipe:0",
                                              "-ss",
                                              "0",
                                              "-t",
                                              "2",
                                              "-i",
                                              "file:data/music.ogg",
                                              "-map",
                                              "0:v",
                                              "-map",
                                              "1:a",
                                              "-c:v",
                                              "libx264",
                                              "-preset",
                                              "veryfast",
                                              "-crf",
                                              "18",
                                              "-pix_fmt",
                                              "yuv420p",
                                              "-c:a",
                                              "aac",
                                              "-b:a",
                                              "192k",
                                              "-f",
                                              "matroska",
                                              "file:/tmp/a:b.mp4.partial-X"}}));
}

// By default the encoder works on one thread with its quickest settings, so
// that the drawing keeps its cores; only the video codec's words differ.
TEST(EncoderArguments, TheDefaultQualityEncodesFastOnOneThread)
{
    // Each container with the video words the default quality gives it: the fastest preset, or the
    // realtime deadline with cpu-used 8, and -threads 1 in all three; only these words, the
    // -movflags pair and the -f name change between cases.
    const struct {
        const char* container;
        Words video;
    } cases[] = {
        {"mp4", {"-c:v", "libx264", "-preset", "ultrafast", "-threads", "1", "-crf", "18"}},
        {"matroska", {"-c:v", "libx264", "-preset", "ultrafast", "-threads", "1", "-crf", "18"}},
        {"webm",
         {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1", "-threads", "1", "-crf",
          "30", "-b:v", "0"}},
    };
    // Each job sets only size, rate, container and output; the expectation holds no -ss, -t, music
    // input, -map or audio words, so a default job carries no music.
    for (const auto& c : cases) {
        EncoderJob fast;
        fast.width = 800;
        fast.height = 600;
        fast.fps = 60;
        fast.container = c.container;
        fast.output = "out";
        Words expected = concat(
            {rawFrames, {"-s", "800x600", "-framerate", "60", "-i", "pipe:0"}, c.video, {"-pix_fmt", "yuv420p"}});
        // Only mp4 gets -movflags +faststart, placed after the pixel format and before the
        // container name.
        if (std::string(c.container) == "mp4")
            expected.insert(expected.end(), {"-movflags", "+faststart"});
        expected.insert(expected.end(), {"-f", c.container, "file:out"});
        // Streaming the container name tells which of the three cases failed.
        EXPECT_EQ(encoderArguments(fast), expected) << c.container;
    }
}

// Found with ffmpeg itself: at the widest side 16384x16128 is encoded and
// 16384x16129 refused ("Invalid argument") once its first frame arrives.
TEST(EncoderArguments, FrameSizesFfmpegTakes)
{
    // The pairs bracket the edge: with one side 16384 the other may be 16128 but not 16129 or
    // 16384, while 16000x16000 and 1x16384 are taken, so a side of 16384 alone is not refused.
    EXPECT_TRUE(encoderTakesFrameSize(16384, 16128));
    EXPECT_FALSE(encoderTakesFrameSize(16384, 16129));
    EXPECT_FALSE(encoderTakesFrameSize(16384, 16384));
    EXPECT_TRUE(encoderTakesFrameSize(16000, 16000));
    EXPECT_TRUE(encoderTakesFrameSize(1, 16384));
    EXPECT_TRUE(encoderTakesFrameSize(800, 600));
}

}  // namespace
