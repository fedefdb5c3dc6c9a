// What `vorn --capture OUT` makes of OUT, and the capture's clock.
#include <gtest/gtest.h>

#include <string>

#include "capture/CaptureTarget.h"
#include "support/TempDir.h"

namespace {

// Holds one --capture argument and what it should read as. The empty strings are the fields that
// do not apply to its kind.
struct TargetCase {
    std::string out;
    CaptureTarget::Kind kind;
    std::string path;
    std::string container;   // video
    std::string firstFrame;  // frames: the name of frame 0
    std::string frame12345;
};

TEST(CaptureTarget, ReadsVideosPatternsAndFolders)
{
    using Kind = CaptureTarget::Kind;
    // A %0Nd pattern pads the number to N digits but never cuts it, so shot-%03d still names frame
    // 12345 in full. A bare %d is not padded. A folder name alone gets five-digit names, and
    // %d.png with no folder gives the path ".".
    const TargetCase cases[] = {
        {"show.mp4", Kind::Video, "show.mp4", "mp4", "", ""},
        {"out/Show.MKV", Kind::Video, "out/Show.MKV", "matroska", "", ""},
        {"a.b/show.webm", Kind::Video, "a.b/show.webm", "webm", "", ""},
        {"frames/%05d.png", Kind::Frames, "frames/", "", "00000.png", "12345.png"},
        {"frames/shot-%03d.PNG", Kind::Frames, "frames/", "", "shot-000.PNG", "shot-12345.PNG"},
        {"%d.png", Kind::Frames, ".", "", "0.png", "12345.png"},
        {"frames", Kind::Frames, "frames", "", "00000.png", "12345.png"},
        {"frames.d/", Kind::Frames, "frames.d/", "", "00000.png", "12345.png"},
    };
    for (const TargetCase& c : cases) {
        CaptureTarget target;
        std::string why;
        ASSERT_TRUE(readCaptureTarget(c.out, target, why)) << c.out << ": " << why;
        EXPECT_EQ(target.kind, c.kind) << c.out;
        EXPECT_EQ(target.path, c.path) << c.out;
        EXPECT_EQ(target.container, c.container) << c.out;
        if (c.kind == Kind::Frames) {
            EXPECT_EQ(target.frameName(0), c.firstFrame) << c.out;
            EXPECT_EQ(target.frameName(12345), c.frame12345) << c.out;
            EXPECT_TRUE(target.isFrameName(c.firstFrame)) << c.out;
            // A name is a frame only when the prefix, the digits and the suffix all match. Both
            // notes.txt and a name with 12a in the number place are refused.
            EXPECT_FALSE(target.isFrameName("notes.txt")) << c.out;
            EXPECT_FALSE(target.isFrameName(target.prefix + "12a" + target.suffix)) << c.out;
        }
    }
}

TEST(CaptureTarget, AnExistingFolderIsAFolderWhateverItsName)
{
    TempDir dir;
    dir.write("shots.v1/notes.txt", "");
    CaptureTarget target;
    std::string why;
    // The folder already exists, so it is taken as a frames folder even though its name has a dot.
    ASSERT_TRUE(readCaptureTarget(dir.path() + "/shots.v1", target, why)) << why;
    EXPECT_EQ(target.kind, CaptureTarget::Kind::Frames);
    // The same form of name fails when no folder of that name exists.
    EXPECT_FALSE(readCaptureTarget(dir.path() + "/shots.v2", target, why));
}

TEST(CaptureTarget, RefusesWhatIsNoneOfTheForms)
{
    // The refused forms include an empty argument, unknown or single-picture extensions, a
    // conversion that is not decimal or appears twice, a pattern used as a folder, a suffix other
    // than .png, a missing suffix or number, and a width of 0.
    const char* const cases[] = {"",           "show.avi",   "show.gif", "picture.png",  "f/%05x.png", "f/%d-%d.png",
                                 "%05d/a.png", "f/%05d.jpg", "f/%d",     "f/frame%.png", "f/frame%",   "f/%0d.png"};
    for (const char* out : cases) {
        CaptureTarget target;
        std::string why;
        EXPECT_FALSE(readCaptureTarget(out, target, why)) << out;
        EXPECT_FALSE(why.empty()) << out;
    }
}

TEST(CaptureClock, FramesLieBeforeTheEndAndTheirTimesDoNotDrift)
{
    // A frame's time is the start plus frame × 1000 / fps, rounded down and worked out from the
    // frame number. For example, frame 2 at 60 fps is 33, not 2 × 16.
    const CaptureClock show{0, 48000, 60};
    EXPECT_EQ(show.frameCount(), 2880u);
    EXPECT_EQ(show.frameTime(0), 0u);
    EXPECT_EQ(show.frameTime(1), 16u);
    EXPECT_EQ(show.frameTime(2), 33u);
    EXPECT_EQ(show.frameTime(2879), 47983u);  // 2879 x 16.67 ms, not 2879 x 16

    // 1100 ms at 7 fps is 7.7 frames, and the count rounds up to 8. Frame 7 starts at 1500 + 7 ×
    // 1000 / 7 = 2500.
    const CaptureClock cut{1500, 2600, 7};
    EXPECT_EQ(cut.frameCount(), 8u);  // 7.7 frames' worth: the eighth starts before the end
    EXPECT_EQ(cut.frameTime(7), 2500u);

    // Times near 2^32 ms still hold. 100 ms at 240 fps is 24 frames, and frame 23 is the start
    // plus 23000 / 240 = 95.8, rounded down to 95.
    const CaptureClock late{4000000000u, 4000000100u, 240};
    EXPECT_EQ(late.frameCount(), 24u);
    EXPECT_EQ(late.frameTime(23), 4000000095u);

    // An empty span or a reversed span gives no frames rather than wrapping around.
    EXPECT_EQ((CaptureClock{2000, 2000, 60}.frameCount()), 0u);
    EXPECT_EQ((CaptureClock{3000, 1000, 60}.frameCount()), 0u);
}

}  // namespace
