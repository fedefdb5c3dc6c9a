// How the rehearsal's music follows its transport, frame by frame, with the
// music's answers given by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rehearsal/MusicFollower.h"

namespace {

// The constants and playFrom build the moves the frame tables expect; only PlayFrom carries a
// time.
const MusicMove none{};
const MusicMove pause{MusicMove::Pause};
const MusicMove resume{MusicMove::Resume};
const MusicMove restart{MusicMove::Restart};
MusicMove playFrom(uint32_t t)
{
    return {MusicMove::PlayFrom, t};
}

std::string describe(const MusicMove& move)
{
    // Indexed by the move's kind, so this order must follow MusicMove's kinds; a move left at its
    // default value must read as "none".
    const char* kinds[] = {"none", "pause", "resume", "play from", "restart"};
    // Moves are compared through this text, so two PlayFrom moves differ when their times do, as
    // "play from 2000" against "play from 500".
    return std::string(kinds[move.kind]) + (move.kind == MusicMove::PlayFrom ? " " + std::to_string(move.from) : "");
}

// The transport's state at one frame, what the music is to do, and, for
// PlayFrom, the music's answer and whether the rehearsal is to say that
// it cannot seek.
struct Frame {
    // The transport's state as passed to follow: whether it is paused, the show's time and whether
    // that time jumped.
    bool paused;
    uint32_t time;
    bool jumped;
    MusicMove expected;
    // The music's answer to a PlayFrom, handed to playedFrom; by default it reached the asked
    // time.
    bool positioned = true;
    // What playedFrom is expected to return for that answer; by default nothing is said.
    bool saysItCannotSeek = false;
};
// Names for the table's flags: playing/paused fill Frame::paused, jump/onward fill Frame::jumped.
constexpr bool playing = false;
constexpr bool paused = true;
constexpr bool jump = true;
constexpr bool onward = false;

FileSignature signatureOfSize(off_t size)
{
    // Only exists and size are set; the load test changes the size alone to make a file count as
    // changed.
    FileSignature signature;
    signature.exists = true;
    signature.size = size;
    return signature;
}

// Plays the frames to a follower that has just loaded its music.
void follow(MusicFollower& follower, const std::vector<Frame>& frames)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& frame = frames[i];
        // Every frame is followed in order, since each move depends on the moves before it.
        const MusicMove move = follower.follow(frame.paused, frame.time, frame.jumped);
        EXPECT_EQ(describe(move), describe(frame.expected)) << "frame " << i;
        // playedFrom is asked only after a PlayFrom, as a rehearsal reports where the music went
        // only when it was asked to go somewhere.
        if (move.kind == MusicMove::PlayFrom) {
            EXPECT_EQ(follower.playedFrom(frame.positioned), frame.saysItCannotSeek) << "frame " << i;
        }
    }
}

TEST(MusicFollower, FollowsTheTransport)
{
    const struct {
        const char* what;
        std::vector<Frame> frames;
    } cases[] = {
        {"a music loaded starts at the show's time, then plays along",
         {{playing, 2000, jump, playFrom(2000)}, {playing, 2016, onward, none}, {playing, 2033, onward, none}}},
        {"paused and resumed, it goes to the show's time again",
         {{playing, 0, jump, playFrom(0)},
          {paused, 500, onward, pause},
          {paused, 500, onward, none},
          {playing, 500, onward, playFrom(500)},
          {playing, 516, onward, none}}},
        {"a seek or the loop plays it from the new time",
         {{playing, 3900, jump, playFrom(3900)}, {playing, 3990, onward, none}, {playing, 2000, jump, playFrom(2000)}}},
        {"moved while paused, it stays paused and plays from the new time on resuming",
         {{playing, 0, jump, playFrom(0)},
          {paused, 100, onward, pause},
          {paused, 2000, jump, none},
          {paused, 2000, onward, none},
          {playing, 2000, onward, playFrom(2000)}}},
        {"paused from the start, it starts when the show plays",
         {{paused, 0, jump, pause}, {paused, 0, onward, none}, {playing, 0, onward, playFrom(0)}}},
        {"music that cannot seek is said once, resumes where it was and restarts at a seek",
         {{playing, 1000, jump, playFrom(1000), false, true},
          {paused, 1200, onward, pause},
          {playing, 1200, onward, resume},
          {playing, 4000, jump, restart},
          {paused, 4100, onward, pause},
          {paused, 500, jump, none},
          {playing, 500, onward, restart}}},
        {"a music that went where it was asked once and not later is said then, once",
         {{playing, 0, jump, playFrom(0)},
          {playing, 9000, jump, playFrom(9000), false, true},
          {playing, 100, jump, restart}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh follower for each case, so no pause or earlier cannot-seek note carries into the
        // next case.
        MusicFollower follower;
        // A first file is always wanted; loaded(true) must come before the frames are followed.
        ASSERT_TRUE(follower.wantsLoad("data/music.ogg", signatureOfSize(100)));
        follower.loaded(true);
        follow(follower, c.frames);
    }
}

TEST(MusicFollower, MusicThatDidNotLoadFollowsNothing)
{
    MusicFollower follower;
    ASSERT_TRUE(follower.wantsLoad("data/missing.ogg", FileSignature()));
    // A load that failed leaves every frame with no move, whether playing, paused or jumping.
    follower.loaded(false);
    follow(follower, {{playing, 0, jump, none}, {paused, 10, onward, none}, {playing, 10, onward, none}});
}

TEST(MusicFollower, LoadsAgainOnlyAnotherFileOrAChangedOne)
{
    const struct {
        const char* file;
        off_t size;
        bool loads;
    } shows[] = {
        {"data/a.ogg", 100, true},
        {"data/a.ogg", 100, false},
        {"data/a.ogg", 120, true},
        {"data/b.ogg", 120, true},
        {"data/a.ogg", 120, true},
        {"", 0, true},
        {"", 0, false},
    };
    // One follower for every row: each row is judged against the file and size of the row before
    // it, so a.ogg at 100 bytes loads once, then again at 120.
    MusicFollower follower;
    for (const auto& show : shows)
        EXPECT_EQ(follower.wantsLoad(show.file, signatureOfSize(show.size)), show.loads)
            << show.file << ", " << show.size << " bytes";
}

// A new music file starts afresh: from the show's time, and it is said
// again if it cannot seek either.
TEST(MusicFollower, AMusicLoadedAgainStartsAfresh)
{
    MusicFollower follower;
    ASSERT_TRUE(follower.wantsLoad("data/music.wav", signatureOfSize(100)));
    follower.loaded(true);
    follow(follower, {{playing, 0, jump, playFrom(0), false, true}, {paused, 300, onward, pause}});
    // The same name with a new size is loaded again.
    ASSERT_TRUE(follower.wantsLoad("data/music.wav", signatureOfSize(200)));
    follower.loaded(true);
    // After the reload, a paused frame pauses again and a frame that plays starts from the show's
    // time, though nothing jumped.
    follow(follower, {{paused, 300, onward, pause},
                      {playing, 300, onward, playFrom(300), false, true},
                      {playing, 900, jump, restart}});
}

}  // namespace
