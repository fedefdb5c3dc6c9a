/*
 * Checks how the script reader handles single lines of the Header, Resources and Objects blocks,
 * then a few whole-block behaviours. `expectLines` drives the table tests. A builder such as
 * `headerScript` places each case's line at a fixed line of a minimal script, and `parseScript`
 * reads it through the needed number of blocks. The test then compares the host calls, the success
 * flag and the located error text. The other tests check four things directly: the tempo a
 * `ScriptParser` holds after the header, how an unknown switch is reported, that declarations made
 * before a failing line survive, and that object argument texts stay valid after `createObject`
 * returns.
 */
#include <gtest/gtest.h>

#include "ParserHarness.h"

namespace {

using Calls = std::vector<std::string>;

struct LineCase {
    std::string line;
    Calls calls;
    std::string error;  // located message, empty when the line is accepted
};

// Reads each case's line as line `lineNumber` of the script `scriptOf` makes,
// through the first `blocks` blocks; `before` are the calls of earlier lines.
void expectLines(const std::vector<LineCase>& cases, std::string (*scriptOf)(const std::string&), int blocks,
                 int lineNumber, const Calls& before = {})
{
    for (const LineCase& c : cases) {
        const Parsed parsed = parseScript(scriptOf(c.line), blocks);
        Calls expected = before;
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(parsed.calls, expected) << c.line;
        // A case must succeed exactly when its error text is empty, so every row fixes both
        // outcomes at once.
        EXPECT_EQ(parsed.ok, c.error.empty()) << c.line;
        // The located text names the file line, the message and the line itself, for example
        // located(3, "Syntax error", "title = My Show").
        EXPECT_EQ(parsed.errors, c.error.empty() ? "" : located(lineNumber, c.error, c.line)) << c.line;
    }
}

std::string headerScript(const std::string& line)
{
    return "Header\ntitle = first\n" + line + "\nEnd\n";
}

TEST(HeaderBlock, Lines)
{
    // Values with spaces must be quoted, the spaces around `=` are required and keys are
    // case-sensitive. Title, music, fullscreen and tracks reach the host as codes 0 to 3. bpm
    // makes no host call, and only a negative count is rejected, so "abc" and 0 pass silently.
    const std::vector<LineCase> cases = {
        {"title = \"My Show\"", {"header 0 My Show"}, ""},
        {"title = My Show", {}, "Syntax error"},
        {"title=x", {}, "Syntax error"},
        {"Title = x", {}, "Undeclared identifier"},
        {"music = data/song.ogg", {"header 1 data/song.ogg"}, ""},
        {"fullscreen = no", {"header 2 no"}, ""},
        {"tracks = 3", {"header 3 3"}, ""},
        {"bpm = 120", {}, ""},
        {"bpm = abc", {}, ""},
        {"bpm = 0", {}, ""},
        {"bpm = -1", {}, "Invalid BPM count"},
        {"title = ()", {"header 0 "}, ""},
    };
    expectLines(cases, headerScript, 1, 3, {"header 0 first"});
}

TEST(HeaderBlock, LastTempoRulesEveryTime)
{
    // Both times are converted with the last bpm of the header. At 120 bpm a beat is 500 ms and a
    // bar of four beats is 2000 ms, so #0.1 gives 500 and #1.0 gives 2000.
    const Parsed parsed = parseScript(showScript("#0.1 start\n#1.0 end\n", "", "bpm = 30\nbpm = 120\n"));
    ASSERT_TRUE(parsed.ok) << parsed.errors;
    EXPECT_EQ(parsed.calls, (Calls{"start 500", "end 2000"}));
}

TEST(HeaderBlock, TempoIsTheParsersForCallers)
{
    TempDir dir;
    dir.write("data/script.txt", "Header\nbpm = 90\nbpm = 150\nEnd\n");
    ScopedCwd cwd(dir.path());
    RecordingHost host;
    ScriptParser parser(host);
    // Before the header is read the tempo is 60 bpm. After it, the tempo holds the last bpm line,
    // 150.
    EXPECT_EQ(parser.tempo().bpm, 60.0f);
    ASSERT_TRUE(parser.readHeader());
    EXPECT_EQ(parser.tempo().bpm, 150.0f);
    EXPECT_EQ(parser.tempo().beatsPerBar, 4);
    // At 150 bpm a beat lasts 400 ms, so bar 1 with four beats per bar starts at 1600 ms.
    EXPECT_EQ(timeToMs("#1.0", parser.tempo()), 1600);
}

std::string resourceScript(const std::string& line)
{
    return "Header\nEnd\nResources\n" + line + "\nEnd\n";
}

TEST(ResourcesBlock, Lines)
{
    // A later switch overrides an earlier one of the same pair, so "-repeat -clamp -nearest
    // -linear" ends at the defaults, 0x2601 and 0x2900. A bare extra argument such as 3 is ignored
    // inside parentheses but is a syntax error after an unparenthesized file. A buffer with no
    // size, or with "screen", takes the host's 800x600. One number makes a square buffer. A nested
    // rand form is evaluated, and quoted text is split into tokens. The oversized width comes out
    // as 2147483647 and -5.5 as -5.
    const std::vector<LineCase> cases = {
        {"sky = image data/sky.png", {"image sky data/sky.png 0x2601 0x2900"}, ""},
        {"sky = image (data/sky.png -nearest -repeat)", {"image sky data/sky.png 0x2600 0x2901"}, ""},
        {"sky = image \"data/sky.png -repeat -clamp -nearest -linear\"", {"image sky data/sky.png 0x2601 0x2900"}, ""},
        {"sky = image (data/sky.png 3)", {"image sky data/sky.png 0x2601 0x2900"}, ""},
        {"alias = reference sky", {"reference alias sky"}, ""},
        {"alias = reference (sky -repeat)", {"reference alias sky"}, ""},
        {"glow = buffer ()", {"buffer glow 800 600 0x2601 0x2900"}, ""},
        {"glow = buffer screen", {"buffer glow 800 600 0x2601 0x2900"}, ""},
        {"glow = buffer 256", {"buffer glow 256 256 0x2601 0x2900"}, ""},
        {"glow = buffer (256 128 -nearest)", {"buffer glow 256 128 0x2600 0x2900"}, ""},
        {"glow = buffer (256 (rand (4 4)))", {"buffer glow 256 4 0x2601 0x2900"}, ""},
        {"glow = buffer (256 \"128 \" \" -nearest\")", {"buffer glow 256 128 0x2600 0x2900"}, ""},
        {"glow = buffer (99999999999 -5.5)", {"buffer glow 2147483647 -5 0x2601 0x2900"}, ""},
        {"sky = image", {}, "Syntax error"},
        {"sky = picture data/sky.png", {}, "Syntax error"},
        {"sky = image data/sky.png extra", {}, "Syntax error"},
    };
    expectLines(cases, resourceScript, 2, 4);
}

TEST(ResourcesBlock, UnknownSwitchIsOneUnlocatedLine)
{
    for (const char* line : {"sky = image (data/sky.png -mirror)", "sky = nothing (data/sky.png -mirror)",
                             "sky = image (data/sky.png -mirror) extra"}) {
        // Objects is appended and three blocks are requested, so the failure must come from
        // Resources. `parseScript` then stops, and Objects is never read.
        const Parsed parsed = parseScript(resourceScript(line) + "Objects\nEnd\n", 3);
        EXPECT_FALSE(parsed.ok) << line;
        // The switch is rejected before the resource kind or any extra token is checked, which is
        // why all three lines give the same unlocated message.
        EXPECT_EQ(parsed.errors, "Unknown switch: -mirror\n") << line;
        EXPECT_TRUE(parsed.calls.empty()) << line;
    }
}

TEST(ResourcesBlock, ErrorKeepsEarlierDeclarations)
{
    const Parsed parsed =
        parseScript("Header\nEnd\nResources\na = image a.png\n\nb = wrong\nc = image c.png\nEnd\n", 2);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.calls, (Calls{"image a a.png 0x2601 0x2900"}));
    EXPECT_EQ(parsed.errors, located(6, "Syntax error", "b = wrong"));
}

std::string objectScript(const std::string& line)
{
    return "Header\nEnd\nResources\nEnd\nObjects\n" + line + "\nEnd\n";
}

TEST(ObjectsBlock, Lines)
{
    // The kind is not checked, so "plugin" and "3ds" pass. Quoted text is split at spaces, commas
    // and parentheses, so "data/a b.3ds, (x)" becomes three arguments. A kind with no argument
    // list at all is a syntax error, but () gives zero arguments.
    const std::vector<LineCase> cases = {
        {"cam = camera ()", {"object cam camera 0"}, ""},
        {"bg = layer sky", {"object bg layer 1 [sky]"}, ""},
        {"bg = layer (sky clouds)", {"object bg layer 2 [sky] [clouds]"}, ""},
        {"m = 3ds \"data/a b.3ds, (x)\"", {"object m 3ds 3 [data/a] [b.3ds] [x]"}, ""},
        {"x = plugin (a)", {"object x plugin 1 [a]"}, ""},
        {"cam = camera", {}, "Syntax error"},
        {"cam camera ()", {}, "Syntax error"},
    };
    expectLines(cases, objectScript, 3, 6);
}

// Objects may keep pointers to their argument texts.
class KeepingHost : public RecordingHost {
public:
    std::vector<const char*> kept;
    void createObject(const std::string& name, const std::string& kind, int argc, const char* const* argv) override
    {
        // Only the pointers are copied, not the texts, so the test can later see whether the
        // parser kept each text alive.
        kept.insert(kept.end(), argv, argv + argc);
        RecordingHost::createObject(name, kind, argc, argv);
    }
};

TEST(ObjectsBlock, ArgumentTextsOutliveTheCall)
{
    TempDir dir;
    std::string objects;
    // Each of the 200 objects gets two arguments, giving 400 pointers. A parser reusing one buffer
    // for every line would leave earlier pointers showing later texts.
    for (int at = 0; at < 200; ++at)
        objects += "o" + std::to_string(at) + " = layer (first" + std::to_string(at) + " s)\n";
    dir.write("data/script.txt", "Header\nEnd\nResources\nEnd\nObjects\n" + objects + "End\n");
    ScopedCwd cwd(dir.path());
    KeepingHost host;
    ScriptParser parser(host);
    ASSERT_TRUE(parser.readHeader() && parser.readResources() && parser.readObjects());
    ASSERT_EQ(host.kept.size(), 400u);
    for (int at = 0; at < 200; ++at) {
        // The texts are checked only after all three blocks are read, so each pointer must still
        // show its own line's text.
        EXPECT_STREQ(host.kept[2 * at], ("first" + std::to_string(at)).c_str());
        EXPECT_STREQ(host.kept[2 * at + 1], "s");
    }
}

}  // namespace
