#include <gtest/gtest.h>

#include "ParserHarness.h"

namespace {

using Calls = std::vector<std::string>;

// Track targets print the time, the track id, then width and height: display gives 0 0, a bare
// buffer -1 0, one size serves both sides, a word falls back to 0 0 and an empty group to -1 0,
// and the id 2.7 truncates to 2.
TEST(ScriptBlock, Commands)
{
    // At the default tempo #0.1 is 1000 ms and #1.0 is 4000, so "#1.0 ... in #0.2" ramps from 4000
    // to 4000 + 2000 = 6000. A target with no dot serves as both object and property, and an empty
    // part before the dot stays empty. A list such as "(1 logo bg)" puts the number first and
    // sends one call per name, while "enable 1" names nothing and sends no call. "@-2" prints as
    // 4294965296, which is 2^32 - 2000, and "@99999999" saturates both ramp ends at 2147483647.
    const std::pair<std::string, Calls> cases[] = {
        {"#0.0 logo.alpha = 0.5", {"set logo alpha 0 0.5"}},
        {"#1.0 logo.alpha = 0 to 1 in #0.2", {"ramp logo alpha 4000 0 6000 1"}},
        {"@2 cam.pos.x = 1", {"set cam pos.x 2000 1"}},
        {"@2 cam = -1.5", {"set cam cam 2000 -1.5"}},
        {"@2 .x = 7.", {"set  x 2000 7"}},
        {"#0.0 enable (1 logo bg)", {"enable logo 0 1", "enable bg 0 1"}},
        {"#0.0 enable logo", {"enable logo 0 0"}},
        {"#0.0 enable 1", {}},
        {"#0.1 disable (2, a)", {"disable a 1000 2"}},
        {"#0.0 enable ((rand (3 3)) a)", {"enable a 0 3"}},
        {"#0.0 reset (a b)", {"reset a 0", "reset b 0"}},
        {"#0.0 reset ()", {}},
        {"#0.0 track 1 to display", {"target 0 1 0 0"}},
        {"#0.0 track 1 to buffer", {"target 0 1 -1 0"}},
        {"#0.0 track 1 to buffer 256", {"target 0 1 256 256"}},
        {"#0.0 track 1 to buffer (256 128)", {"target 0 1 256 128"}},
        {"#0.0 track 1 to buffer wide", {"target 0 1 0 0"}},
        {"#0.0 track 2.7 to buffer ()", {"target 0 2 -1 0"}},
        {"#0.0 track (rand (3 3)) to display", {"target 0 3 0 0"}},
        {"@1.5 start", {"start 1500"}},
        {"#2.0 end", {"end 8000"}},
        {"@-2 end", {"end 4294965296"}},
        {"@99999999 x.y = 1 to 2 in @99999999", {"ramp x y 2147483647 1 2147483647 2"}},
        {"#0.0 x.y = 1e999", {}},
        {"#1.0 logo.alpha = 0 to 1 in #0.2 using bezier (0 1)", {"curve logo alpha 4000 0 6000 1 bezier 0 1"}},
        {"@0 x.y = 1 to 2 in @1 using catmull (0, 3)", {"curve x y 0 1 1000 2 catmull 0 3"}},
        {"@0 x.y = 0 to 1 in @1 using bezier ((rand (2 2)) -.5)", {"curve x y 0 0 1000 1 bezier 2 -0.5"}},
    };
    for (const auto& [line, calls] : cases) {
        const Parsed parsed = parseScript(showScript(line + "\n"));
        EXPECT_EQ(parsed.calls, calls) << line;
        if (line == "#0.0 x.y = 1e999") {
            EXPECT_EQ(parsed.errors, located(8, "Syntax error", line));
        } else {
            EXPECT_TRUE(parsed.ok) << line;
            EXPECT_EQ(parsed.errors, "") << line;
        }
    }
}

TEST(ScriptBlock, Errors)
{
    const std::pair<std::string, std::string> cases[] = {
        {"#0.0 logo.alpha = 0 to 1 in #1.0 using bezier (0.5)", "Bezier ramp needs two values, got 1"},
        {"#0.0 logo.alpha = 0 to 1 in #1.0 using catmull (0 1 2)", "Catmull ramp needs two values, got 3"},
        {"#0.0 logo.alpha = 0 to 1 in #1.0 using bezier ()", "Bezier ramp needs two values, got 0"},
        {"#0.0 logo.alpha = 0 to 1 in #1.0 using bezier (0 fast)", "Bezier ramp value is not a number: fast"},
        {"#0.0 logo.alpha = 0 to 1 in #1.0 using catmull (p q)", "Catmull ramp value is not a number: p"},
        {"#0.0 logo.alpha = 0 to 1 in #1.0 using bezier (%0 1)", "Parameter undeclared"},
        {"#0.0 logo.alpha = 0 to 1 in #1.0 using spline (0 1)", "Syntax error"},
        {"#0.0 enable ()", "No parameters"},
        {"#0.0 disable \"\"", "Syntax error"},
        {"#0.0 logo.alpha = %0", "Parameter undeclared"},
        {"#0.0 logo.alpha = %99999999999999999999", "Parameter undeclared"},
        {"#0.0 logo.alpha = %-1", "Parameter undeclared"},
        {"#0.0 run missing", "Sub script not found"},
        {"#0.0 run ()", "Sub script name missing"},
        {"#0.0 run \"  \"", "Sub script name missing"},
        {"0.0 start", "Syntax error"},
        {"#0.0 logo.alpha = abc", "Syntax error"},
        {"#0.0 logo.alpha = 0 to 1 in 1", "Syntax error"},
        {"#0.0 Start", "Syntax error"},
    };
    for (const auto& [line, message] : cases) {
        const Parsed parsed = parseScript(showScript("#0.0 start\n\n" + line + "\n#0.0 end\n"));
        EXPECT_FALSE(parsed.ok) << line;
        EXPECT_EQ(parsed.errors, located(10, message, line)) << line;
        EXPECT_EQ(parsed.calls, Calls{"start 0"}) << line;
    }
}

TEST(ScriptBlock, HostRefusalAddsScriptErrorAfterHostMessage)
{
    RecordingHost host;
    host.refused = {"ghost"};
    const std::string lines[] = {"#0.0 ghost.a = 1", "#0.0 ghost.a = 1 to 2 in #1.0", "#0.0 enable (a ghost b)",
                                 "#0.0 disable ghost", "#0.0 reset (a ghost b)"};
    for (const std::string& line : lines) {
        const Parsed parsed = parseScript(showScript(line + "\n#0.0 end\n"), 4, host);
        EXPECT_FALSE(parsed.ok) << line;
        EXPECT_EQ(parsed.errors, "Undeclared object: ghost\n" + located(8, "Script error", line)) << line;
        ASSERT_FALSE(parsed.calls.empty());
        EXPECT_NE(parsed.calls.back().find("ghost"), std::string::npos) << line;  // calls stop at the refusal
    }
    // Even without a refusing host, track 9 fails with the out-of-bounds message, followed by the
    // same located Script error.
    const Parsed track = parseScript(showScript("#0.0 track 9 to display\n"));
    EXPECT_EQ(track.errors, "track id out of bounds\n" + located(8, "Script error", "#0.0 track 9 to display"));
}

TEST(SubScripts, ArgumentsAndBaseTime)
{
    const Parsed parsed =
        parseScript(showScript("#2.0 run (fade logo.alpha #1.0)\n", "Sub:fade\n#0.0 %0 = 0 to 1 in %1\nEnd\n"));
    ASSERT_TRUE(parsed.ok) << parsed.errors;
    // The run starts at #2.0, which is 8000 ms. %0 becomes logo.alpha and %1 the length #1.0, so
    // the ramp runs from 8000 to 8000 + 4000.
    EXPECT_EQ(parsed.calls, (Calls{"ramp logo alpha 8000 0 12000 1"}));
}

// A curve's values may be arguments one by one, or the whole list may be one.
TEST(SubScripts, CurveValuesTakeArguments)
{
    const std::string subs =
        "Sub:ease\n#0.0 %0 = 0 to 1 in #1.0 using bezier (%1 %2)\nEnd\n"
        "Sub:swing\n#0.0 a.b = 0 to 1 in @1 using catmull %0\nEnd\n";
    const Parsed parsed = parseScript(showScript("#1.0 run (ease logo.alpha 0 1)\n#0.0 run (swing (-1 2))\n", subs));
    ASSERT_TRUE(parsed.ok) << parsed.errors;
    // ease runs at #1.0 (4000 ms) and ramps for #1.0 up to 8000, taking its curve values one by
    // one from %1 and %2. swing gets the whole group (-1 2) as its %0.
    EXPECT_EQ(parsed.calls, (Calls{"curve logo alpha 4000 0 8000 1 bezier 0 1", "curve a b 0 0 1000 1 catmull -1 2"}));
    const Parsed missing = parseScript(showScript("#0.0 run (ease a.b 0)\n", subs));
    EXPECT_EQ(missing.errors, located(11, "Parameter undeclared", "#0.0 %0 = 0 to 1 in #1.0 using bezier (%1 %2)"));
}

TEST(SubScripts, IndexIsTheUnsignedNumberAfterThePercentSign)
{
    // "%x" reads as index 0 and "%1st" as index 1; "%-1" is a huge index, not the last argument.
    const std::string subs = "Sub:s\n#0.0 %x = %1st\n#0.1 %0 = %-1\nEnd\n";
    const Parsed parsed = parseScript(showScript("#0.0 run (s a.b 7)\n", subs));
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.calls, (Calls{"set a b 0 7"}));
    EXPECT_EQ(parsed.errors, located(12, "Parameter undeclared", "#0.1 %0 = %-1"));
}

TEST(SubScripts, NestedRunsAddTheirTimesAndExpandInPlace)
{
    const std::string subs =
        "Sub:outer\n#0.0 a.x = 1\n#0.1 run %1\n#0.2 a.x = 3\nEnd\n"
        "Sub:inner\n@0 %0 = 2\n@0.5 end\nEnd\n";
    const std::string body = "#1.0 run (outer b \"inner b.y\")\n#0.0 run (inner c.y)\n#9.0 a.x = 4\n";
    const Parsed parsed = parseScript(showScript(body, subs));
    ASSERT_TRUE(parsed.ok) << parsed.errors;
    // outer runs at 4000, and each of its lines adds its own offset to that base rather than to
    // the line before: a.x = 1 at 4000, inner at 5000, a.x = 3 at 6000. The quoted "inner b.y"
    // arrives as one argument, which run splits into a name and an argument. inner's end at @0.5
    // gives 5500 and does not stop reading. #9.0 lies at 36000.
    EXPECT_EQ(parsed.calls, (Calls{"set a x 4000 1", "set b y 5000 2", "end 5500", "set a x 6000 3", "set c y 0 2",
                                   "end 500", "set a x 36000 4"}));
}

TEST(SubScripts, OnlyWholeTokensAreSubstituted)
{
    // The inner run gets the text %0 itself: a reference inside a group is not replaced.
    const std::string subs =
        "Sub:a\n#0.0 run %1\n#0.0 run (b %0)\nEnd\nSub:b\n#0.0 x.y = %0\nEnd\n"
        "Sub:c\n%0 start\nEnd\n";
    const Parsed parsed = parseScript(showScript("#0.0 run (a 5 (c @3))\n", subs));
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.calls, (Calls{"start 3000"}));
    EXPECT_EQ(parsed.errors, located(15, "Syntax error", "#0.0 x.y = %0"));
}

TEST(SubScripts, Recursion)
{
    const std::string direct = "Sub:a\n#0.0 run a\nEnd\n";
    const Parsed self = parseScript(showScript("#0.0 run a\n", direct));
    EXPECT_EQ(self.errors, located(11, "Illegal recursive call of sub script", "#0.0 run a"));

    const std::string indirect = "Sub:a\n#0.0 run b\nEnd\nSub:b\n#0.0 run a\nEnd\n";
    const Parsed through = parseScript(showScript("#0.0 run a\n", indirect));
    EXPECT_FALSE(through.ok);
    EXPECT_EQ(through.errors, located(14, "Illegal recursive call of sub script", "#0.0 run a"));

    const std::string twice = "Sub:a\n#0.0 run b\n#0.1 run b\nEnd\nSub:b\n#0.0 x.y = 1\nEnd\n";
    const Parsed repeated = parseScript(showScript("#0.0 run a\n#1.0 run a\n", twice));
    EXPECT_TRUE(repeated.ok) << repeated.errors;
    // Running the same sub twice in a row is not recursion. a runs at 0 and 4000 ms, and b runs at
    // offsets 0 and 1000 within each.
    EXPECT_EQ(repeated.calls, (Calls{"set x y 0 1", "set x y 1000 1", "set x y 4000 1", "set x y 5000 1"}));
}

TEST(SubScripts, ErrorNamesTheSubScriptLineOnly)
{
    const std::string subs = "Sub:s\n#0.0 a.b = 1\n\nthird line is wrong\nEnd\n";
    const Parsed parsed = parseScript(showScript("#0.0 run s\n#1.0 end\n", subs));
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.errors, located(14, "Syntax error", "third line is wrong"));
    EXPECT_EQ(parsed.calls, (Calls{"set a b 0 1"}));

    const Parsed missing = parseScript(showScript("#0.0 run s\n", "Sub:s\n#0.0 run nothing\nEnd\n"));
    EXPECT_EQ(missing.errors, located(11, "Sub script not found", "#0.0 run nothing"));
}

TEST(SubScripts, DeepNestingIsRefused)
{
    std::string subs;
    const int levels = static_cast<int>(ScriptParser::maxNesting) + 5;
    for (int level = 0; level < levels; ++level)
        subs += "Sub:s" + std::to_string(level) + "\n@0.001 run s" + std::to_string(level + 1) + "\nEnd\n";
    subs += "Sub:s" + std::to_string(levels) + "\n@0 x.y = 1\nEnd\n";
    const Parsed parsed = parseScript(showScript("@0 run s0\n", subs));
    EXPECT_FALSE(parsed.ok);
    const int failing = static_cast<int>(ScriptParser::maxNesting) - 1;
    const std::string line = "@0.001 run s" + std::to_string(failing + 1);
    EXPECT_EQ(parsed.errors, located(9 + 3 * failing + 2, "Sub scripts nested too deeply", line));
    EXPECT_TRUE(parsed.calls.empty());

    std::string shallow;
    for (int level = 0; level < 50; ++level)
        shallow += "Sub:s" + std::to_string(level) + "\n@0.001 run s" + std::to_string(level + 1) + "\nEnd\n";
    shallow += "Sub:s50\n@0 x.y = 1\nEnd\n";
    const Parsed fine = parseScript(showScript("@0 run s0\n", shallow));
    EXPECT_TRUE(fine.ok) << fine.errors;
    // Fifty runs at @0.001 add 1 ms each, so the set lands at 50 ms.
    EXPECT_EQ(fine.calls, (Calls{"set x y 50 1"}));
}

}  // namespace

namespace {

TEST(SubScripts, ExpansionIsLimited)
{
    // Each level runs the next one twice: 1 + 2 + 4 + ... + 2^12 + 2^12 lines in all.
    std::string subs;
    for (int level = 0; level < 12; ++level) {
        const std::string next = "run s" + std::to_string(level + 1) + "\n";
        subs += "Sub:s" + std::to_string(level) + "\n@0 " + next + "@0.001 " + next + "End\n";
    }
    subs += "Sub:s12\n@0 start\nEnd\n";
    TempDir dir;
    dir.write("data/script.txt", showScript("@0 run s0\n", subs));
    ScopedCwd cwd(dir.path());
    RecordingHost host;
    // The second constructor argument caps the number of expanded lines, and 1000 is far below
    // what these subs expand to.
    ScriptParser parser(host, 1000);
    CollectedDiagnostics diagnostics;
    // The && chain stops at the first failing block. The error carries a location prefix, so only
    // the text after it is searched for.
    EXPECT_FALSE(parser.readHeader() && parser.readResources() && parser.readObjects() && parser.readScript());
    const std::string errors = diagnostics.take();
    EXPECT_NE(errors.find("): Sub scripts expand to too many lines\n"), std::string::npos) << errors;
    EXPECT_LT(host.calls.size(), 1000u);

    RecordingHost enough;
    // 1 + 2 + ... + 4096 is 8191, plus the 4096 start lines of s12, so 12287 is exactly enough.
    // The same file is read again from the still-current directory.
    ScriptParser roomy(enough, 12287);  // every line of the expansion
    ASSERT_TRUE(roomy.readHeader() && roomy.readResources() && roomy.readObjects() && roomy.readScript());
    // Only the start lines of s12 send a call, one per expansion.
    EXPECT_EQ(enough.calls.size(), 4096u);
}

}  // namespace
