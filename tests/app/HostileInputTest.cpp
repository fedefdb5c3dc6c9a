// Shows that try to break the player: each ends with the status and the
// first line it should, promptly, in bounded memory, and never hangs.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <signal.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChunkWriter.h"
#include "support/ExampleShowFiles.h"
#include "support/PlayerProcess.h"
#include "support/WaitUntil.h"
#include "support/ResourceLimit.h"
#include "support/SoundCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XWindows.h"

namespace {

std::string showScript(const std::string& header, const std::string& resources, const std::string& objects,
                       const std::string& script)
{
    // The pieces are concatenated as they are, so every non-empty argument must already end with a
    // newline or its last line would merge with the next "End".
    return "Header\n" + header + "End\nResources\n" + resources + "End\nObjects\n" + objects + "End\nScript\n" +
           script + "End\n";
}

// Makes a named pipe at a path under the temporary folder. A player that opened it for reading
// without checking its type would block until a writer appeared, which none ever does.
void makeFifo(const TempDir& dir, const std::string& name)
{
    // The parent folders are made first because mkfifo creates only the last component of the
    // path.
    std::filesystem::create_directories(std::filesystem::path(dir.path() + "/" + name).parent_path());
    // The name is streamed with the failure so a broken setup says which pipe could not be made.
    ASSERT_EQ(mkfifo((dir.path() + "/" + name).c_str(), 0600), 0) << name;
}

// 300 meshes, each a vertex list and a face list claiming 65,535 elements
// in chunks a few bytes long: about 10 KB that used to ask for 1.5 GB.
std::string manyLyingMeshes()
{
    // Each of the 300 objects gets its own mesh, so any per-mesh allocation sized from the claimed
    // counts would be repeated 300 times.
    std::vector<Chunk> objects;
    for (int i = 0; i < 300; ++i) {
        // The count word 0xFFFF claims 65,535 vertices while the chunk carries only three reals
        // after it.
        const Chunk vertices = Chunk(0x4110).word(0xFFFF).reals({0, 0, 0});
        // The same 65,535 claim is made for faces, followed by just four words of data.
        const Chunk faces = Chunk(0x4120).word(0xFFFF).word(0).word(0).word(0).word(0);
        // Names m0 to m299 keep every object distinct.
        objects.push_back(NamedObjectChunk("m" + std::to_string(i), Chunk(0x4100).child(vertices).child(faces)));
    }
    // The result is the whole file as bytes, ready for TempDir::write.
    return SceneFile(objects);
}

// A Script block that expands, through sub-scripts run twice each, to about
// two million lines: seconds of loading.
std::string longLoadingScript()
{
    // Level n runs level n+1 twice, so the leaf s20 is reached 2^20 = 1,048,576 times from the
    // single run of s0.
    std::string subs;
    for (int level = 0; level < 20; ++level)
        subs += "Sub:s" + std::to_string(level) + "\n#0.0 run s" + std::to_string(level + 1) + "\n#0.0 run s" +
                std::to_string(level + 1) + "\nEnd\n";
    // The leaf sets a field on cam, which the Objects section declares, so every expanded line is
    // a valid assignment rather than an early error.
    subs += "Sub:s20\n#0.0 cam.fovy = 60\nEnd\n";
    // The sub-scripts are appended after the Script section's End, and the main script only starts
    // the expansion with "run s0".
    return showScript("", "", "cam = camera ()\n", "#0.0 run s0\n") + subs;
}

// One hostile show: how to build it, and the status, first error line, time and memory its run
// must stay within.
struct HostileCase {
    const char* name;
    // Writes the show's files into the fresh temporary folder before the player starts there.
    std::function<void(const TempDir&)> make;
    // The player's expected exit status: 1 where the script itself cannot be read, 0 where only a
    // resource fails and the show still plays.
    int status;
    std::string firstLine;  // the first line of standard error, without its line end
    int seconds;            // generous bounds for a loaded machine
    // Upper bound on the run's peak memory; it is multiplied by 1024 to compare with the measured
    // kilobytes.
    long megabytes;
};

// Lets googletest print a case by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const HostileCase& c)
{
    return out << c.name;
}

// With no newline, find returns npos and substr keeps the whole text; an empty error output gives
// an empty line.
std::string firstLineOf(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

class HostileShow : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileShow, EndsAsItShouldInBoundedTimeAndMemory)
{
    // Each instantiated case gets a fresh folder, so no case sees another's files.
    const HostileCase& c = GetParam();
    TempDir dir;
    c.make(dir);
    // The timeout is given in milliseconds. The dummy audio driver lets the run go ahead without a
    // sound device.
    const PlayerRun run = runPlayer(dir.path(), c.seconds * 1000, {"SDL_AUDIODRIVER=dummy"});
    // Each check streams the whole error output so a failure shows what the player actually said.
    EXPECT_EQ(run.exitStatus, c.status) << run.err;
    EXPECT_EQ(firstLineOf(run.err), c.firstLine) << run.err;
    // Compared in kilobytes: a 400 MB bound is 409,600 KB.
    EXPECT_LT(run.peakMemoryKb, c.megabytes * 1024) << "peak memory";
}

// Ends the show 0.2 s in, so any show that loads is over almost at once and only loading is
// measured.
const std::string endSoon = "@0.2 end\n";

// Test names come from the cases' names through the last lambda. The two large cases expect the
// music message first, with nothing printed before it about the models or layers.
INSTANTIATE_TEST_SUITE_P(
    Player, HostileShow,
    ::testing::Values(
        HostileCase{"ScriptIsADirectory",
                    [](const TempDir& dir) { std::filesystem::create_directories(dir.path() + "/data/script.txt"); }, 1,
                    "Could not open script file: data/script.txt: not a regular file", 60, 400},
        HostileCase{"ScriptIsAFifo", [](const TempDir& dir) { makeFifo(dir, "data/script.txt"); }, 1,
                    "Could not open script file: data/script.txt: not a regular file", 60, 400},
        HostileCase{"PictureIsAFifo",
                    [](const TempDir& dir) {
                        // A pipe takes the picture's place while the script still names it as an
                        // image resource.
                        makeFifo(dir, "data/pic.png");
                        dir.write("data/script.txt", showScript("", "pic = image data/pic.png\n", "", endSoon));
                    },
                    0, "Unable to load an image: data/pic.png: not a regular file", 60, 400},
        HostileCase{"PictureIsADirectory",
                    [](const TempDir& dir) {
                        // A folder with the picture's name must be refused just as the pipe is,
                        // with the same message.
                        std::filesystem::create_directories(dir.path() + "/data/pic.png");
                        dir.write("data/script.txt", showScript("", "pic = image data/pic.png\n", "", endSoon));
                    },
                    0, "Unable to load an image: data/pic.png: not a regular file", 60, 400},
        HostileCase{"ModelIsAFifo",
                    [](const TempDir& dir) {
                        // The model case expects only the path and reason as its first line, with
                        // no "Unable to" prefix.
                        makeFifo(dir, "data/m.3ds");
                        dir.write("data/script.txt", showScript("", "", "m = 3ds data/m.3ds\n", endSoon));
                    },
                    0, "data/m.3ds: not a regular file", 60, 400},
        HostileCase{"MusicIsAFifo",
                    [](const TempDir& dir) {
                        // The music is named in the header, so the pipe is met before any resource
                        // or object.
                        makeFifo(dir, "data/song.ogg");
                        dir.write("data/script.txt", showScript("music = data/song.ogg\n", "", "", endSoon));
                    },
                    0, "Unable to load music: data/song.ogg: not a regular file", 60, 400},
        HostileCase{"ModelOfThreeHundredLyingMeshes",
                    [](const TempDir& dir) {
                        // About 10 KB on disk whose claims would add up to gigabytes; the case
                        // allows 500 MB.
                        dir.write("data/lies.3ds", manyLyingMeshes());
                        dir.write("data/script.txt", showScript("", "", "m = 3ds data/lies.3ds\n", endSoon));
                    },
                    0, "Unable to play music: Audio device hasn't been opened", 60, 500},
        HostileCase{"ThirtyThousandLayersOnAThousandTracks",
                    [](const TempDir& dir) {
                        // 30,000 layers each on the same 4-pixel buffer, with 1024 tracks declared
                        // in the header.
                        std::string objects;
                        for (int i = 0; i < 30000; ++i)
                            objects += "l" + std::to_string(i) + " = layer pic\n";
                        // This case has the widest bounds, 120 s and 1000 MB, for the sheer count
                        // of objects.
                        dir.write("data/script.txt",
                                  showScript("tracks = 1024\n", "pic = buffer 4\n", objects, endSoon));
                    },
                    0, "Unable to play music: Audio device hasn't been opened", 120, 1000}),
    [](const ::testing::TestParamInfo<HostileCase>& param) { return param.param.name; });

// Quoted script text with control bytes reaches the terminal escaped.
TEST(HostileText, ControlBytesAreEscapedInDiagnostics)
{
    TempDir dir;
    // The explicit length keeps the embedded NUL and the bytes after it, which construction from
    // the bare pointer would cut off at the NUL.
    dir.write("data/script.txt", std::string("Header\nti\x1b[2Jtle\0x = 1\nEnd\n", 28));
    const PlayerRun run = runPlayer(dir.path(), 60000, {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "data/script.txt(2): Undeclared identifier\n   ti\\x1b[2Jtle\\x00x = 1\n");
}

// Every test that walks this array sends each of these four signals to its own fresh player.
const int endingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Every ending signal ends a long load at once with status 1.
TEST(HostileSignals, EndTheLoadPromptlyWithStatusOne)
{
    // A new folder and process per signal, so one signal's outcome cannot affect the next.
    for (int signal : endingSignals) {
        TempDir dir;
        dir.write("data/script.txt", longLoadingScript());
        PlayerProcess player(dir.path(), {"SDL_AUDIODRIVER=dummy"});
        // The banner comes before the script is read; the expansion then
        // takes about a second before it stops at the line limit.
        while (player.running() && player.standardOutput().find("Build time") == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // If the expansion finished first there would be nothing left to interrupt, and the test
        // would prove nothing.
        ASSERT_TRUE(player.running()) << "the load ended too soon to be interrupted";
        player.sendSignal(signal);
        // 3000 ms is far shorter than the full expansion, so exiting in time shows the signal cut
        // the load short.
        ASSERT_TRUE(player.waitForExit(3000)) << "still loading after signal " << signal;
        EXPECT_EQ(player.exitStatus(), 1) << player.standardError();
        // The line limit also ends the load with status 1, so its message must be absent to tell
        // the two endings apart.
        EXPECT_EQ(player.standardError().find("too many lines"), std::string::npos)
            << "the signal ended the load, not the expansion's limit:\n"
            << player.standardError();
    }
}

// A show's music goes into a file through SDL's disk audio driver, which
// writes silence until the music plays. The player starts the music as the
// show starts playing, right before its first frame: once the test tone is
// heard, the show plays.
std::vector<std::string> soundInto(const std::string& rawFile)
{
    // Environment for a player whose audio goes into rawFile through SDL's disk driver.
    return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + rawFile};
}

bool musicHeard(const std::string& rawFile)
{
    // The raw file is read as blocks, each judged silent or not.
    const std::vector<Loudness> blocks = blockLoudness(rawFile);
    // Heard once at least one block is not silent. An empty or missing capture gives no blocks,
    // and 0 < 0 is false.
    return countBlocks(blocks, Loudness::Silent) < static_cast<int>(blocks.size());
}

// During the show they end it as the window's close button does.
TEST(HostileSignals, EndTheShowWithStatusZero)
{
    // The window cases need an X display; without one the test fails at once with a hint.
    XConnection x;
    ASSERT_TRUE(x.open()) << "no X display (run under xvfb-run)";
    for (int signal : endingSignals) {
        TempDir dir;
        ASSERT_TRUE(writeTestTone(dir.path() + "/tone.wav"));
        // "@0 start" with no end keeps the show playing until the signal arrives.
        dir.write("data/script.txt", showScript("music = tone.wav\n", "", "", "@0 start\n"));
        const std::string sound = dir.path() + "/sound.raw";
        PlayerProcess player(dir.path(), soundInto(sound));
        // Also stops waiting if the player exits, so a crash fails quickly instead of after 60 s.
        ASSERT_TRUE(waitUntil([&] { return musicHeard(sound) || !player.running(); }, std::chrono::seconds(60)));
        ASSERT_TRUE(player.running()) << "ended before it played: " << player.standardError();
        player.sendSignal(signal);
        ASSERT_TRUE(player.waitForExit(3000)) << "still playing after signal " << signal;
        // In the window a signal counts as an ordinary close, hence status 0 rather than the 1 a
        // load gets.
        EXPECT_EQ(player.exitStatus(), 0) << player.standardError();
    }
}

// A layer whose ring blur covers the picture 6,000 times over, each copy
// opaque enough (40 / 20,000) to change a pixel: each frame takes tens of
// seconds.
std::string slowFramesScript(const std::string& header)
{
    // The settings of effect, amount, alpha and zoom are what make each frame slow. Without a
    // signal the show would run to 600 s.
    return showScript(header, "pic = buffer 4\n", "slow = layer pic\n",
                      "@0 enable slow\n@0 slow.effect = 2\n@0 slow.effect.amount = 4000\n@0 slow.alpha = 40\n"
                      "@0 slow.zoom = 10000\n@600 end\n");
}

// One signal sent to a running show, in a window or in a capture to out/.
struct SignalCase {
    const char* name;
    std::vector<std::string> arguments;
    // The signal sent once the first frame is under way.
    int signal;
    // True to use the slow-frame script; false uses a plain show that just waits for its end at
    // 600 s.
    bool slowFrames;
    bool window;  // false: a capture, with no display
    // 0 for the window and rehearsal, 1 for captures, which end as interrupted.
    int status;
};

std::ostream& operator<<(std::ostream& out, const SignalCase& c)
{
    return out << c.name;
}

class SignalledShow : public ::testing::TestWithParam<SignalCase> {};

// Whatever a frame costs, the signal is honoured within about a second (5 s
// here, for a loaded machine, while the frame would take far longer) and a
// capture leaves nothing of its output behind.
TEST_P(SignalledShow, EndsPromptlyAndLeavesNothingBehind)
{
    const SignalCase& c = GetParam();
    TempDir dir;
    // Only the window cases get music, since hearing it is how they tell the show has begun.
    const std::string header = c.window ? "music = tone.wav\n" : "";
    if (c.window) {
        ASSERT_TRUE(writeTestTone(dir.path() + "/tone.wav"));
    }
    dir.write("data/script.txt", c.slowFrames ? slowFramesScript(header) : showScript(header, "", "", "@600 end\n"));
    const std::string out = dir.path() + "/out";
    // The capture writes into out/, which is created empty so any leftover output is caught
    // afterwards.
    std::filesystem::create_directories(out);
    const std::string sound = dir.path() + "/sound.raw";
    const std::vector<std::string> environment =
        c.window ? soundInto(sound) : std::vector<std::string>{"SDL_AUDIODRIVER=dummy", "DISPLAY="};
    PlayerProcess player(dir.path(), environment, c.arguments);
    // The first frame is under way once the window's show plays its music,
    // or once the capture has announced its frames.
    const auto begun = [&] {
        // A capture is taken as begun once it prints "vorn: capturing ", which it does before
        // rendering frames.
        return c.window ? musicHeard(sound) : player.standardError().find("vorn: capturing ") != std::string::npos;
    };
    // Waits up to 60 s for the start, or for an early exit that the next line reports.
    ASSERT_TRUE(waitUntil([&] { return begun() || !player.running(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(player.running()) << "ended before the signal: " << player.standardError();
    player.sendSignal(c.signal);
    // 5000 ms is well under one slow frame's tens of seconds, so this checks the frame was
    // abandoned mid-way.
    ASSERT_TRUE(player.waitForExit(5000)) << "still running 5 s after the signal";
    EXPECT_EQ(player.exitStatus(), c.status) << player.standardError();
    // An interrupted capture must remove whatever part of its video or frame files it had written.
    EXPECT_EQ(filesIn(out), std::vector<std::string>{});
    if (!c.window) {
        // The interruption report must be the last line, after at least one earlier line, and name
        // the output under out/ that was not written.
        EXPECT_TRUE(std::regex_search(player.standardError(),
                                      std::regex("\nvorn: capture interrupted: out/[^\n]+ was not written\n$")))
            << player.standardError();
    }
}

// Covers video and PNG-frame captures, a frame pattern with %05d, the window and a rehearsal, each
// with a different signal.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, SignalledShow,
    ::testing::Values(
        SignalCase{"HangUpDuringAVideo", {"--size", "320x240", "--capture", "out/show.mp4"}, SIGHUP, false, false, 1},
        SignalCase{"QuitDuringPngFrames", {"--size", "320x240", "--capture", "out/frames"}, SIGQUIT, false, false, 1},
        SignalCase{"TermDuringASlowFrameOfAVideo",
                   {"--size", "640x480", "--capture", "out/show.mp4"},
                   SIGTERM,
                   true,
                   false,
                   1},
        SignalCase{"HangUpDuringASlowFrameOfPngFrames",
                   {"--size", "640x480", "--capture", "out/frames/%05d.png"},
                   SIGHUP,
                   true,
                   false,
                   1},
        SignalCase{"TermDuringASlowFrameInTheWindow", {}, SIGTERM, true, true, 0},
        SignalCase{"QuitDuringASlowFrameOfARehearsal", {"--rehearse"}, SIGQUIT, true, true, 0}),
    [](const ::testing::TestParamInfo<SignalCase>& param) { return param.param.name; });

// What the web page would pack (tools/stage-show.sh, as tools/web.sh runs
// it) of a show in show/ with other files beside it in private/.
struct PackCase {
    // One staging of a show folder, with the files it should pack and what the packer should say.
    const char* name;
    std::function<void(const TempDir&)> make;
    // Compared as they are with the sorted list filesBelow returns.
    std::vector<std::string> packed;  // relative to the show folder, sorted
    std::string warning;              // the start of a line the packer prints, if any
    // For a failed staging, the only check on output is that the warning appears somewhere in
    // packer.txt.
    bool made = true;                 // false: the packer fails and makes no stage
};

std::ostream& operator<<(std::ostream& out, const PackCase& c)
{
    return out << c.name;
}

// The target is resolved from the link's own folder. "../../private/secret.png" placed at
// show/data/notes.png therefore points at private/secret.png.
void link(const TempDir& dir, const std::string& target, const std::string& name)
{
    std::filesystem::create_directories(std::filesystem::path(dir.path() + "/" + name).parent_path());
    // The link is made as given; the target need not exist.
    std::filesystem::create_symlink(target, dir.path() + "/" + name);
}

std::vector<std::string> filesBelow(const std::string& folder)
{
    std::vector<std::string> names;
    // Every non-folder entry below the folder, links included, is listed by its path relative to
    // that folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            names.push_back(std::filesystem::relative(entry.path(), folder).string());
    // Sorted so the comparison does not depend on the order the filesystem returns entries.
    std::sort(names.begin(), names.end());
    return names;
}

class PackedShow : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackedShow, HoldsExactlyTheFilesTheShowReadsInItsFolder)
{
    const PackCase& c = GetParam();
    TempDir dir;
    // Every case has this private file with a marker content; no staged file may ever contain that
    // marker.
    dir.write("private/secret.png", "not for the page");
    c.make(dir);
    // The packer runs from the temporary folder with the player binary in VORN. Its standard error
    // goes to packer.txt for the checks below.
    const std::string command = "cd '" + dir.path() + "' && VORN='" + std::getenv("VORN_BINARY") + "' sh '" +
                                std::getenv("VORN_SOURCE_DIR") + "/tools/stage-show.sh' show stage 2>packer.txt";
    const int status = std::system(command.c_str());
    if (!c.made) {
        EXPECT_NE(status, 0);
        // A failed staging must leave no stage folder at all, not even a partial one.
        EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"packer.txt", "private", "show"}))
            << "no stage, whole or in part";
        const std::string said = readWholeFile(dir.path() + "/packer.txt");
        EXPECT_NE(said.find(c.warning), std::string::npos) << said;
        return;
    }
    ASSERT_EQ(status, 0) << readWholeFile(dir.path() + "/packer.txt");
    EXPECT_EQ(filesBelow(dir.path() + "/stage"), c.packed);
    // Catches any outside content copied under an inside name, which the name list alone would
    // miss.
    for (const std::string& name : filesBelow(dir.path() + "/stage"))
        EXPECT_NE(readWholeFile(dir.path() + "/stage/" + name), "not for the page") << name;
    const std::string said = readWholeFile(dir.path() + "/packer.txt");
    // An empty expected warning skips the check rather than requiring silence.
    EXPECT_TRUE(c.warning.empty() || said.find(c.warning) != std::string::npos) << said;
}

// The shared tail of the packer's warning, appended to each case's file name.
const std::string outside =
    " is read from outside the show folder: a copy of the show, or its web page, will not have it";

INSTANTIATE_TEST_SUITE_P(
    WebPage, PackedShow,
    ::testing::Values(
        PackCase{"ALinkToAFileOutside",
                 [](const TempDir& dir) {
                     link(dir, "../../private/secret.png", "show/data/notes.png");
                     dir.write("show/data/script.txt", showScript("", "notes = image data/notes.png\n", "", endSoon));
                 },
                 {"data/script.txt"},
                 "data/script.txt:4: warning: data/notes.png" + outside},
        PackCase{"AFolderLinkedFromOutside",
                 [](const TempDir& dir) {
                     link(dir, "../../private", "show/data/more");
                     dir.write("show/data/script.txt", showScript("music = data/more/secret.png\n", "", "", endSoon));
                 },
                 {"data/script.txt"},
                 "data/script.txt:2: warning: data/more/secret.png" + outside},
        PackCase{"ANameThatClimbsOut",
                 [](const TempDir& dir) {
                     dir.write("show/data/script.txt", showScript("", "", "m = 3ds ../private/secret.png\n", endSoon));
                 },
                 {"data/script.txt"},
                 "data/script.txt:6: warning: ../private/secret.png" + outside},
        PackCase{"HiddenAndUnnamedFiles",
                 [](const TempDir& dir) {
                     // Hidden, backup, unused and stray files are not packed. Only files the
                     // script reads are.
                     for (const char* name : {"show/data/.env", "show/data/script.txt~", "show/data/unused.png",
                                              "show/.git/config", "show/notes.txt"})
                         dir.write(name, "not for the page");
                     dir.write("show/data/pic.png", "a picture");
                     // The same picture named twice, once through "./", is packed once.
                     dir.write("show/data/script.txt",
                               showScript("", "pic = image data/pic.png\nagain = image ./data/pic.png\n", "", endSoon));
                 },
                 {"data/pic.png", "data/script.txt"},
                 ""},
        PackCase{"AScriptLinkedFromOutsideMakesNoStage",
                 [](const TempDir& dir) {
                     dir.write("private/script.txt", showScript("", "", "", endSoon));
                     // When the script itself resolves outside the show, the packer refuses the
                     // whole staging.
                     link(dir, "../../private/script.txt", "show/data/script.txt");
                 },
                 {},
                 "vorn: nothing copied: data/script.txt lies outside the show folder\n",
                 false},
        PackCase{"ALinkInsideTheShowIsPackedAsAFile",
                 [](const TempDir& dir) {
                     dir.write("show/pictures/pic.png", "a picture");
                     // A link that stays inside the show is packed under its own name as an
                     // ordinary file.
                     link(dir, "../pictures/pic.png", "show/data/alias.png");
                     dir.write("show/data/script.txt", showScript("", "pic = image data/alias.png\n", "", endSoon));
                 },
                 {"data/alias.png", "data/script.txt"},
                 ""}),
    [](const ::testing::TestParamInfo<PackCase>& param) { return param.param.name; });

// A file swapped back and forth between a picture of the show and a link
// to a file outside it, while the show is staged again and again: a stage
// holds the picture or leaves it out, never the outside file's bytes.
TEST(WebPageStaging, AFileSwappedForALinkWhileStagingIsNeverCopiedFromOutside)
{
    TempDir dir;
    dir.write("private/secret.png", "not for the page");
    dir.write("show/data/logo.png", "a picture");
    dir.write("show/data/script.txt", showScript("", "logo = image data/logo.png\n", "", endSoon));
    const std::string logo = dir.path() + "/show/data/logo.png";
    // Read by the swapper on each turn and cleared to stop it after the last staging.
    std::atomic<bool> swapping{true};
    // Each turn prepares logo.png.next and renames it over logo.png. The name therefore always
    // exists, alternately as a link out and as the picture.
    std::thread swapper([&] {
        for (int n = 0; swapping; ++n) {
            const std::string next = logo + ".next";
            // The old .next is removed first, since create_symlink fails when its name already
            // exists.
            std::filesystem::remove(next);
            if (n % 2 == 0)
                std::filesystem::create_symlink("../../private/secret.png", next);
            else
                dir.write("show/data/logo.png.next", "a picture");
            // rename replaces the old entry in one step, so a staging never finds the name
            // missing.
            std::filesystem::rename(next, logo);
        }
    });
    int copiedPicture = 0;
    // 40 stagings, each into its own stage folder, so results cannot mix between runs.
    for (int run = 0; run < 40; ++run) {
        const std::string stage = "stage" + std::to_string(run);
        const std::string command = "cd '" + dir.path() + "' && VORN='" + std::getenv("VORN_BINARY") + "' sh '" +
                                    std::getenv("VORN_SOURCE_DIR") + "/tools/stage-show.sh' show " + stage +
                                    " 2>/dev/null";
        // A staging that meets the link must still succeed, only leaving the file out.
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string copy = dir.path() + "/" + stage + "/data/logo.png";
        // Leaving the picture out is an allowed outcome.
        if (!std::filesystem::exists(copy))
            continue;
        // Any copy present must be the picture's bytes, never the private file's.
        EXPECT_EQ(readWholeFile(copy), "a picture") << "staging " << run;
        ++copiedPicture;
    }
    // The swapper is stopped and joined before the folder it writes in is removed.
    swapping = false;
    swapper.join();
    // The count is recorded for inspection, not checked, since the swap timing decides it.
    RecordProperty("stagings that held the picture", copiedPicture);
}

// The listing is for other programs: every name reads back exactly.
TEST(WebPageStaging, NamesAreListedSoThatTheyReadBackExactly)
{
    TempDir dir;
    // The name mixes control bytes with ordinary ones. It is split into two literals so the hex
    // escape cannot run on into the letter b.
    const std::string odd =
        "data/a\x1b[2J\xc2\x9b"
        "b.png";
    dir.write(odd, "a picture");
    dir.write("data/back\\slash.png", "a picture");
    dir.write("data/script.txt",
              showScript("music = data/back\\\\slash.png\n", "one = image " + odd + "\n", "", endSoon));
    // --show-files lists the files the show reads on standard output, one per line.
    const PlayerRun run = runPlayer(dir.path(), 60000, {"SDL_AUDIODRIVER=dummy"}, {"--show-files"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // The script comes first, then the music, then the image. The backslash appears as \x5c, so
    // every backslash in the listing starts an escape and each name decodes back exactly.
    EXPECT_EQ(run.out, "data/script.txt\ndata/back\\x5cslash.png\ndata/a\\x1b[2J\\xc2\\x9bb.png\n");
}

// A grey PNG of 8192 x 16384 pixels in about 150 KB: deflated, its rows of
// zeros shrink a thousandfold.
std::string largeBlankPng()
{
    const int width = 8192;
    const int height = 16384;
    // Each row is a zero filter byte and 8192 zero pixels, so the raw image is 16384 × 8193 =
    // 134,234,112 bytes.
    std::string row(width + 1, '\0');  // filter byte, then the pixels
    // A 256 KiB output buffer is room enough for the roughly 150 KB this stream deflates to.
    std::string compressed(256 * 1024, '\0');
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = static_cast<uInt>(compressed.size());
    for (int y = 0; y < height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = static_cast<uInt>(row.size());
        // Rows are fed one by one into the same output buffer. Only the last row flushes and
        // closes the stream.
        deflate(&stream, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
    }
    // total_out gives the compressed length, and the buffer is trimmed to it.
    compressed.resize(stream.total_out);
    deflateEnd(&stream);
    // The compressed data is wrapped as a PNG with an 8192 × 16384 header.
    return testimages::detail::pngFileWithData(testimages::detail::header(width, height, 0), "", compressed);
}

// A request for much memory, and what is said of it before it costs.
struct RequestCase {
    // One large request, and the messages that must name it before any memory is spent.
    const char* name;
    std::function<void(const TempDir&)> make;
    std::vector<std::string> arguments;
    // A non-zero value caps the player's address space in bytes for the run.
    rlim_t addressSpace;  // 0: as the test runs
    int status;
    // Each is a regular expression matched against a whole line; the lines must appear in this
    // order but need not be adjacent.
    std::vector<std::string> lines;    // patterns of whole lines of standard output and error, in order
    std::vector<std::string> written;  // what out/ holds afterwards
    // Compared in kilobytes after multiplying by 1024.
    long megabytes;                    // peak memory
};

std::ostream& operator<<(std::ostream& out, const RequestCase& c)
{
    return out << c.name;
}

class LargeRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(LargeRequest, IsNamedBeforeItCosts)
{
    const RequestCase& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    // Cases that set no address-space cap still run under the sanitizer.
    if (c.addressSpace != 0)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space at start, so no limit on it can hold";
#endif
    TempDir dir;
    // out/ exists before the run so captures can write into it and the checks can list it.
    std::filesystem::create_directories(dir.path() + "/out");
    c.make(dir);
    PlayerRun run;
    {
        // The block ties the limit object's lifetime to this one run, so the cap is meant to apply
        // only to the player started inside it.
        const ResourceLimit limit(RLIMIT_AS, c.addressSpace);
        // An empty DISPLAY makes the --check and capture runs go without a window.
        run = runPlayer(dir.path(), 120000, {"DISPLAY="}, c.arguments);
    }
    EXPECT_EQ(run.exitStatus, c.status) << run.out << run.err;
    // Standard output is read whole before standard error, so patterns match in that combined
    // order.
    std::istringstream said(run.out + run.err);
    size_t matched = 0;
    // Each pattern is tried on the following lines until one matches. FourLargestBuffers thus
    // finds its warnings for a and d and its summary while skipping the three lines between them.
    for (std::string line; matched < c.lines.size() && std::getline(said, line);)
        if (std::regex_match(line, std::regex(c.lines[matched])))
            ++matched;
    // Names the first pattern that found no line.
    EXPECT_EQ(matched, c.lines.size()) << "no line like " << c.lines[std::min(matched, c.lines.size() - 1)] << " in\n"
                                       << run.out << run.err;
    EXPECT_EQ(filesIn(dir.path() + "/out"), c.written);
    EXPECT_LT(run.peakMemoryKb, c.megabytes * 1024) << "peak memory";
}

// The shared middle of the large-texture warning, between the size and the quoted script line.
const std::string largeTexture = " of texture memory, more than 256 MiB for one texture: ";

INSTANTIATE_TEST_SUITE_P(
    CheckAndCapture, LargeRequest,
    ::testing::Values(
        RequestCase{
            "ABufferOneRowHigh",
            [](const TempDir& dir) {
                dir.write("data/script.txt", showScript("", "huge = buffer (16384 1)\n", "", endSoon));
            },
            {"--check"},
            0,
            0,
            {"data/script.txt:4: warning: buffer huge takes 1 GiB" + largeTexture + "huge = buffer \\(16384 1\\)",
             "data/script.txt:4: note: a buffer's texture is square, its side the power of two at or above "
             "the buffer's larger side",
             "0 errors, 2 warnings; .*; the textures take 1 GiB"},
            {},
            400},
        RequestCase{"FourLargestBuffers",
                    [](const TempDir& dir) {
                        dir.write("data/script.txt", showScript("",
                                                                "a = buffer 16384\nb = buffer 16384\nc = buffer 16384\n"
                                                                "d = buffer 16384\n",
                                                                "", endSoon));
                    },
                    {"--check"},
                    0,
                    0,
                    {"data/script.txt:4: warning: buffer a takes 1 GiB" + largeTexture + "a = buffer 16384",
                     "data/script.txt:7: warning: buffer d takes 1 GiB" + largeTexture + "d = buffer 16384",
                     "0 errors, 5 warnings; .*; the textures take 4 GiB"},
                    {},
                    400},
        RequestCase{
            "ASmallPngOfALargePicture",
            [](const TempDir& dir) {
                // The picture's warning gives 512 MiB, half a buffer's 1 GiB, for its 8192 × 16384
                // size.
                dir.write("data/large.png", largeBlankPng());
                dir.write("data/script.txt", showScript("", "large = image data/large.png\n", "", endSoon));
            },
            {"--check"},
            0,
            0,
            {"data/script.txt:4: warning: picture large takes 512 MiB" + largeTexture + "large = image data/large.png",
             "0 errors, 2 warnings; .*; the textures take 512 MiB"},
            {},
            600},
        RequestCase{"FramesLargerThanTheMemoryLeft",
                    [](const TempDir& dir) { dir.write("data/script.txt", showScript("", "", "", endSoon)); },
                    {"--size", "16384x16384", "--capture", "out/frames"},
                    rlim_t{2} << 30,
                    1,
                    {"vorn: a capture of 16384x16384 frames needs 7.5 GB of memory for them, more than the "
                     "[0-9.]+ [GM]B available: give a smaller --size"},
                    {},
                    400},
        RequestCase{"ANewlineInTheOutputName",
                    [](const TempDir& dir) { dir.write("data/script.txt", showScript("", "", "", endSoon)); },
                    {"--size", "64x48", "--fps", "10", "--capture", "out/new\nline"},
                    0,
                    0,
                    {"vorn: capturing 2 frames of 64x48 .*", "vorn: captured 2 frames .* out/new\\\\x0aline: .*"},
                    {"new\nline"},
                    400},
        RequestCase{"MusicFromOutsideTheShowFolder",
                    [](const TempDir& dir) {
                        std::filesystem::create_directories(dir.path() + "/private");
                        ASSERT_TRUE(writeTestTone(dir.path() + "/private/tone.wav"));
                        // The show folder is the last argument, and its music climbs out of it
                        // through "..". The capture still succeeds, with a note on the captured
                        // line.
                        dir.write("show/data/script.txt", showScript("music = ../private/tone.wav\n", "", "", endSoon));
                    },
                    {"--size", "64x48", "--fps", "10", "--capture", "out/show.mp4", "show"},
                    0,
                    0,
                    {"vorn: captured 2 frames .*; the music \\.\\./private/tone\\.wav is read from outside the "
                     "show folder"},
                    {"show.mp4"},
                    400}),
    [](const ::testing::TestParamInfo<RequestCase>& param) { return param.param.name; });

}  // namespace
