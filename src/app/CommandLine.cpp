/*
 * Turns the program's arguments into a CommandLine record and chooses one mode with CLI11.
 * readCommandLine registers the positional SHOW and then each group of options; each group binds
 * its options straight to fields of that mode's record and gives them validators that return an
 * error text, or an empty string to accept. CLI11's needs and excludes reject most wrong
 * combinations, and checkCaptureCombination rejects the rest after parsing. settleMode then sets
 * the mode, copies the shared size and time overrides into that mode's record and makes output
 * paths absolute. Help and version end in Finished, bad usage in Misuse, and anything else in Run.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <regex>
#include <sstream>

#include "app/BuildTime.h"
#include "base/Diagnostics.h"
#include "capture/CaptureTarget.h"
#include "script/ShowTime.h"
#include "starter/Starter.h"
#include "timelinechart/TimelineChart.h"
#include "values/Values.h"

namespace {

// OpenGL 4.5 lets every implementation draw pictures this wide and high.
constexpr int largestPictureSide = 16384;

// A raw string: its first character is the newline after the opening delimiter, so the examples
// start on a line of their own below CLI11's option list.
const char* const helpFooter = R"(
Examples:
  vorn                      play data/script.txt of the working directory
  vorn shows/party          play the show in the folder shows/party
  vorn --size 1920x1080 --fullscreen --start=#12.0 --end=@95 shows/party
  vorn --capture party.mp4 shows/party
                            the show as a video with its music, made without
                            a window
  vorn --capture frames/%05d.png --fps 30 --size 1280x720 --end=#8.0 shows/party
                            its first 8 bars as PNG pictures, 30 a second

Times are written as the script writes them, at the script's tempo:
#bar.beat (#12.0 is the start of bar 12), or @seconds (@30.25). In a shell,
write them after "=" or in quotes: a word that begins with # is a comment.

Checking a show and its models, with no window:
  vorn --check shows/party  every problem of the show, then a summary
  vorn --check --strict .   warnings fail too (exit status 1)
  vorn --show-files .       the files a copy of the show needs, one a line
  vorn --show-files --copy-to release/party shows/party
                            those files copied into a new folder
  vorn --inspect data/ship.3ds
                            meshes, size, materials, texture names and the
                            parameters of a 3ds object of that model
  vorn --values '#6.2' shows/party
                            every object that is on at that time, each of
                            its values and the script line that sets it

Starting a show:
  vorn --new shows/party    a small show that plays at once, in a new folder

Keys in the window:
  Escape                    quit (so does the window's close button)

Rehearsing (--rehearse): the show is read again whenever its script or a
file it names is saved, and holds its last frame at the end.
  vorn -r shows/party --loop '#8.0' '#12.0'   play bars 8 to 12 again and again
  Space                     pause, resume
  Left, Right               one beat back, forward
  Up, Down                  one bar forward, back (so do Page Up, Page Down)
  Shift + any of these      ten times as far
  Home                      back to the start
  R                         read the show again now
  I                         print every value at this time and the line that
                            sets it
  C                         fly the camera the show is drawn through, paused
                            (C again: the next camera, then the show's own)
While flying:
  W, S, A, D, Q, E          forward, back, left, right, down, up
  arrow keys, left drag     turn
  right drag                slide sideways and up or down
  +, -, mouse wheel         zoom in, out (Shift: all of these faster)
  P                         print the camera's keys at this time, to paste
                            into the script
  Escape                    the show's camera back

While capturing:
  Ctrl-C                    stop, and remove what the capture wrote

Drawing the timeline, with no window:
  vorn --timeline party.svg shows/party
                            every track, switch and key against the bars and
                            the music; in a browser, a tooltip names the
                            script line of each
  vorn --timeline drop.png --start=#8.0 --end=#16.0 --size 2400x900 shows/party

Options that go together:
  --check, --show-files, --inspect, --values, --timeline, --capture,
  --rehearse and --new are modes: give one at most (with none, the show
  plays in a window).
  --size, --start, --end    for the window, --rehearse, --capture and
                            --timeline
  --fullscreen              for the window and --rehearse
  --loop                    for --rehearse
  --fps, --quality          for --capture
  --overwrite               for --capture and --timeline
  --strict                  for --check
  --copy-to                 for --show-files
  SHOW                      for every mode but --inspect and --new
)";

// The help's lines are at most this wide; the options' descriptions begin
// in the column where the examples' do.
constexpr size_t helpWidth = 80;
// Both the column handed to the formatter and the margin taken off the width: descriptions wrap at
// 80 - 28 = 52 columns.
constexpr size_t helpColumn = 28;

// The text broken between words into lines of at most `width` columns.
std::string wrapped(const std::string& text, size_t width)
{
    // Empty or all-blank text gives an empty string.
    std::string lines;
    size_t lineLength = 0;
    std::istringstream words(text);
    // Extraction by >> splits on any whitespace, so runs of spaces and newlines in the text
    // collapse into single breaks.
    for (std::string word; words >> word;) {
        if (lineLength > 0) {
            // A word joins the line only if it fits with its separating space. With width 4, "a bb
            // ccc" gives "a", then "a bb" (1 + 1 + 2 = 4), then a newline before "ccc" (4 + 1 + 3
            // = 8), ending as "a bb\nccc".
            const bool fits = lineLength + 1 + word.size() <= width;
            lines += fits ? ' ' : '\n';
            // After a newline the count restarts at 0, and the word's length is added below, so a
            // word longer than the width stands alone on its line, unsplit.
            lineLength = fits ? lineLength + 1 : 0;
        }
        lines += word;
        lineLength += word.size();
    }
    return lines;
}

// Each option once: its name, its value's and what it does, wrapped. Which
// options go together is said once, at the end of the help, in place of
// CLI11's Needs and Excludes after every option.
class HelpFormatter : public CLI::Formatter {
public:
    // Option names are padded to helpColumn, so each description begins in column 28.
    HelpFormatter() { column_width(helpColumn); }

    // Gives the value placeholder shown after an option's name in the help.
    std::string make_option_opts(const CLI::Option* option) const override
    {
        // Flags (type size 0) and SHOW, whose type name is set to empty, show no placeholder.
        if (option->get_type_size() == 0 || option->get_type_name().empty())
            return "";
        std::string value;
        // The type name is repeated once per expected value, at least once: --loop, which expects
        // 2, shows " TIME TIME".
        for (int count = 0; count < std::max(option->get_expected_min(), 1); ++count)
            value += " " + option->get_type_name();
        return value;
    }

    std::string make_option_desc(const CLI::Option* option) const override
    {
        // Only the description is wrapped, to the 52 columns left beside the names.
        return wrapped(option->get_description(), helpWidth - helpColumn);
    }
};

// Reads "WxH", both sides from 1 to the largest picture OpenGL draws;
// returns why the text is no such size, or nothing.
std::string readSize(const std::string& text, int& width, int& height)
{
    // At most six digits a side, so stoi below cannot overflow an int. regex_match needs the whole
    // text to match, so "1920x1080 " or "1920X1080" is rejected here.
    static const std::regex form("([0-9]{1,6})x([0-9]{1,6})");
    std::smatch sides;
    if (!std::regex_match(text, sides, form))
        return "'" + text + "' is not a size written WIDTHxHEIGHT, such as 1920x1080";
    // The sides are written before the range checks, so on a range failure width and height hold
    // the rejected numbers.
    width = std::stoi(sides[1]);
    height = std::stoi(sides[2]);
    // "0x600" matches the form but fails here; "20000x600" passes this and fails the next check.
    if (width < 1 || height < 1)
        return "'" + text + "' has a side of 0";
    if (width > largestPictureSide || height > largestPictureSide)
        return "'" + text + "' is larger than OpenGL draws (" + std::to_string(largestPictureSide) + " a side)";
    return "";
}

// Validator form of readSize for CLI11, which treats an empty string as acceptance; the parsed
// sides are thrown away.
std::string checkSize(const std::string& text)
{
    int width = 0;
    int height = 0;
    return readSize(text, width, height);
}

std::string checkTime(const std::string& text)
{
    // Which texts count as times is decided by isShowTime; the message only names the forms.
    if (isShowTime(text))
        return "";
    return "'" + text + "' is not a time such as #12.0 (bar and beat) or @30.25 (seconds) at or after 0";
}

std::string checkCaptureOutput(const std::string& text)
{
    // Runs the same reader a capture uses, so the command line rejects exactly what
    // readCaptureTarget rejects; only its reason is kept.
    CaptureTarget target;
    std::string why;
    readCaptureTarget(text, target, why);
    return why;
}

std::string checkFps(const std::string& text)
{
    // Three digits at most keeps stoi in range; "0" and "241" match the form but fail the bounds,
    // while "+5" and "60.0" fail the form.
    static const std::regex form("[0-9]{1,3}");
    if (std::regex_match(text, form) && std::stoi(text) >= 1 && std::stoi(text) <= 240)
        return "";
    return "'" + text + "' is not a whole number of frames per second from 1 to 240";
}

std::string checkQuality(const std::string& text)
{
    // Exact, case-sensitive match: "Fast" is rejected.
    if (text == "fast" || text == "small")
        return "";
    return "'" + text +
           "' is not a video quality: fast (the default: encoding leaves the drawing its cores) or "
           "small (a smaller file, made more slowly)";
}

// The size, fullscreen and the show's start and end: the overrides every
// mode that plays the show shares.
void addShowOptions(CLI::App& app, ShowOverrides& show)
{
    // The result of readSize is ignored because CLI11 runs the --size validator before this
    // callback, so only valid text reaches it.
    const auto setSize = [&show](const std::string& text) { readSize(text, show.width, show.height); };
    // Through the callback, the size reaches show.width and show.height only when --size is given;
    // otherwise they keep their prior values.
    app.add_option_function<std::string>("--size", setSize, "Window size, such as 1920x1080 (default: 800x600)")
        ->type_name("WxH")
        ->check(CLI::Validator(checkSize, ""));
    app.add_flag("--fullscreen", show.fullscreen, "Fullscreen, whatever the script says");
    app.add_option("--start", show.startTime, "Start here instead of where the script starts")
        ->type_name("TIME")
        ->check(CLI::Validator(checkTime, ""));
    app.add_option("--end", show.endTime, "End here instead of where the script ends")
        ->type_name("TIME")
        ->check(CLI::Validator(checkTime, ""));
}

// Rehearsal mode, and the range it loops, which means nothing without it.
CLI::Option* addRehearsalOptions(CLI::App& app, RehearsalOptions& rehearsal)
{
    // Bound to no variable; whether it was given is read later through the returned pointer.
    CLI::Option* rehearse = app.add_flag("-r,--rehearse",
                                         "Rehearse: pause, seek and loop with the keys below; read the show again on "
                                         "every save");
    // Indexing [0] and [1] relies on expected(2) below, which makes CLI11 deliver exactly two
    // values.
    const auto setLoop = [&rehearsal](const std::vector<std::string>& range) {
        rehearsal.loopFrom = range[0];
        rehearsal.loopTo = range[1];
    };
    app.add_option_function<std::vector<std::string>>("--loop", setLoop,
                                                      "Rehearsing, play from the first TIME to the second again and "
                                                      "again")
        ->type_name("TIME")
        ->expected(2)
        ->allow_extra_args(false)  // a SHOW after the two times is not a third
        ->check(CLI::Validator(checkTime, ""))
        ->needs(rehearse);
    return rehearse;
}

// Capture mode: OUT, and the frame rate and --overwrite, which mean nothing
// without it.
CLI::Option* addCaptureOptions(CLI::App& app, CaptureOptions& capture)
{
    // The returned pointer lets readCommandLine tell whether a capture was asked for.
    CLI::Option* out =
        app.add_option("--capture", capture.output,
                       "Render without a window into a video (.mp4 .mkv .webm) or PNG frames (a folder, or a "
                       "pattern such as frames/%05d.png)")
            ->type_name("OUT")
            ->check(CLI::Validator(checkCaptureOutput, ""));
    // --fps and --quality do not use needs(out); checkCaptureCombination rejects them without
    // --capture after parsing.
    app.add_option("--fps", capture.fps, "Frames per second of a capture, 1 to 240 (default: 60)")
        ->type_name("N")
        ->check(CLI::Validator(checkFps, ""));
    app.add_option_function<std::string>(
           "--quality",
           [&capture](const std::string& text) {
               // Any text but "small" selects Fast; the validator lets only "fast" and "small"
               // through.
               capture.quality = text == "small" ? EncoderQuality::Small : EncoderQuality::Fast;
           },
           "How a captured video is encoded: fast (default; a larger file) or small (slower, a smaller file)")
        ->type_name("fast|small")
        ->check(CLI::Validator(checkQuality, ""));
    // Stored in the capture record even for --timeline; settleMode copies it into the timeline
    // record.
    app.add_flag("--overwrite", capture.overwrite, "Let a capture or a timeline replace an existing OUT");
    return out;
}

std::string checkTimelineOutput(const std::string& text)
{
    ChartFormat format = ChartFormat::Svg;
    // The format chartFormatOf finds is thrown away; the text is rejected only when no format is
    // found, with chartFormatsText as the reason.
    return chartFormatOf(text, format) ? "" : "'" + text + "': " + chartFormatsText;
}

// Timeline mode: OUT. It draws the span that --start and --end give, at
// --size; it plays nothing, so it has no window and no frame rate.
CLI::Option* addTimelineOptions(CLI::App& app, TimelineOptions& timeline)
{
    CLI::Option* out = app.add_option("--timeline", timeline.output,
                                      "Draw the show's tracks, switches and keys against the bars and the music as "
                                      "a picture (.svg .png .pdf), play nothing")
                           ->type_name("OUT")
                           ->check(CLI::Validator(checkTimelineOutput, ""));
    // CLI11 looks these names up when excludes is called and throws if an option is not yet
    // registered, so this group must be added after the show, rehearsal and capture options. CLI11
    // records an exclusion on both options.
    for (const char* playing : {"--fullscreen", "--rehearse", "--capture"})
        out->excludes(playing);
    return out;
}

// --check, --show-files and --inspect, which play nothing and so take none of the options
// that change how the show plays.
struct CheckingOptions {
    // Options owned by the CLI::App; the pointers stay valid only while that app lives.
    CLI::Option* check;
    CLI::Option* inspect;
    CLI::Option* showFiles;
};

// Returns the three mode options so settleMode can test them after parsing.
CheckingOptions addCheckOptions(CLI::App& app, CheckOptions& check, InspectOptions& inspect)
{
    // Bound to no variable; settleMode reads its count through the returned pointer.
    CLI::Option* checkFlag = app.add_flag("--check", "Check the show: print every problem, play nothing");
    CLI::Option* strict = app.add_flag("--strict", check.strict, "With --check: warnings fail too")->needs(checkFlag);
    CLI::Option* files = app.add_flag("--show-files", check.listFiles,
                                      "Print the files a copy of the show needs, one a line (the check goes to "
                                      "standard error), play nothing");
    // --show-files and --check cannot be given together, although settleMode maps each of them to
    // Mode::Check.
    files->excludes(checkFlag)->excludes(strict);
    app.add_option("--copy-to", check.copyTo, "With --show-files: copy those files into DIR, a new folder")
        ->type_name("DIR")
        ->needs(files);
    // The 3DS model is given here, so --inspect excludes SHOW below.
    CLI::Option* inspectOption =
        app.add_option("--inspect", inspect.model, "Print what a 3DS model holds, play nothing")
            ->type_name("MODEL.3ds");
    inspectOption->excludes(checkFlag)->excludes(strict)->excludes(files)->excludes("SHOW");
    // Every name listed must already be registered, which holds because readCommandLine adds this
    // group after the timeline options.
    for (const char* playing :
         {"--size", "--fullscreen", "--start", "--end", "--rehearse", "--capture", "--timeline"}) {
        checkFlag->excludes(playing);
        files->excludes(playing);
        inspectOption->excludes(playing);
    }
    return {checkFlag, inspectOption, files};
}

// --values TIME: a mode that plays nothing, so it takes none of the options
// that change how the show plays.
CLI::Option* addValuesOptions(CLI::App& app, ValuesOptions& values)
{
    CLI::Option* option =
        app.add_option("--values", values.time,
                       "Print every object that is on at TIME, each value and the script line that sets it; play "
                       "nothing")
            ->type_name("TIME")
            ->check(CLI::Validator(checkTime, ""));
    // Lists every mode registered before it; modes registered later, such as --new, exclude
    // --values themselves.
    for (const char* other : {"--size", "--fullscreen", "--start", "--end", "--rehearse", "--capture", "--timeline",
                              "--check", "--show-files", "--inspect"})
        option->excludes(other);
    return option;
}

// --new DIR: makes a show, so it takes no other option and no SHOW.
CLI::Option* addStarterOptions(CLI::App& app, StarterOptions& starter)
{
    CLI::Option* option =
        app.add_option("--new", starter.directory, "Make a small show to begin from in DIR, a new or empty folder")
            ->type_name("DIR");
    // Excludes SHOW and every other option, so --new may only appear alone with its DIR.
    for (const char* other : {"SHOW", "--size", "--fullscreen", "--start", "--end", "--rehearse", "--capture",
                              "--timeline", "--check", "--show-files", "--inspect", "--values"})
        option->excludes(other);
    return option;
}

// What the capture options need and exclude; the misuse's text, or nothing.
std::string checkCaptureCombination(const CLI::App& app)
{
    // Runs after parsing, on the counts CLI11 recorded. It returns the first misuse in the order
    // checked, so "--fps 30 --quality small" without --capture reports only --fps.
    const bool capturing = app.count("--capture") > 0;
    for (const char* option : {"--fps", "--quality"})
        if (!capturing && app.count(option) > 0)
            return std::string(option) + " is for a capture: give --capture OUT";
    // --overwrite is accepted with either output mode, so it cannot be a single needs();
    // --timeline --overwrite passes.
    if (!capturing && app.count("--timeline") == 0 && app.count("--overwrite") > 0)
        return "--overwrite is for a capture or a timeline: give --capture OUT or --timeline OUT";
    // --size, --start and --end are not checked here, because they also apply to a capture.
    for (const char* option : {"--fullscreen", "--rehearse"})
        if (capturing && app.count(option) > 0)
            return std::string(option) + " is for the window: a capture has none";
    return "";
}

}  // namespace

std::string bannerLine()
{
    // Also the text that --version prints, through set_version_flag in readCommandLine.
    return std::string("Vorn Engine v.0.3 (beta). Build time ") + buildTimestamp() + ".";
}

// The modes whose options were given; the check and inspect options come apart.
struct RequestedModes {
    // Check, show-files and inspect are not flags here; settleMode reads them from the
    // CheckingOptions pointers.
    bool rehearse = false;
    bool capture = false;
    bool timeline = false;
    bool values = false;
    bool starter = false;
};

// The mode the options given ask for, with the options every mode shares
// copied into its record.
void settleMode(CommandLine& commandLine, const RequestedModes& requested, const CheckingOptions& checking)
{
    // The excludes and checkCaptureCombination let at most one of these blocks set the mode, so
    // their order decides nothing; with none of them, the default Play stays.
    if (requested.rehearse) {
        commandLine.mode = Mode::Rehearse;
        // The play overrides are copied only after parsing has filled them.
        commandLine.rehearsal.show = commandLine.play;
    }
    if (requested.capture) {
        commandLine.mode = Mode::Capture;
        commandLine.capture.show = commandLine.play;
        std::error_code error;
        // The error_code forms do not throw; on failure they return an empty path, which leaves
        // path or startFolder empty.
        commandLine.capture.path = std::filesystem::absolute(commandLine.capture.output, error).string();
        commandLine.capture.startFolder = std::filesystem::current_path(error).string();
    }
    if (requested.timeline) {
        TimelineOptions& chart = commandLine.timeline;
        commandLine.mode = Mode::Timeline;
        // --overwrite was parsed into the capture record, which is the only place it is bound.
        chart.overwrite = commandLine.capture.overwrite;
        chart.width = commandLine.play.width;
        chart.height = commandLine.play.height;
        // The chart's span is taken from --start and --end, and its size from --size.
        chart.from = commandLine.play.startTime;
        chart.to = commandLine.play.endTime;
        std::error_code error;
        chart.path = std::filesystem::absolute(chart.output, error).string();
    }
    if (*checking.check || *checking.showFiles)
        commandLine.mode = Mode::Check;
    // Made absolute here, against the directory at parse time; --copy-to needs --show-files, so
    // this only happens in Mode::Check.
    if (!commandLine.check.copyTo.empty()) {
        std::error_code error;
        commandLine.check.copyTo = std::filesystem::absolute(commandLine.check.copyTo, error).string();
    }
    if (*checking.inspect)
        commandLine.mode = Mode::Inspect;
    if (requested.values)
        commandLine.mode = Mode::Values;
    if (requested.starter)
        commandLine.mode = Mode::New;
}

CommandLineOutcome readCommandLine(int argc, char** argv, CommandLine& commandLine)
{
    CLI::App app(
        "Plays a demo show: the script data/script.txt of a show folder, with its\npictures, models and "
        "music.",
        "vorn");
    // Installed before the options are added; it drops each option's Needs and Excludes from the
    // help and wraps its description.
    app.formatter(std::make_shared<HelpFormatter>());
    app.footer(helpFooter);
    // CLI11 reports --version by throwing CallForVersion with the banner as its message, which is
    // caught below.
    app.set_version_flag("--version", bannerLine(), "Print the version and build time, then exit");
    app.add_option("SHOW", commandLine.showDirectory, "Folder that holds data/script.txt (default: the working folder)")
        ->type_name("");
    // Registration order matters: each group's excludes name options from earlier groups, and SHOW
    // must already exist.
    addShowOptions(app, commandLine.play);
    const CLI::Option* rehearse = addRehearsalOptions(app, commandLine.rehearsal);
    const CLI::Option* capture = addCaptureOptions(app, commandLine.capture);
    const CLI::Option* timeline = addTimelineOptions(app, commandLine.timeline);
    const CheckingOptions checking = addCheckOptions(app, commandLine.check, commandLine.inspect);
    const CLI::Option* values = addValuesOptions(app, commandLine.values);
    const CLI::Option* starter = addStarterOptions(app, commandLine.starter);
    try {
        // Validators, needs and excludes all fail inside parse as ParseError, carrying the
        // messages the check functions return.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Help is printed to standard output with the footer, and this is counted as a normal
        // finish rather than misuse.
        std::cout << app.help() << std::flush;
        return CommandLineOutcome::Finished;
    } catch (const CLI::CallForVersion& version) {
        std::cout << version.what() << std::endl;
        return CommandLineOutcome::Finished;
    } catch (const CLI::ParseError& error) {
        // Every parse error becomes one reported line, pointing to --help.
        reportFromProgram(std::string(error.what()) + " (see vorn --help)");
        return CommandLineOutcome::Misuse;
    }
    // Combinations that needs and excludes do not express are checked only once parsing has
    // succeeded.
    const std::string misuse = checkCaptureCombination(app);
    if (!misuse.empty()) {
        reportFromProgram(misuse + " (see vorn --help)");
        return CommandLineOutcome::Misuse;
    }
    RequestedModes requested;
    // Counts through the returned option pointers, so a mode counts as requested whenever its
    // option appeared.
    requested.rehearse = rehearse->count() > 0;
    requested.capture = capture->count() > 0;
    requested.timeline = timeline->count() > 0;
    requested.values = values->count() > 0;
    requested.starter = starter->count() > 0;
    settleMode(commandLine, requested, checking);
    return CommandLineOutcome::Run;
}
