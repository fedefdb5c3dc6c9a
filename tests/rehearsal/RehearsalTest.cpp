// vorn --rehearse through the real binary, with keys sent to its window, the
// screen looked at and the sound captured.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/CheckRun.h"
#include "support/ChunkWriter.h"
#include "support/PlayerProcess.h"
#include "support/Screenshot.h"
#include "support/SoundCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/WaitUntil.h"
#include "support/XWindows.h"

namespace {

using testimages::Pixel;

using std::chrono::milliseconds;

constexpr int timeoutMs = 30000;

// A show at 120 beats per minute (a beat is 0.5 s, a bar 2 s) of one layer
// over the whole window; `script` switches more on and off.
std::string showScript(const std::string& background, const std::string& script, const std::string& header = "",
                       const std::string& resources = "")
{
    return "Header\ntitle = rehearsal\nbpm = 120\n" + header +
           "End\nResources\n"
           "green = image (data/green.png -nearest)\nblue = image (data/blue.png -nearest)\n"
           "red = image (data/red.png -nearest)\nyellow = image (data/yellow.png -nearest)\n"
           "white = image (data/white.png -nearest)\n" +
           resources + "End\nObjects\nbg = layer " + background + "\nmark = layer red\nEnd\nScript\n@0 enable bg\n" +
           script + "End\n";
}

const std::string redBetweenBarsOneAndTwo = "#1.0 enable mark\n#2.0 disable mark\n";

bool near(Pixel pixel, Pixel expected)
{
    const auto close = [](int a, int b) { return std::abs(a - b) < 12; };
    return close(pixel.r, expected.r) && close(pixel.g, expected.g) && close(pixel.b, expected.b);
}

const Pixel green{0, 255, 0, 255};
const Pixel blue{0, 0, 255, 255};
const Pixel red{255, 0, 0, 255};
const Pixel yellow{255, 255, 0, 255};

// The picture in the window: its 800 x 600 pixels at the top left.
Screenshot windowPicture(const std::string& path)
{
    Screenshot shot;
    EXPECT_TRUE(captureScreen(path, shot));
    return shot;
}

// How many pixels of the window's picture differ by more than a little.
int differingPixels(const Screenshot& a, const Screenshot& b)
{
    int differing = 0;
    for (int y = 0; y < 600 && y < a.height && y < b.height; ++y)
        for (int x = 0; x < 800 && x < a.width && x < b.width; ++x) {
            const Pixel p = a.at(x, y);
            const Pixel q = b.at(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 6)
                ++differing;
        }
    return differing;
}

// Seconds in the caption, as the rehearsal writes them: "... 3.25 s ...".
double secondsIn(const std::string& caption)
{
    const size_t unit = caption.find(" s");
    const size_t number = caption.rfind(' ', unit - 1);
    return unit == std::string::npos || number == std::string::npos ? -1 : std::atof(caption.c_str() + number);
}

class Rehearsing : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE(x.open());
        std::filesystem::create_directories(dir.path() + "/data");
        const std::pair<const char*, Pixel> colours[] = {
            {"green", green}, {"blue", blue}, {"red", red}, {"yellow", yellow}, {"white", {255, 255, 255, 255}}};
        for (const auto& [name, colour] : colours)
            ASSERT_TRUE(
                testimages::writePng(dir.path() + "/data/" + name + ".png", testimages::solidPicture(4, 4, colour)));
    }

    void TearDown() override
    {
        if (player && player->running())
            quit();
    }

    void start(const std::vector<std::string>& arguments = {}, const std::vector<std::string>& environment = {})
    {
        std::vector<std::string> words{"--rehearse"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        player = std::make_unique<PlayerProcess>(dir.path(), environment, words);
        ASSERT_TRUE(player->started());
        window = x.waitForWindowNamedFrom("rehearsal - ", timeoutMs);
        ASSERT_NE(window, 0u) << "no window: " << player->standardError();
    }

    void press(KeySym key, bool shift = false)
    {
        if (shift)
            x.sendKey(window, XK_Shift_L, true);
        x.sendKey(window, key, true);
        x.sendKey(window, key, false);
        if (shift)
            x.sendKey(window, XK_Shift_L, false);
    }

    // Waits until the window's caption passes the test; returns the last
    // one seen.
    template <typename Test>
    std::string waitForCaptionThat(Test test)
    {
        std::string seen;
        waitUntil([&] {
            seen = x.nameOf(window);
            return test(seen);
        });
        return seen;
    }

    std::string waitForCaption(const std::string& caption)
    {
        return waitForCaptionThat([&](const std::string& seen) { return seen == caption; });
    }

    void pauseAtTheStart()
    {
        press(XK_space);
        press(XK_Home);
        ASSERT_EQ(waitForCaption("rehearsal - #0.0 0.00 s - paused"), "rehearsal - #0.0 0.00 s - paused");
    }

    Pixel centre()
    {
        Screenshot shot;
        EXPECT_TRUE(captureScreen(dir.path() + "/shot.ppm", shot));
        return shot.width > 400 ? shot.at(400, 300) : Pixel{1, 2, 3, 0};
    }

    // Waits until the centre of the window shows the colour.
    bool waitForCentre(Pixel colour)
    {
        return waitUntil([&] { return near(centre(), colour); }, milliseconds(timeoutMs), milliseconds(100));
    }

    // Waits until standard error holds the text, `times` times.
    bool waitForError(const std::string& text, int times = 1)
    {
        return waitUntil([&] {
            const std::string err = player->standardError();
            int found = 0;
            for (size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + 1))
                ++found;
            return found >= times;
        });
    }

    // Waits until standard output holds the text; returns it from there on.
    std::string waitForOutput(const std::string& text)
    {
        std::string out;
        return waitUntil([&] { return (out = player->standardOutput()).find(text) != std::string::npos; })
                   ? out.substr(out.find(text))
                   : "";
    }

    // Holds the key down until the window's picture changes, as it does
    // while a key that flies the camera is held.
    bool holdUntilThePictureChanges(KeySym key)
    {
        const Screenshot before = windowPicture(dir.path() + "/before.ppm");
        x.sendKey(window, key, true);
        const bool changed =
            waitUntil([&] { return differingPixels(before, windowPicture(dir.path() + "/held.ppm")) > 0; },
                      milliseconds(timeoutMs), milliseconds(0));
        x.sendKey(window, key, false);
        return changed;
    }

    // The window's picture once two taken one after the other are the same:
    // what was drawn has reached the screen.
    Screenshot settledPicture(const std::string& path)
    {
        Screenshot last = windowPicture(path);
        waitUntil(
            [&] {
                Screenshot next = windowPicture(path);
                const bool same = differingPixels(last, next) == 0;
                last = std::move(next);
                return same;
            },
            milliseconds(timeoutMs), milliseconds(0));
        return last;
    }

    void quit()
    {
        press(XK_Escape);
        ASSERT_TRUE(player->waitForExit(timeoutMs)) << "still running after Escape";
        EXPECT_EQ(player->exitStatus(), 0) << player->standardError();
    }

    // What the player, not rehearsing, says about the script in the folder.
    std::string playerDiagnostics(const std::string& script)
    {
        TempDir other;
        std::filesystem::create_directories(other.path() + "/data");
        for (const auto& entry : std::filesystem::directory_iterator(dir.path() + "/data"))
            std::filesystem::copy(entry.path(), other.path() + "/data/" + entry.path().filename().string(),
                                  std::filesystem::copy_options::recursive);
        other.write("data/script.txt", script);
        const PlayerRun run = runPlayer(other.path(), timeoutMs, {"SDL_AUDIODRIVER=dummy"});
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        return run.err;
    }

    TempDir dir;
    XConnection x;
    std::unique_ptr<PlayerProcess> player;
    Window window = 0;
};

// The red layer is on from bar 1 to bar 2 (2 s to 4 s): the keys land on
// exact bars and beats, paused, and the picture follows.
TEST_F(Rehearsing, SeeksLandOnBarsAndBeatsAndThePictureFollows)
{
    dir.write("data/script.txt", showScript("green", redBetweenBarsOneAndTwo + "#8.0 end\n"));
    start();
    pauseAtTheStart();
    EXPECT_TRUE(near(centre(), green));

    const struct {
        KeySym key;
        bool shift;
        const char* caption;
        const Pixel* colour;  // null: not looked at
    } steps[] = {
        {XK_Up, false, "rehearsal - #1.0 2.00 s - paused", &red},
        {XK_Left, false, "rehearsal - #0.3 1.50 s - paused", &green},
        {XK_Right, false, "rehearsal - #1.0 2.00 s - paused", nullptr},
        {XK_Right, false, "rehearsal - #1.1 2.50 s - paused", nullptr},
        {XK_Page_Up, false, "rehearsal - #2.1 4.50 s - paused", &green},
        {XK_Left, false, "rehearsal - #2.0 4.00 s - paused", &green},
        {XK_Left, false, "rehearsal - #1.3 3.50 s - paused", &red},
        {XK_Right, true, "rehearsal - #4.1 8.50 s - paused", nullptr},
        {XK_Down, true, "rehearsal - #0.0 0.00 s - paused", nullptr},
        {XK_Page_Down, false, "rehearsal - #0.0 0.00 s - paused", nullptr},
        {XK_Up, true, "rehearsal - #8.0 16.00 s - paused at the end", nullptr},
        {XK_Home, false, "rehearsal - #0.0 0.00 s - paused", &green},
    };
    for (const auto& step : steps) {
        press(step.key, step.shift);
        EXPECT_EQ(waitForCaption(step.caption), step.caption);
        if (step.colour) {
            EXPECT_TRUE(near(centre(), *step.colour)) << step.caption;
        }
    }
    // Into a pipe, a burst of keys is logged at a few lines a second and
    // settles on the latest status.
    const auto endsWithTheLastStatus = [&] {
        const std::string err = player->standardError();
        const std::string last = "\nrehearsal - #0.0 0.00 s - paused\n";
        return err.size() >= last.size() && err.compare(err.size() - last.size(), last.size(), last) == 0;
    };
    EXPECT_TRUE(waitUntil(endsWithTheLastStatus)) << "the status goes to standard error too:\n"
                                                  << player->standardError();
}

// A grey that brightens over the whole show: it changes while the show
// plays and holds while it is paused.
TEST_F(Rehearsing, PauseHoldsThePicture)
{
    dir.write("data/script.txt", showScript("white", "@0 bg.brightness = 0.2 to 1 in @12\n"));
    start();
    Pixel playing{};
    ASSERT_TRUE(waitUntil([&] { return (playing = centre()).r > 0; })) << "the show is drawn";
    const auto watched = std::chrono::steady_clock::now();
    EXPECT_TRUE(waitUntil([&] { return centre().r > playing.r + 10; }, milliseconds(timeoutMs), milliseconds(100)))
        << "the picture moves while the show plays";
    const auto playingChanged = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - watched);

    press(XK_space);
    const std::string caption = waitForCaptionThat(
        [](const std::string& seen) { return seen.size() > 9 && seen.compare(seen.size() - 9, 9, " - paused") == 0; });
    const Pixel paused = centre();
    // That nothing comes can only be watched for a while: twice as long as
    // the playing show took to change, and no less than 1.5 s.
    const auto changes = [&] {
        const Pixel now = centre();
        return now.r != paused.r || now.g != paused.g;
    };
    EXPECT_FALSE(waitUntil(changes, std::max(2 * playingChanged, milliseconds(1500)), milliseconds(100)));
    EXPECT_EQ(x.nameOf(window), caption) << "the time stands still";
}

TEST_F(Rehearsing, ASaveIsPlayedAtOnceABrokenOneIsReportedAndTheNextGoodOneRecovers)
{
    dir.write("data/script.txt", showScript("green", ""));
    start();
    pauseAtTheStart();
    EXPECT_TRUE(near(centre(), green));

    dir.write("data/script.txt", showScript("blue", ""));
    EXPECT_TRUE(waitForCentre(blue)) << player->standardError();
    EXPECT_TRUE(waitForError("reloaded data/script.txt (")) << player->standardError();
    EXPECT_TRUE(
        std::regex_search(player->standardError(), std::regex("(^|\n)reloaded data/script\\.txt \\(\\d+ ms\\)\n")))
        << player->standardError();

    const std::string broken = showScript("yellow", "@1 bg.nonsense = 2\n");
    const std::string expected = playerDiagnostics(broken);
    ASSERT_NE(expected, "");
    dir.write("data/script.txt", broken);
    EXPECT_TRUE(waitForError("reload failed:\n" + expected)) << player->standardError();
    EXPECT_TRUE(near(centre(), blue)) << "the show before goes on";
    EXPECT_EQ(waitForCaption("rehearsal - #0.0 0.00 s - paused - reload failed"),
              "rehearsal - #0.0 0.00 s - paused - reload failed");

    dir.write("data/script.txt", showScript("yellow", ""));
    EXPECT_TRUE(waitForCentre(yellow)) << player->standardError();
    EXPECT_TRUE(player->running());
    EXPECT_TRUE(waitForError("reloaded data/script.txt (", 2)) << player->standardError();
    EXPECT_EQ(waitForCaption("rehearsal - #0.0 0.00 s - paused"), "rehearsal - #0.0 0.00 s - paused");

    std::filesystem::copy_file(dir.path() + "/data/blue.png", dir.path() + "/data/yellow.png",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(waitForCentre(blue)) << "a picture the script names was saved";
}

// R reads the show again though nothing changed: the warning of a picture
// that cannot be loaded comes again.
TEST_F(Rehearsing, RReadsTheShowAgain)
{
    dir.write("data/script.txt", showScript("green", "", "", "lost = image data/missing.png\n"));
    start();
    ASSERT_TRUE(waitForError("Unable to load an image: "));
    press(XK_r);
    EXPECT_TRUE(waitForError("Unable to load an image: ", 2)) << player->standardError();
}

TEST_F(Rehearsing, AScriptThatFailsAtStartWaitsForAGoodSave)
{
    const std::string broken = showScript("green", "@1 bg.nonsense = 2\n");
    const std::string expected = playerDiagnostics(broken);
    dir.write("data/script.txt", broken);
    start();
    EXPECT_EQ(waitForCaption("rehearsal - waiting for a good save of data/script.txt"),
              "rehearsal - waiting for a good save of data/script.txt");
    EXPECT_FALSE(player->waitForExit(1000)) << player->standardError();
    EXPECT_NE(player->standardError().find(expected), std::string::npos) << player->standardError();

    dir.write("data/script.txt", showScript("green", ""));
    EXPECT_TRUE(waitForCentre(green)) << player->standardError();
    EXPECT_EQ(player->standardError().find("reload failed"), std::string::npos);
}

// Started at 4 s, red from 7.5 s, the show ends at 8 s.
TEST_F(Rehearsing, TheEndHoldsItsLastFramePausedAndSpacePlaysAgainFromTheStart)
{
    dir.write("data/script.txt", showScript("green", "#3.3 enable mark\n#4.0 end\n"));
    start({"--start=#2.0"});
    EXPECT_EQ(waitForCaption("rehearsal - #4.0 8.00 s - paused at the end"),
              "rehearsal - #4.0 8.00 s - paused at the end");
    EXPECT_TRUE(near(centre(), red));
    EXPECT_FALSE(player->waitForExit(500));
    press(XK_space);
    EXPECT_TRUE(waitForCentre(green)) << "played again from the start";
    x.sendCloseRequest(window);
    ASSERT_TRUE(player->waitForExit(timeoutMs));
    EXPECT_EQ(player->exitStatus(), 0);
}

// The captions seen until the loop came round twice stay within its range.
TEST_F(Rehearsing, ALoopPlaysItsRangeAgainAndAgain)
{
    dir.write("data/script.txt", showScript("green", redBetweenBarsOneAndTwo));
    start({"--loop", "#1.0", "@4"});
    double earliest = 1e9;
    double latest = -1;
    double previous = -1;
    int wraps = 0;
    const auto cameRoundTwice = [&] {
        const double seconds = secondsIn(x.nameOf(window));
        earliest = std::min(earliest, seconds);
        latest = std::max(latest, seconds);
        wraps += seconds < previous ? 1 : 0;
        previous = seconds;
        return wraps >= 2;
    };
    EXPECT_TRUE(waitUntil(cameRoundTwice, milliseconds(timeoutMs), milliseconds(50)));
    EXPECT_GE(earliest, 2.0);
    EXPECT_LT(latest, 4.0);
    EXPECT_TRUE(near(centre(), red));
}

// The tone is quiet for 10 s, then loud for 1.5 s. Paused early on, moved
// to 10.5 s and resumed, the music plays 1 s of the loud part and ends.
TEST_F(Rehearsing, TheMusicPausesAndFollowsASeek)
{
    ASSERT_TRUE(writeTone(dir.path() + "/data/tone.ogg", 10, 1.5));
    dir.write("data/script.txt", showScript("green", "", "music = data/tone.ogg\n"));
    const std::string captureFile = dir.path() + "/out.raw";
    start({}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + captureFile});
    pauseAtTheStart();
    // The driver goes on writing while the music is paused: silence.
    const int writtenAtThePause = blocksWritten(captureFile);
    ASSERT_TRUE(waitUntil([&] { return blocksWritten(captureFile) >= writtenAtThePause + 10; }));
    press(XK_Right, true);
    press(XK_Right, true);
    press(XK_Right);
    ASSERT_EQ(waitForCaption("rehearsal - #5.1 10.50 s - paused"), "rehearsal - #5.1 10.50 s - paused");
    press(XK_space);
    const auto silentAfterTheLoudPart = [&] {
        const std::vector<Loudness> heard = blockLoudness(captureFile);
        const auto lastLoud = std::find(heard.rbegin(), heard.rend(), Loudness::Loud);
        return lastLoud != heard.rend() && std::distance(heard.rbegin(), lastLoud) >= 5;
    };
    EXPECT_TRUE(waitUntil(silentAfterTheLoudPart, milliseconds(timeoutMs), milliseconds(100)))
        << "the tone did not play to its end";
    quit();

    const std::vector<Loudness> blocks = blockLoudness(captureFile);
    ASSERT_FALSE(blocks.empty());
    std::string heard;  // one letter a block: s(ilent), q(uiet), L(oud), o(ther)
    for (Loudness block : blocks)
        heard += "sqLo"[static_cast<int>(block)];
    SCOPED_TRACE("heard: " + heard);
    const auto firstLoud = std::find(blocks.begin(), blocks.end(), Loudness::Loud);
    ASSERT_NE(firstLoud, blocks.end()) << "the loud part was never played";
    EXPECT_EQ(std::count(firstLoud, blocks.end(), Loudness::Quiet), 0) << "quiet after the seek";
    EXPECT_NEAR(countBlocks(blocks, Loudness::Loud), 10, 1) << "1 s of the loud part";
    // SDL_mixer plays out what it had decoded before a seek (a few ms), so
    // a quiet block may stand between the pause's silence and the loud part.
    size_t longestSilence = 0;
    for (auto block = blocks.begin(), run = blocks.begin(); block != firstLoud; ++block) {
        if (*block != Loudness::Silent)
            run = std::next(block);
        longestSilence = std::max(longestSilence, static_cast<size_t>(std::distance(run, std::next(block))));
    }
    EXPECT_GE(longestSilence, 5u) << "silent while paused";
}

TEST_F(Rehearsing, MusicThatCannotSeekIsNotedOnceAndRestarts)
{
    ASSERT_TRUE(writeTestTone(dir.path() + "/data/tone.wav"));
    dir.write("data/script.txt", showScript("green", "", "music = data/tone.wav\n"));
    start();
    press(XK_Right);
    EXPECT_TRUE(waitForError("Unable to seek the music, so it restarts from its beginning after each seek: "));
    // Two more seeks, each seen in the caption, which is written after the
    // music has followed the frame's time.
    press(XK_Right, true);
    EXPECT_GE(secondsIn(waitForCaptionThat([](const std::string& seen) { return secondsIn(seen) >= 5; })), 5);
    press(XK_Left, true);
    EXPECT_LT(secondsIn(waitForCaptionThat([](const std::string& seen) { return secondsIn(seen) < 5; })), 5);
    quit();
    const std::string err = player->standardError();
    const size_t first = err.find("Unable to seek the music");
    EXPECT_EQ(err.find("Unable to seek the music", first + 1), std::string::npos) << err;
}

TEST_F(Rehearsing, AnInterruptEndsTheRehearsalAsTheCloseButtonDoes)
{
    dir.write("data/script.txt", showScript("green", ""));
    start();
    EXPECT_FALSE(player->waitForExit(500));
    player->sendSignal(SIGTERM);
    ASSERT_TRUE(player->waitForExit(timeoutMs));
    EXPECT_EQ(player->exitStatus(), 0) << player->standardError();
}

// A lit cube seen by a camera 4 units away: fly the camera off with the
// keys, print its keys, paste them into the script, and the show read
// again draws at that time what the flown camera showed.
TEST_F(Rehearsing, AFlownCameraPrintsKeysThatDrawTheSamePictureOnceInTheScript)
{
    dir.write("data/box.3ds", SceneFile({NamedObjectChunk("box", FlatSidedCube(0, 1))}));
    const std::string script =
        "Header\ntitle = rehearsal\nbpm = 120\nEnd\nResources\nEnd\nObjects\ncam = camera ()\n"
        "box = 3ds data/box.3ds\nEnd\nScript\n@0 enable (cam box)\n#0.0 cam.pos.z = 4\n"
        "#0.0 cam.pos.x = 1\n";
    dir.write("data/script.txt", script + "End\n");
    start();
    pauseAtTheStart();
    press(XK_Up);
    press(XK_c);
    ASSERT_EQ(waitForCaption("rehearsal - #1.0 2.00 s - flying cam"), "rehearsal - #1.0 2.00 s - flying cam");
    // Zoomed out first, so that the box stays in view however long the
    // keys that turn and slide it are held.
    for (KeySym key : {XK_minus, XK_Right, XK_a})
        EXPECT_TRUE(holdUntilThePictureChanges(key)) << XKeysymToString(key);
    press(XK_p);
    const std::string printed = waitForOutput("// cam flown at #1.0 (2 s): paste into the Script block\n");
    ASSERT_NE(printed, "") << player->standardOutput();
    const Screenshot flown = settledPicture(dir.path() + "/flown.ppm");

    press(XK_Escape);
    EXPECT_EQ(waitForCaption("rehearsal - #1.0 2.00 s - paused"), "rehearsal - #1.0 2.00 s - paused");
    EXPECT_TRUE(waitUntil([&] { return differingPixels(flown, windowPicture(dir.path() + "/show.ppm")) > 1000; }))
        << "the flight moved the view";

    const std::string keys = printed.substr(printed.find('\n') + 1);
    EXPECT_TRUE(std::regex_match(keys, std::regex("(#1\\.0 cam\\.(pos|lookat)\\.[xyz] = -?[0-9.]+\n)+"
                                                  "#1\\.0 cam\\.fovy = [0-9.]+\n")))
        << keys;
    dir.write("data/script.txt", script + keys + "End\n");
    ASSERT_TRUE(waitForError("reloaded data/script.txt (")) << player->standardError();
    EXPECT_TRUE(waitUntil([&] { return differingPixels(flown, windowPicture(dir.path() + "/pasted.ppm")) < 50; }));
}

// I prints what vorn --values prints at the same time, with the lines that
// set each value.
TEST_F(Rehearsing, IPrintsTheValuesThatVornValuesPrints)
{
    dir.write("data/script.txt", showScript("green", "#0.0 bg.zoom = 50 to 100 in #1.0\n#1.0 run (dim 0.5)\n", "", "") +
                                     "Sub:dim\n#0.1 bg.brightness = %0\nEnd\n");
    start();
    pauseAtTheStart();
    const struct {
        const char* time;
        std::vector<KeySym> keys;  // from the time before
    } moments[] = {{"#0.0", {}}, {"#0.2", {XK_Right, XK_Right}}, {"#1.2", {XK_Up}}};
    // Run from a folder of its own: its standard output is a file there.
    const TempDir elsewhere;
    for (const auto& moment : moments) {
        const PlayerRun values = runWithoutDisplay(elsewhere.path(), {"--values", moment.time, dir.path()});
        ASSERT_EQ(values.exitStatus, 0) << values.err;
        for (KeySym key : moment.keys)
            press(key);
        press(XK_i);
        const std::string printed = waitForOutput(values.out.substr(0, values.out.find('\n') + 1));
        EXPECT_EQ(printed.substr(0, values.out.size()), values.out) << moment.time;
    }
    EXPECT_NE(player->standardOutput().find("data/script.txt:22, run at data/script.txt:19\n"), std::string::npos)
        << player->standardOutput();
}

}  // namespace
