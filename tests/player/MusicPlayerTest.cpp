#include "player/MusicPlayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "support/SoundCapture.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

namespace {

// Collects what the code under test writes to std::cerr.
class CerrCapture {
public:
    CerrCapture() : previous(std::cerr.rdbuf(captured.rdbuf())) {}
    ~CerrCapture() { std::cerr.rdbuf(previous); }
    std::string text() const { return captured.str(); }

private:
    std::ostringstream captured;
    std::streambuf* previous;
};

std::string sdlErrorLine(const std::string& prefix)
{
    return prefix + SDL_GetError() + "\n";
}

// Waits until the driver has written that many blocks to the capture file
// (for at most 10 s).
void waitForBlocks(const std::string& captureFile, int blocks)
{
    waitUntil([&] { return blocksWritten(captureFile) >= blocks; }, std::chrono::seconds(10),
              std::chrono::milliseconds(5));
}

// Waits until the music has played to its end and the driver has written
// what it had on its way (a buffer of 4096 samples, about one block) and
// whole blocks of silence after it, then closes the audio device, so that
// all it played is captured. False when it goes on.
bool musicEnded(const std::string& captureFile)
{
    const bool ended = waitUntil([] { return !Mix_PlayingMusic(); });
    waitForBlocks(captureFile, blocksWritten(captureFile) + 4);
    Mix_CloseAudio();
    return ended;
}

class MusicPlayerTest : public ::testing::Test {
protected:
    void initAudio(const char* driver)
    {
        setenv("SDL_AUDIODRIVER", driver, 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    }

    void TearDown() override
    {
        player.release();
        while (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0)
            Mix_CloseAudio();
        SDL_Quit();
    }

    TempDir dir;
    MusicPlayer player;
};

TEST_F(MusicPlayerTest, EmptyNameOpensNothingAndPlayThenFails)
{
    initAudio("dummy");
    CerrCapture cerr;
    EXPECT_FALSE(player.load(""));
    EXPECT_EQ(cerr.text(), "");
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the audio device was opened";

    EXPECT_FALSE(player.play(0));
    EXPECT_EQ(cerr.text(), sdlErrorLine("Unable to play music: "));
}

TEST_F(MusicPlayerTest, OpensTheDeviceWithFixedParameters)
{
    initAudio("dummy");
    ASSERT_TRUE(writeTestTone(dir.path() + "/tone.ogg"));
    ASSERT_TRUE(player.load(dir.path() + "/tone.ogg"));
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    EXPECT_EQ(frequency, 44100);
    EXPECT_EQ(format, 0x8010);
    EXPECT_EQ(channels, 2);
}

TEST_F(MusicPlayerTest, UnloadableFilesAreReportedAndPlayFailsAfterwards)
{
    initAudio("dummy");
    dir.write("empty.ogg", "");
    dir.write("garbage.ogg", std::string(5000, '\x5a'));
    dir.write("truncated.ogg", std::string("OggS\0\0\0", 7));
    for (const char* name : {"missing.ogg", "empty.ogg", "garbage.ogg", "truncated.ogg"}) {
        SCOPED_TRACE(name);
        CerrCapture cerr;
        EXPECT_FALSE(player.load(dir.path() + "/" + name));
        EXPECT_EQ(cerr.text(), sdlErrorLine("Unable to load music: "));
    }
    CerrCapture cerr;
    EXPECT_FALSE(player.play(1500));
    EXPECT_EQ(cerr.text(), sdlErrorLine("Unable to play music: "));
}

TEST_F(MusicPlayerTest, DeviceThatCannotOpenIsReported)
{
    initAudio("no-such-audio-driver");
    ASSERT_TRUE(writeTestTone(dir.path() + "/tone.ogg"));
    CerrCapture cerr;
    EXPECT_FALSE(player.load(dir.path() + "/tone.ogg"));
    EXPECT_EQ(cerr.text(), sdlErrorLine("Unable to open audio: "));
}

// What the music sounds like, captured through SDL's disk audio driver.
struct PlaybackCase {
    const char* file;
    uint32_t startMs;
    bool playResult;
    const char* diagnostic;  // prefix of the expected line, "" for none
    int quietBlocks;         // 100 ms blocks of the tone's first part heard
};

std::ostream& operator<<(std::ostream& out, const PlaybackCase& c)
{
    return out << c.file << " from " << c.startMs << " ms";
}

class MusicPlaybackTest : public MusicPlayerTest, public ::testing::WithParamInterface<PlaybackCase> {};

TEST_P(MusicPlaybackTest, PlaysOnceFromTheStartPosition)
{
    const PlaybackCase& c = GetParam();
    const std::string captureFile = dir.path() + "/out.raw";
    setenv("SDL_DISKAUDIOFILE", captureFile.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "20", 1);  // faster than real time
    initAudio("disk");
    const std::string tone = dir.path() + "/" + c.file;
    ASSERT_TRUE(writeTestTone(tone));
    ASSERT_TRUE(player.load(tone));

    CerrCapture cerr;
    EXPECT_EQ(player.play(c.startMs), c.playResult);
    const std::string expected = *c.diagnostic ? sdlErrorLine(c.diagnostic) : "";
    EXPECT_EQ(cerr.text(), expected);

    ASSERT_TRUE(musicEnded(captureFile)) << "the music did not stop after one pass";

    const std::vector<Loudness> blocks = blockLoudness(captureFile);
    ASSERT_FALSE(blocks.empty()) << "nothing captured in " << captureFile;
    EXPECT_NEAR(countBlocks(blocks, Loudness::Quiet), c.quietBlocks, 2);
    EXPECT_NEAR(countBlocks(blocks, Loudness::Loud), toneBlocksPerPart, 2);
    EXPECT_LE(countBlocks(blocks, Loudness::Other), 2);
    EXPECT_EQ(blocks.back(), Loudness::Silent) << "the music goes on after its end";
}

INSTANTIATE_TEST_SUITE_P(Sound, MusicPlaybackTest,
                         ::testing::Values(PlaybackCase{"tone.ogg", 0, true, "", toneBlocksPerPart},
                                           PlaybackCase{"tone.ogg", 1500, true, "", 0},
                                           // WAV music cannot be positioned: reported, and it plays from its beginning.
                                           PlaybackCase{"tone.wav", 1500, false,
                                                        "Unable to set music start position: ", toneBlocksPerPart}));

}  // namespace

// Moving about in the music, as a rehearsal does.
class MusicMovesTest : public MusicPlayerTest {
protected:
    void SetUp() override
    {
        captureFile = dir.path() + "/out.raw";
        setenv("SDL_DISKAUDIOFILE", captureFile.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "20", 1);  // faster than real time
        initAudio("disk");
    }

    void loadTone(const std::string& name)
    {
        ASSERT_TRUE(writeTestTone(dir.path() + "/" + name));
        ASSERT_TRUE(player.load(dir.path() + "/" + name));
    }

    // Waits for the music's end; what was heard.
    std::vector<Loudness> heard()
    {
        EXPECT_TRUE(musicEnded(captureFile)) << "the music did not stop after one pass";
        return blockLoudness(captureFile);
    }

    std::string captureFile;
};

TEST_F(MusicMovesTest, PlayFromGoesToThePositionWhateverPlayedBefore)
{
    loadTone("tone.ogg");
    ASSERT_TRUE(player.play(0));
    // A moment early in the tone however fast the driver runs.
    waitForBlocks(captureFile, 2);
    EXPECT_TRUE(player.playFrom(2000));
    // However fast the driver writes: what was in the file by then, and what
    // was on its way there (a buffer of 4096 samples, about one block, and
    // what the driver's file had not flushed yet, under half a block).
    const int writtenBeforeTheMove = blocksWritten(captureFile) + 2;
    ASSERT_LT(writtenBeforeTheMove, toneBlocksPerPart) << "the quiet part was over before the move";
    const std::vector<Loudness> blocks = heard();
    EXPECT_GE(countBlocks(blocks, Loudness::Quiet), 1);
    EXPECT_LE(countBlocks(blocks, Loudness::Quiet), writtenBeforeTheMove) << "only what played before the move";
    EXPECT_NEAR(countBlocks(blocks, Loudness::Loud), 10, 1) << "the last second of the tone";
}

TEST_F(MusicMovesTest, MusicThatCannotBePositionedPlaysFromItsBeginning)
{
    loadTone("tone.wav");
    EXPECT_FALSE(player.playFrom(2000));
    EXPECT_NE(std::string(SDL_GetError()), "");
    const std::vector<Loudness> blocks = heard();
    EXPECT_NEAR(countBlocks(blocks, Loudness::Quiet), toneBlocksPerPart, 2);
    EXPECT_NEAR(countBlocks(blocks, Loudness::Loud), toneBlocksPerPart, 2);
}

TEST_F(MusicMovesTest, PausedMusicResumesWhereItWas)
{
    loadTone("tone.ogg");
    ASSERT_TRUE(player.playFrom(0));
    waitForBlocks(captureFile, 2);
    player.pause();
    // The driver goes on writing while the music is paused: silence, after
    // what was on its way.
    waitForBlocks(captureFile, blocksWritten(captureFile) + 5);
    player.resume();
    const std::vector<Loudness> blocks = heard();
    EXPECT_NEAR(countBlocks(blocks, Loudness::Quiet), toneBlocksPerPart, 2) << "nothing lost or played twice";
    EXPECT_NEAR(countBlocks(blocks, Loudness::Loud), toneBlocksPerPart, 2);
    const auto firstLoud = std::find(blocks.begin(), blocks.end(), Loudness::Loud);
    EXPECT_GE(std::count(blocks.begin(), firstLoud, Loudness::Silent), 3) << "silent while paused";
}

TEST_F(MusicMovesTest, LoadingAgainReplacesTheMusicOnTheOpenDevice)
{
    loadTone("first.ogg");
    loadTone("second.wav");
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 1) << "the device was opened once";
    EXPECT_FALSE(player.playFrom(500)) << "the second file, a WAV, plays";
    EXPECT_FALSE(player.load(""));
    EXPECT_FALSE(player.loaded());
}
