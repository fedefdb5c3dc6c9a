// `vorn --capture`, through the real binary with no display at all.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/HeldStep.h"
#include "support/PlayerProcess.h"
#include "support/WaitUntil.h"
#include "support/ResourceLimit.h"
#include "support/SoundCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace {

namespace fs = std::filesystem;

// This is the limit for every player run and every wait below.
constexpr int timeoutMs = 120000;
// No X server to fall back on: the capture must not need one.
const std::vector<std::string> noDisplay = {"DISPLAY="};
// Before the first frame, what the capture will take; after the last, what it took.
const std::string announcementLine = "vorn: capturing [0-9]+ frames of [0-9]+x[0-9]+ \\([^\n]*\\n";
// This is the whole standard error of a successful capture: the announcement, then the summary.
// regex_match needs the full text, so any extra warning fails the test.
const std::regex summaryLine(announcementLine + "vorn: captured [0-9]+ frames \\([^\n]*\\n");

std::string readFile(const std::string& path)
{
    // A file that is missing or cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a shell command writes on its standard output.
std::string commandOutput(const std::string& command)
{
    std::string output;
    // If popen fails, the output is empty. The command's exit status is not checked, so a failing
    // command yields whatever it printed.
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[65536];
        size_t count = 0;
        while ((count = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
            output.append(chunk, count);
        pclose(pipe);
    }
    return output;
}

std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    // A missing folder gives an empty list. The names are sorted so that comparisons with the
    // expected lists do not depend on directory order.
    if (fs::is_directory(folder))
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The bytes of the files below the folder so far, while the capture
// renames them.
uintmax_t bytesBelow(const std::string& folder)
{
    uintmax_t bytes = 0;
    std::error_code error;
    // Errors are reported through error_code instead of being thrown, because files may be renamed
    // during the walk. A file whose size cannot be read adds nothing, and an error while advancing
    // ends the walk.
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const uintmax_t size = entry->is_regular_file(error) ? entry->file_size(error) : 0;
        if (!error)
            bytes += size;
    }
    return bytes;
}

// A show folder with a picture, a layer turning over a second layer, a
// buffer pass, and the script's header and commands given by each test.
class CaptureShow : public ::testing::Test {
protected:
    // Every test starts with the two pictures and an empty out folder, which the tests compare
    // against exactly.
    void SetUp() override
    {
        fs::create_directories(show.path() + "/data");
        fs::create_directories(out());
        ASSERT_TRUE(testimages::writePng(show.path() + "/data/quads.png", testimages::quadrantPicture(64, 64)));
        ASSERT_TRUE(testimages::writePng(show.path() + "/data/white.png",
                                         testimages::solidPicture(4, 4, {255, 255, 255, 255})));
    }

    void writeScript(const std::string& header, const std::string& commands)
    {
        // The header text goes before tracks and bpm, and the test's commands go after the fixed
        // ones and before End. flash is declared but only appears when a test's commands enable
        // it.
        show.write(
            "data/script.txt",
            "Header\n" + header +
                "tracks = 2\nbpm = 120\nEnd\n"
                "Resources\nquads = image data/quads.png\nwhite = image data/white.png\nsmall = buffer 128\nEnd\n"
                "Objects\nbg = layer quads\ngrab = layer small\nspin = layer small\nflash = layer white\nEnd\n"
                "Script\n@0 track 1 to buffer 128\n@0 enable (1 bg grab)\n@0 grab.renderToBuffer = 1\n"
                "@0 enable spin\n@0 spin.rotate = 0 to 360 in @4\n@0 spin.zoom = 60\n" +
                commands + "End\n");
    }

    // The output folder, which holds only what the captures leave.
    std::string out() const { return show.path() + "/out"; }

    // Adds --size 320x240 unless the arguments already give a size. The extra environment settings
    // are appended after the cleared DISPLAY.
    PlayerRun capture(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {})
    {
        std::vector<std::string> words = arguments;
        if (std::find(words.begin(), words.end(), "--size") == words.end())
            words.insert(words.end(), {"--size", "320x240"});
        std::vector<std::string> settings = noDisplay;
        settings.insert(settings.end(), environment.begin(), environment.end());
        return runPlayer(show.path(), timeoutMs, settings, words);
    }

    TempDir show;
};

struct VideoStreams {
    // A value of -1 marks a field that no line of ffprobe's output set.
    int frames = -1;
    double videoSeconds = -1;
    double audioSeconds = -1;  // -1: no sound
};

VideoStreams probe(const std::string& file)
{
    VideoStreams streams;
    // Each output line describes one stream, and its fields are read in the order type, duration,
    // frame count.
    std::istringstream lines(
        commandOutput("ffprobe -v error -count_frames -show_entries "
                      "stream=codec_type,nb_read_frames,duration -of csv=p=0 '" +
                      file + "'"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string type, duration, frames;
        std::getline(fields, type, ',');
        std::getline(fields, duration, ',');
        std::getline(fields, frames, ',');
        if (type == "video") {
            streams.videoSeconds = std::atof(duration.c_str());
            streams.frames = std::atoi(frames.c_str());
        } else if (type == "audio") {
            streams.audioSeconds = std::atof(duration.c_str());
        }
    }
    return streams;
}

struct LengthCase {
    std::vector<std::string> arguments;
    int frames;
    double seconds;
};

TEST_F(CaptureShow, AVideoHasAFrameForEveryStepOfTheShowAndItsMusic)
{
    ASSERT_TRUE(writeTestTone(show.path() + "/data/tone.ogg"));
    writeScript("music = data/tone.ogg\n", "@2 end\n");
    // At 30 fps the 2-second show gives 60 frames, and @0.5 to @1.5 gives 30. --end=#0.3 at 24 fps
    // gives 36 frames, or 1.5 s. At 7 fps an end at @1.1 gives 8 frames, 7.7 rounded up, so the
    // video lasts 8/7 s.
    const LengthCase cases[] = {
        {{"--fps", "30"}, 60, 2.0},
        {{"--fps", "30", "--start=@0.5", "--end=@1.5"}, 30, 1.0},
        {{"--fps", "24", "--end=#0.3"}, 36, 1.5},
        {{"--fps", "7", "--end=@1.1"}, 8, 8.0 / 7},
    };
    for (const LengthCase& c : cases) {
        const std::string file = out() + "/show.mp4";
        std::vector<std::string> arguments = {"--capture", "out/show.mp4", "--overwrite"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const PlayerRun run = capture(arguments);
        SCOPED_TRACE(c.arguments.back());
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        // Standard error must hold exactly the announcement and the summary.
        EXPECT_TRUE(std::regex_match(run.err, summaryLine)) << run.err;
        const VideoStreams streams = probe(file);
        EXPECT_EQ(streams.frames, c.frames);
        EXPECT_NEAR(streams.videoSeconds, c.seconds, 0.001);
        // The music is checked against the video's length, including the 8/7 s case that runs past
        // the show's end.
        EXPECT_NEAR(streams.audioSeconds, c.seconds, 0.05);
        // --overwrite lets each case replace the previous case's video, and nothing else may
        // appear beside it.
        EXPECT_EQ(entriesOf(out()), std::vector<std::string>{"show.mp4"});
    }
}

TEST_F(CaptureShow, MatroskaAndWebmVideosAndASilentShow)
{
    writeScript("", "@0.5 end\n");
    const struct {
        const char* name;
        const char* quality;
    } cases[] = {{"show.mkv", "fast"}, {"show.webm", "fast"}, {"small.webm", "small"}, {"small.mkv", "small"}};
    for (const auto& [name, quality] : cases) {
        const PlayerRun run = capture({"--capture", std::string("out/") + name, "--fps", "10", "--quality", quality});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        const VideoStreams streams = probe(out() + "/" + name);
        EXPECT_EQ(streams.frames, 5) << name;
        EXPECT_EQ(streams.audioSeconds, -1) << name << " has sound";
    }
}

TEST_F(CaptureShow, TwoCapturesToPngAreByteIdentical)
{
    writeScript("", "@1 end\n");
    // The same frames are captured once into a plain folder name and once through the equivalent
    // %05d.png pattern.
    for (const char* folder : {"out/first", "out/second/%05d.png"}) {
        const PlayerRun run = capture({"--capture", folder, "--fps", "10"});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_TRUE(std::regex_match(run.err, summaryLine)) << run.err;
    }
    const std::vector<std::string> frames = entriesOf(out() + "/first");
    // At 10 fps, @1 gives frames 00000 to 00009.
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_EQ(frames.front(), "00000.png");
    EXPECT_EQ(frames.back(), "00009.png");
    EXPECT_EQ(entriesOf(out() + "/second"), frames);
    for (const std::string& frame : frames)
        EXPECT_EQ(readFile(out() + "/first/" + frame), readFile(out() + "/second/" + frame)) << frame;
    // Frame 5 is half a second in, so the turning layer must have moved since frame 0.
    EXPECT_NE(readFile(out() + "/first/00000.png"), readFile(out() + "/first/00005.png")) << "the layer turns";
}

TEST_F(CaptureShow, OverwriteReplacesOnlyWhatTheCaptureWouldWrite)
{
    // At 10 fps, @0.3 gives three frames, shot-00 to shot-02 under %02d.
    writeScript("", "@0.3 end\n");
    show.write("out/video.mp4", "old");
    show.write("out/frames/shot-00.png", "old");
    show.write("out/frames/shot-99.png", "old");
    show.write("out/frames/notes.txt", "keep");
    show.write("out/frames/sub/notes.txt", "keep");
    // The overwrite must remove every old frame that matches the pattern, including shot-99, which
    // this run does not write. It must keep the other files, the subfolder, this link, the
    // folder's 0750 mode and the link to the folder.
    fs::create_symlink("shot-00.png", out() + "/frames/latest.png");
    fs::permissions(out() + "/frames", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    fs::create_directory_symlink("frames", out() + "/linked");
    ASSERT_EQ(capture({"--capture", "out/video.mp4", "--fps", "10", "--overwrite"}).exitStatus, 0);
    EXPECT_NE(readFile(out() + "/video.mp4"), "old");
    // Capturing through the linked folder must write into frames and leave linked as a link.
    for (const char* target : {"out/frames/shot-%02d.png", "out/linked/shot-%02d.png"}) {
        SCOPED_TRACE(target);
        ASSERT_EQ(capture({"--capture", target, "--fps", "10", "--overwrite"}).exitStatus, 0);
        EXPECT_EQ(entriesOf(out() + "/frames"), (std::vector<std::string>{"latest.png", "notes.txt", "shot-00.png",
                                                                          "shot-01.png", "shot-02.png", "sub"}));
        EXPECT_NE(readFile(out() + "/frames/shot-00.png"), "old");
        EXPECT_EQ(readFile(out() + "/frames/notes.txt"), "keep");
        EXPECT_EQ(readFile(out() + "/frames/sub/notes.txt"), "keep");
        EXPECT_TRUE(fs::is_symlink(out() + "/frames/latest.png"));
        EXPECT_EQ(fs::status(out() + "/frames").permissions(), fs::perms(0750));
        EXPECT_TRUE(fs::is_symlink(out() + "/linked"));
        EXPECT_EQ(entriesOf(out()), (std::vector<std::string>{"frames", "linked", "video.mp4"}));
    }
}

// The entries of a folder, a hidden folder of the capture's named by its prefix.
std::vector<std::string> entriesShown(const std::string& folder)
{
    // The hidden folder's suffix varies from run to run, so it is replaced by a fixed pattern
    // before comparing with the expected lists.
    std::vector<std::string> names = entriesOf(folder);
    for (std::string& name : names)
        if (name.rfind(".partial-capture-", 0) == 0)
            name = ".partial-capture-*";
    return names;
}

// Where a signal finds a capture putting three new frames in place of the
// folder out/frames, and what it leaves there.
struct SwapCase {
    const char* name;
    const char* step;  // where the capture is held when the signal comes
    bool goesOn;       // the capture goes on after the signal; else it is held until a forced end
    bool replacing;    // out/frames holds twenty frames of an earlier capture, a file and a folder
    // This is the player's expected exit status.
    int status;
    std::string line;                 // the last line of standard error, a regular expression
    std::vector<std::string> frames;  // what out/frames holds then
    std::vector<std::string> out;     // what out holds
    std::vector<std::string> hidden;  // what a hidden folder there holds
};

TEST_F(CaptureShow, AnInterruptAsTheFramesArePutInPlaceLeavesTheOldOrTheNewWhole)
{
    writeScript("", "@0.3 end\n");
    std::vector<std::string> oldFrames;
    for (int frame = 0; frame < 20; ++frame)
        oldFrames.push_back((frame < 10 ? "0000" : "000") + std::to_string(frame) + ".png");
    std::vector<std::string> old = oldFrames;
    old.insert(old.end(), {"notes.txt", "sub"});
    const std::vector<std::string> fresh = {"00000.png", "00001.png", "00002.png", "notes.txt", "sub"};
    const std::vector<std::string> freshButSub = {"00000.png", "00001.png", "00002.png", "notes.txt"};
    // These are the two final lines an interrupt can leave. The first says the old folder is
    // untouched; the second says the new frames are all in place.
    const std::string oldKept = "vorn: capture interrupted: out/frames was not written: it holds what it held before";
    const std::string freshWhole = "vorn: capture interrupted: out/frames holds all 3 new frames";
    // Held before the swap, the old folder stays. Held before moving back what is no frame, the
    // new frames stand but sub waits in a hidden folder named on the last line. Held while the old
    // frames are removed, the new frames are whole, and a capture that goes on ends with status 0.
    const SwapCase cases[] = {
        {"BeforeTheSwap", "capture-swap", false, true, 1, oldKept, old, {"frames"}, {}},
        {"BeforeTheSwapGoingOn", "capture-swap", true, true, 1, oldKept, old, {"frames"}, {}},
        {"BeforeMovingBackWhatIsNoFrame",
         "capture-move",
         false,
         true,
         1,
         freshWhole + "; /.*/out/\\.partial-capture-[^/ ]+ holds what out/frames held before and was not moved back "
                      "into it",
         freshButSub,
         {".partial-capture-*", "frames"},
         {"sub"}},
        {"WhileTheOldFramesAreRemoved", "capture-remove", false, true, 1, freshWhole, fresh, {"frames"}, {}},
        {"WhileTheOldFramesAreRemovedGoingOn",
         "capture-remove",
         true,
         true,
         0,
         "vorn: captured 3 frames .*",
         fresh,
         {"frames"},
         {}},
        {"BeforeANewFolderTakesItsName",
         "capture-swap",
         false,
         false,
         1,
         "vorn: capture interrupted: out/frames was not written",
         {},
         {},
         {}},
    };
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty out folder, so leftovers from one case cannot meet the
        // next.
        fs::remove_all(out());
        fs::create_directories(out());
        if (c.replacing) {
            for (const std::string& frame : oldFrames)
                show.write("out/frames/" + frame, "old");
            show.write("out/frames/notes.txt", "keep");
            show.write("out/frames/sub/notes.txt", "keep");
        }
        // The player starts with held's environment, and the signal is sent only after held
        // reports the player waiting at that step.
        HeldStep held(c.step);
        PlayerProcess player(show.path(), {"DISPLAY=", held.environment()},
                             {"--size", "64x48", "--fps", "10", "--capture", "out/frames", "--overwrite"});
        ASSERT_TRUE(held.waitUntilHeld(player, timeoutMs)) << player.standardError();
        player.sendSignal(SIGTERM);
        if (c.goesOn) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
            // The step is released only once the signal no longer shows as pending, or the timeout
            // passes, so the player has taken the signal while it was held.
            while (player.signalPending() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            held.release();
        }
        ASSERT_TRUE(player.waitForExit(timeoutMs));
        const std::string err = player.standardError();
        EXPECT_EQ(player.exitStatus(), c.status) << err;
        // The expected line must be the last line of standard error: it follows the start or a
        // line end and is followed only by the final newline.
        EXPECT_TRUE(std::regex_search(err, std::regex("(^|\n)" + c.line + "\n$"))) << err;
        EXPECT_EQ(entriesShown(out()), c.out);
        if (!c.frames.empty()) {
            EXPECT_EQ(readFile(out() + "/frames/notes.txt"), "keep");
            // Old frames contain the text old, while new ones begin with the PNG signature.
            EXPECT_EQ(readFile(out() + "/frames/00000.png").substr(0, 4), c.frames == old ? "old" : "\x89PNG");
        }
        // Every entry of out other than frames is the hidden folder, whose contents are compared
        // with hidden.
        for (const std::string& name : entriesOf(out()))
            EXPECT_EQ(entriesOf(out() + "/" + name), name == "frames" ? c.frames : c.hidden) << name;
    }
}

// A folder that cannot give way to a new one whole is refused before
// anything is drawn.
TEST_F(CaptureShow, AFolderThatCannotBeReplacedWholeIsRefused)
{
    writeScript("", "@1 end\n");
    const std::string elsewhere = show.path() + "/elsewhere";
    // fs::relative turns each path into one under the show folder for write. The test later checks
    // that these files are left exactly as they are.
    for (const std::string& folder : {show.path(), elsewhere})
        for (const char* name : {"/stdout.txt", "/stderr.txt"})
            show.write(fs::relative(folder + name, show.path()), "");
    const std::string refused = " cannot take the frames: a capture replaces their folder whole, and ";
    const std::string advice = "; give a folder of their own, such as frames/%05d.png\n";
    const struct {
        const char* name;
        std::string workDir;
        std::vector<std::string> arguments;
        std::string err;  // a regular expression
    } cases[] = {
        {"the show's folder", show.path(), {"--capture", "%05d.png"}, "vorn: /.*/" + refused + "the show is in it"},
        {"the folder vorn starts in",
         elsewhere,
         {"--capture", "%05d.png", ".."},
         "vorn: /.*/elsewhere/" + refused + "vorn was started in it"},
        {"a mount point",
         show.path(),
         {"--capture", "/proc/%05d.png"},
         "vorn: /proc/" + refused + "it is a mount point"},
    };
    for (const auto& c : cases) {
        // --overwrite is given, so the refusal can only come from the folder itself and not from
        // frames already in it.
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--size", "64x48", "--overwrite"});
        // Each case runs from its own workDir. In the elsewhere case, .. names the show folder, so
        // the start folder differs from the show's.
        const PlayerRun run = runPlayer(c.workDir, timeoutMs, noDisplay, arguments);
        EXPECT_EQ(run.exitStatus, 1) << c.name;
        EXPECT_TRUE(std::regex_match(run.err, std::regex(c.err + advice))) << c.name << ": " << run.err;
        EXPECT_EQ(entriesOf(show.path()),
                  (std::vector<std::string>{"data", "elsewhere", "out", "stderr.txt", "stdout.txt"}))
            << c.name;
        EXPECT_EQ(entriesOf(elsewhere), (std::vector<std::string>{"stderr.txt", "stdout.txt"})) << c.name;
    }
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    int status;
    const char* line;  // a regular expression for the one line of standard error
};

TEST_F(CaptureShow, BadInputGetsOneLineAndLeavesNothingBehind)
{
    // The precious files and the plain file out/file must come through every refusal untouched.
    writeScript("", "@1 end\n");
    show.write("out/taken.mp4", "precious");
    show.write("out/shots/00003.png", "precious");
    show.write("out/file", "");
    // In these cases, status 2 goes with options that cannot be read as given, and status 1 goes
    // with refusals about files, sizes, the encoder or the show's span. PATH=/nonexistent leaves
    // ffmpeg impossible to find.
    const RefusalCase cases[] = {
        {"existing video",
         {"--capture", "out/taken.mp4"},
         {},
         1,
         "vorn: /.*/out/taken.mp4 exists already: give --overwrite to replace it"},
        {"existing frames",
         {"--capture", "out/shots"},
         {},
         1,
         "vorn: /.*/out/shots holds frames already \\(such as 00003.png\\): give --overwrite to replace them"},
        {"missing folder",
         {"--capture", "out/missing/show.mp4"},
         {},
         1,
         "vorn: /.*/out/missing: No such file or directory"},
        {"file for a folder", {"--capture", "out/file/show.mp4"}, {}, 1, "vorn: /.*/out/file: Not a directory"},
        {"unknown extension",
         {"--capture", "out/show.avi"},
         {},
         2,
         "vorn: --capture: 'out/show.avi' has an unknown extension: .*"},
        {"one picture", {"--capture", "out/show.png"}, {}, 2, "vorn: --capture: 'out/show.png' is one picture: .*"},
        {"no frames per second",
         {"--capture", "out/show.mp4", "--fps", "0"},
         {},
         2,
         "vorn: --fps: '0' is not a whole number of frames per second from 1 to 240 \\(see vorn --help\\)"},
        {"too many frames per second", {"--capture", "out/show.mp4", "--fps", "241"}, {}, 2, "vorn: --fps: .*"},
        {"frames per second without a capture",
         {"--fps", "30"},
         {},
         2,
         "vorn: --fps is for a capture: give --capture OUT \\(see vorn --help\\)"},
        {"unknown quality", {"--capture", "out/show.mp4", "--quality", "best"}, {}, 2, "vorn: --quality: 'best' .*"},
        {"quality without a capture",
         {"--quality", "small"},
         {},
         2,
         "vorn: --quality is for a capture: give --capture OUT \\(see vorn --help\\)"},
        {"odd size",
         {"--capture", "out/show.mp4", "--size", "321x240"},
         {},
         1,
         "vorn: a video's width and height must be even, not 321x240"},
        {"larger than the encoder takes",
         {"--capture", "out/show.mp4", "--size", "16384x16384"},
         {},
         1,
         "vorn: a video frame of 16384x16384 is larger than ffmpeg encodes \\(about 268 million pixels, such as "
         "16384x16000\\): give --size a smaller size, or capture PNG frames"},
        {"no encoder",
         {"--capture", "out/show.mp4"},
         {"PATH=/nonexistent"},
         1,
         "vorn: cannot make a video without the program ffmpeg \\(Debian package ffmpeg\\); PNG frames need no "
         "encoder"},
        {"end before start",
         {"--capture", "out/show.mp4", "--start=@2"},
         {},
         1,
         "vorn: nothing to capture: the show's end \\(@1\\) is not after its start \\(@2\\)"},
    };
    for (const RefusalCase& c : cases) {
        const PlayerRun run = capture(c.arguments, c.environment);
        EXPECT_EQ(run.exitStatus, c.status) << c.name << ": " << run.err;
        // Standard error must be exactly this one line followed by a newline.
        EXPECT_TRUE(std::regex_match(run.err, std::regex(std::string(c.line) + "\n"))) << c.name << ": " << run.err;
        // No refusal may add anything to out, not even an empty file or folder.
        EXPECT_EQ(entriesOf(out()), (std::vector<std::string>{"file", "shots", "taken.mp4"})) << c.name;
        EXPECT_EQ(entriesOf(out() + "/shots"), std::vector<std::string>{"00003.png"}) << c.name;
    }
    EXPECT_EQ(readFile(out() + "/taken.mp4"), "precious");
}

TEST_F(CaptureShow, AShowThatCannotBeCapturedSaysWhyAsThePlayerDoes)
{
    const struct {
        const char* name;
        const char* commands;
        const char* errors;
    } cases[] = {
        {"broken script", "@0 spin.alfa = 1\n@1 end\n",
         "Undeclared parameter 'alfa' for object spin\ndata/script.txt\\(23\\): Script error\n   @0 spin.alfa = 1\n"},
        {"no end", "", "vorn: cannot capture a show without an end: give --end, or an end command in the script\n"},
    };
    // A video target and a frames target must fail in the same way, and both must leave out empty.
    for (const auto& c : cases) {
        writeScript("", c.commands);
        for (const char* target : {"out/show.mp4", "out/frames"}) {
            const PlayerRun run = capture({"--capture", target});
            EXPECT_EQ(run.exitStatus, 1) << c.name;
            EXPECT_TRUE(std::regex_match(run.err, std::regex(c.errors))) << c.name << ": " << run.err;
            EXPECT_TRUE(entriesOf(out()).empty()) << c.name << " " << target;
        }
    }
}

// The player's line for music it refuses, and a silent video.
TEST_F(CaptureShow, MusicThePlayerRefusesGivesASilentVideo)
{
    // The music is missing, is not Ogg Vorbis, or is a folder. Each must give the player's own
    // refusal line while the capture still makes a silent video.
    show.write("data/bad.ogg", "not music at all\n");
    fs::create_directories(show.path() + "/data/folder.ogg");
    const struct {
        const char* music;
        const char* line;
    } cases[] = {
        {"data/missing.ogg", "Unable to load music: Couldn't open 'data/missing.ogg'\n"},
        {"data/bad.ogg", "Unable to load music: Not an Ogg Vorbis audio stream\n"},
        {"data/folder.ogg", "Unable to load music: data/folder.ogg: not a regular file\n"},
    };
    for (const auto& c : cases) {
        writeScript(std::string("music = ") + c.music + "\n", "@0.5 end\n");
        const PlayerRun run = capture({"--capture", "out/show.mp4", "--fps", "10", "--overwrite"});
        ASSERT_EQ(run.exitStatus, 0) << c.music << ": " << run.err;
        // The refusal must be the very first line, and the rest must be exactly the announcement
        // and the summary.
        EXPECT_EQ(run.err.find(c.line), 0u) << run.err;
        EXPECT_TRUE(std::regex_match(run.err.substr(std::string(c.line).size()), summaryLine)) << run.err;
        const VideoStreams streams = probe(out() + "/show.mp4");
        EXPECT_EQ(streams.frames, 5) << c.music;
        EXPECT_EQ(streams.audioSeconds, -1) << c.music << " is heard";
    }
}

// A full disk, as a limit on the size of every file the captures started
// meanwhile write: one line, and nothing left of the output.
TEST_F(CaptureShow, AFullDiskGetsOneLineAndLeavesNothingBehind)
{
    // Noise behind everything: each frame is larger than a buffer of the
    // C library, so that the first failed write is the encoder's own.
    testimages::Picture noise = testimages::solidPicture(256, 256, {0, 0, 0, 255});
    // A fixed seed and a linear congruential step give the same noise on every run. Unsigned
    // arithmetic wraps modulo 2^32.
    uint32_t seed = 1;
    for (testimages::Pixel& pixel : noise.pixels) {
        seed = seed * 1664525u + 1013904223u;
        // The top three bytes of each new state become red, green and blue.
        pixel = {static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16), static_cast<uint8_t>(seed >> 8),
                 255};
    }
    ASSERT_TRUE(testimages::writePng(show.path() + "/data/quads.png", noise));
    writeScript("", "@2 end\n");
    const struct {
        const char* target;
        const char* line;
    } cases[] = {
        {"out/frames", "vorn: /.*/out/frames/[0-9]{5}.png: File too large\n"},
        {"out/show.mp4", "vorn: ffmpeg could not make /.*/out/show.mp4: .*File too large\n"},
    };
    for (const auto& c : cases) {
        PlayerRun run;
        {
            // The player started inside this block inherits the 16384-byte limit on the size of
            // any file it writes.
            const ResourceLimit limit(RLIMIT_FSIZE, 16384);
            run = capture({"--capture", c.target, "--fps", "30"});
        }
        EXPECT_EQ(run.exitStatus, 1) << c.target;
        // The announcement must come first, and the failure line names the file that hit the
        // limit.
        EXPECT_TRUE(std::regex_match(run.err, std::regex(announcementLine + c.line))) << c.target << ": " << run.err;
        // Whatever was written before the failure must be gone.
        EXPECT_TRUE(entriesOf(out()).empty()) << c.target;
    }
}

// The start of every run of samples louder than half the loudest, after
// at least 100 ms below it, in seconds.
std::vector<double> clickTimes(const std::string& samples, int rate)
{
    std::vector<int> levels;
    // Samples are 16-bit little-endian, low byte first. An odd trailing byte is ignored.
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        const auto sample =
            static_cast<int16_t>(static_cast<uint8_t>(samples[i]) | static_cast<uint8_t>(samples[i + 1]) << 8);
        levels.push_back(std::abs(static_cast<int>(sample)));
    }
    const int loudest = levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end());
    std::vector<double> times;
    // quiet starts at one second's worth of samples, so a click at the very start counts. Any loud
    // sample resets it to 0, so a click made of many loud samples counts once. rate / 10 is 4410
    // samples, or 100 ms, at 44.1 kHz.
    int quiet = rate;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] > loudest / 2 && quiet >= rate / 10)
            times.push_back(static_cast<double>(i) / rate);
        quiet = levels[i] > loudest / 2 ? 0 : quiet + 1;
    }
    return times;
}

// The times of the frames that turn bright after a dark one, in seconds.
std::vector<double> flashTimes(const std::string& greyFrames, int frameBytes, int fps)
{
    std::vector<double> times;
    bool wasBright = false;
    // Only whole frames of frameBytes grey bytes are read, and a trailing partial frame is
    // ignored.
    for (size_t frame = 0; (frame + 1) * frameBytes <= greyFrames.size(); ++frame) {
        long sum = 0;
        for (int i = 0; i < frameBytes; ++i)
            sum += static_cast<uint8_t>(greyFrames[frame * frameBytes + i]);
        // A mean above 128 counts as bright, and frame n is at n / fps seconds.
        const bool bright = sum / frameBytes > 128;
        if (bright && !wasBright)
            times.push_back(static_cast<double>(frame) / fps);
        wasBright = bright;
    }
    return times;
}

// A white flash on every beat of music that clicks on every beat, from a
// start 1.2 seconds into both (not a whole number of beats, so that music
// that does not start there is heard off the beat): in the video every
// click lies within one frame of its flash.
TEST_F(CaptureShow, PictureAndSoundStayInSync)
{
    const std::string music = show.path() + "/data/clicks.ogg";
    // 20 ms clicks every half second, the first at 0.25 s.
    ASSERT_EQ(
        std::system(
            ("sox -n -r 44100 -c 2 '" + music + "' synth 0.02 square 1000 vol 0.5 pad 0.25 0.23 repeat 19").c_str()),
        0);
    // Both picture and music begin 1.2 s in. The show's beats therefore fall at 1.25 - 1.2 = 0.05
    // s and then every 0.5 s in the video.
    std::string commands = "@1.2 start\n";
    for (int beat = 0; beat < 16; ++beat) {
        // There are 16 flashes of 100 ms each, from 1.25 s to 8.75 s. These are exactly the clicks
        // between the start at 1.2 and the end at 9.2.
        const int ms = 1250 + 500 * beat;
        commands += "@" + std::to_string(ms / 1000.0) + " enable flash\n@" + std::to_string((ms + 100) / 1000.0) +
                    " disable flash\n";
    }
    writeScript("music = data/clicks.ogg\n", commands + "@9.2 end\n");
    const int fps = 30;
    const PlayerRun run = capture({"--capture", "out/sync.mp4", "--fps", std::to_string(fps)});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string video = out() + "/sync.mp4";
    const std::vector<double> flashes = flashTimes(
        commandOutput("ffmpeg -v error -i '" + video + "' -vf scale=16:12,format=gray -f rawvideo -"), 16 * 12, fps);
    const std::vector<double> clicks =
        clickTimes(commandOutput("ffmpeg -v error -i '" + video + "' -ac 1 -ar 44100 -f s16le -"), 44100);
    ASSERT_EQ(flashes.size(), 16u);
    ASSERT_EQ(clicks.size(), flashes.size());
    for (size_t beat = 0; beat < flashes.size(); ++beat) {
        // The first frame at or after the beat shows the flash.
        const double beatTime = 0.05 + 0.5 * static_cast<double>(beat);
        EXPECT_GE(flashes[beat], beatTime - 1e-9) << "beat " << beat;
        // Beat 0 is at 0.05 s. The first frame at or after it is frame 2, at 0.0667 s, which lies
        // below 0.05 + 1/30.
        EXPECT_LT(flashes[beat], beatTime + 1.0 / fps) << "beat " << beat;
        EXPECT_NEAR(clicks[beat], flashes[beat], 1.0 / fps) << "beat " << beat;
    }
}

// A white layer widens from zoom 20 to 100 in a second (the view is 200
// units across, 320 pixels here); half a second in, its left edge stands
// where the ramp's value at u = 1/2 puts it.
TEST_F(CaptureShow, ACurvedRampPutsTheLayerWhereTheCurveSays)
{
    const struct {
        const char* curve;
        int leftEdge;
    } cases[] = {
        {"", 64},                          // straight: zoom 60
        {" using bezier (20 20)", 112},    // eases in: 20 + 80 / 8 = 30
        {" using catmull (-60 100)", 56},  // controls 46.67 and 86.67: 65
    };
    // The left edge lies at 160 - 1.6 × zoom pixels, since the view's 200 units fill 320 pixels.
    // Zoom 60 gives 64, zoom 30 gives 112, and zoom 65 gives 56.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.curve);
        show.write("data/script.txt", std::string("Header\nEnd\nResources\nwhite = image data/white.png\nEnd\n"
                                                  "Objects\nbox = layer white\nEnd\nScript\n@0 enable box\n"
                                                  "@0 box.zoom = 20 to 100 in @1") +
                                          c.curve + "\n@1 end\nEnd\n");
        // At 4 fps, frame 00002 is drawn at 0.5 s, the middle of the ramp.
        const PlayerRun run = capture({"--capture", "out/frames", "--fps", "4", "--overwrite"});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        // crop=320:1:0:120 takes row 120, the middle of the 240 rows.
        const std::string middleRow = commandOutput("ffmpeg -v error -i '" + out() +
                                                    "/frames/00002.png' -vf crop=320:1:0:120,format=gray "
                                                    "-f rawvideo -");
        ASSERT_EQ(middleRow.size(), 320u);
        int leftEdge = 0;
        // The first pixel from the left with a grey value of 128 or more is taken as the layer's
        // edge.
        while (leftEdge < 320 && static_cast<uint8_t>(middleRow[leftEdge]) < 128)
            ++leftEdge;
        EXPECT_NEAR(leftEdge, c.leftEdge, 1);
    }
}

// Ctrl-C while ffmpeg encodes, and while PNG frames are written.
TEST_F(CaptureShow, AnInterruptedCaptureRemovesWhatItWrote)
{
    // With an end at @600 the show is long enough that the capture is still running when the
    // signal arrives.
    writeScript("", "@600 end\n");
    for (const char* target : {"out/show.mp4", "out/frames/%05d.png"}) {
        PlayerProcess player(show.path(), noDisplay, {"--size", "320x240", "--capture", target});
        // Frames are being written once the output holds bytes: ffmpeg writes
        // when it has frames to encode, the PNG frames are written one by one.
        ASSERT_TRUE(waitUntil([&] { return bytesBelow(out()) > 0 || !player.running(); }, std::chrono::milliseconds(timeoutMs))) << target;
        ASSERT_TRUE(player.running()) << target << ": " << player.standardError();
        player.sendSignal(SIGINT);
        ASSERT_TRUE(player.waitForExit(timeoutMs)) << target;
        EXPECT_EQ(player.exitStatus(), 1) << target;
        EXPECT_TRUE(std::regex_search(player.standardError(),
                                      std::regex("vorn: capture interrupted: out/[^ ]+ was not written\n$")))
            << player.standardError();
        // Both the partial video and the frames folder the capture made must be gone.
        EXPECT_TRUE(entriesOf(out()).empty()) << target << ": " << entriesOf(out()).front();
    }
}

// On a terminal the progress is a bar rewritten in place, ended before the summary.
TEST_F(CaptureShow, OnATerminalProgressIsABarRewrittenInPlace)
{
    writeScript("", "@2 end\n");
    // script runs the player on a pseudo-terminal. The redirection sends the player's standard
    // error to the terminal and discards its standard output. VORN_BINARY must be set.
    const std::string command = "cd '" + show.path() + "' && DISPLAY= script -qec \"'" + std::getenv("VORN_BINARY") +
                                "' --size 320x240 --fps 30 --capture out/show.mp4 2>&1 >/dev/null\" /dev/null";
    const std::string shown = commandOutput(command);
    // The bar's last rewrite starts with a carriage return and reaches frame 60 of 60, the 2 s at
    // 30 fps. Its line end may arrive from the terminal as a carriage return and line feed, just
    // before the summary.
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\\[#+\\] frame 60 of 60, 100%, [0-9.]+ frames/s, 0:00 left "
                                                    "*\r?\nvorn: captured 60 frames")))
        << shown;
}

}  // namespace
