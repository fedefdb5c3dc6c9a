// The reader as a checker uses it: it goes on after a line's error, says
// which sub-script runs led to a line and which argument is missing, and
// shows each Script line to an observer. The player's reader stops at the
// first error, as the other tests of this folder show.
#include <gtest/gtest.h>

#include <utility>

#include "ParserHarness.h"

namespace {

// Every diagnostic with its notes, one line each: "line: message" and
// "  note line: message".
class StructuredDiagnostics {
public:
    // The lambda becomes the diagnostic sink for this object's lifetime, and the sink it replaces
    // is kept in `previous` so the destructor can put it back.
    StructuredDiagnostics()
        : previous(setDiagnosticSink([this](const Diagnostic& diagnostic) { lines.push_back(describe(diagnostic)); }))
    {
    }
    ~StructuredDiagnostics() { setDiagnosticSink(std::move(previous)); }
    // Copying is deleted because the lambda captures `this`. A copy would leave the sink writing
    // into the original's `lines`.
    StructuredDiagnostics(const StructuredDiagnostics&) = delete;
    StructuredDiagnostics& operator=(const StructuredDiagnostics&) = delete;

    std::vector<std::string> lines;

private:
    static std::string describe(const Diagnostic& diagnostic)
    {
        // A result looks like "16: Parameter undeclared" followed by note lines such as "  note
        // 13: Sub:inner is run here | #0.1 run (inner a.x)". The " | text" part is added only when
        // the note carries line text.
        std::string text = std::to_string(diagnostic.line) + ": " + diagnostic.message;
        for (const DiagnosticNote& note : diagnostic.notes)
            text += "\n  note " + std::to_string(note.line) + ": " + note.message +
                    (note.lineText.empty() ? "" : " | " + note.lineText);
        return text;
    }

    DiagnosticSink previous;
};

struct Reading {
    // Holds one flag per block, in the order Header, Resources, Objects, Script.
    std::vector<bool> blocksRead;
    std::vector<std::string> diagnostics;
    std::vector<std::string> calls;
    std::vector<std::string> observed;  // Script lines as the observer saw them
};

// Reads all four blocks whatever fails, as a checker does.
Reading readGoingOn(const std::string& script)
{
    TempDir dir;
    dir.write("data/script.txt", script);
    ScopedCwd cwd(dir.path());
    RecordingHost host;
    ScriptParser parser(host);
    // With this set, each read carries on past failing lines. A block with errors still makes its
    // read return false.
    parser.goOnAfterErrors();
    Reading reading;
    parser.observeScriptLines([&](const TokenList& tokens) {
        std::string line;
        for (const std::string& token : tokens)
            line += (line.empty() ? "" : " ") + token;
        reading.observed.push_back(line);
    });
    // The sink is installed only for the reads. It is restored when `readGoingOn` returns, which
    // is why its lines are copied out first.
    StructuredDiagnostics diagnostics;
    // A braced list evaluates left to right, so the blocks are read in start-up order even though
    // every result is kept.
    reading.blocksRead = {parser.readHeader(), parser.readResources(), parser.readObjects(), parser.readScript()};
    reading.diagnostics = diagnostics.lines;
    reading.calls = host.calls;
    return reading;
}

TEST(GoOnAfterErrors, EveryLineOfEveryBlockIsRead)
{
    const Reading reading = readGoingOn(
        "Header\n"
        "title x\n"     // 2
        "tracks = 2\n"  // 3
        "Title = y\n"   // 4
        "End\nResources\n"
        "sky = image (a.png -mirror)\n"  // 7
        "logo = image b.png\n"           // 8
        "End\n"
        "Script\n"
        "#0.0 enable logo\n"      // 11
        "#0.0 oops\n"             // 12
        "#0.0 logo.alpha = %0\n"  // 13
        "@1 end\n"                // 14
        "End\n");
    EXPECT_EQ(reading.blocksRead, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(reading.diagnostics, (std::vector<std::string>{
                                       "2: Syntax error",
                                       "4: Undeclared identifier",
                                       "0: Unknown switch: -mirror",
                                       "0: Could not find Objects block from data/script.txt",
                                       "12: Syntax error",
                                       "13: Parameter undeclared\n  note 0: %0 stands for an argument of a sub-script "
                                       "run; the Script block has none",
                                   }));
    EXPECT_EQ(reading.calls, (std::vector<std::string>{"header 3 2", "image logo b.png 0x2601 0x2900",
                                                       "enable logo 0 0", "end 1000"}));
    // A line whose substitution fails is not interpreted, so not observed.
    EXPECT_EQ(reading.observed, (std::vector<std::string>{"#0.0 enable logo", "#0.0 oops", "@1 end"}));
}

TEST(GoOnAfterErrors, ErrorsInSubScriptsNameTheRunsAndTheMissingArgument)
{
    const Reading reading =
        readGoingOn(showScript("#0.0 run (outer a.x)\n"  // 8
                               "#1.0 run (inner b.y)\n"  // 9
                               "#2.0 c.z = 1\n",         // 10
                               "Sub:outer\n"             // 12
                               "#0.1 run (inner a.x)\n"  // 13
                               "End\n"
                               "Sub:inner\n"               // 15
                               "#0.0 %0 = 1 to 2 in %1\n"  // 16
                               "#0.0 %0 = 3\n"             // 17
                               "End\n"));
    EXPECT_EQ(reading.blocksRead.back(), false);
    EXPECT_EQ(reading.diagnostics, (std::vector<std::string>{
                                       "16: Parameter undeclared\n"
                                       "  note 0: %1 is missing: the run gives 1 argument (%0 = a.x)\n"
                                       "  note 13: Sub:inner is run here | #0.1 run (inner a.x)\n"
                                       "  note 8: Sub:outer is run here | #0.0 run (outer a.x)",
                                       "16: Parameter undeclared\n"
                                       "  note 0: %1 is missing: the run gives 1 argument (%0 = b.y)\n"
                                       "  note 9: Sub:inner is run here | #1.0 run (inner b.y)",
                                   }));
    // The lines after each failure still run, arguments substituted and
    // times counted from the runs.
    EXPECT_EQ(reading.calls, (std::vector<std::string>{"set a x 1000 3", "set b y 4000 3", "set c z 8000 1"}));
    EXPECT_EQ(reading.observed, (std::vector<std::string>{"#0.0 run outer a.x", "#0.1 run inner a.x", "#0.0 a.x = 3",
                                                          "#1.0 run inner b.y", "#0.0 b.y = 3", "#2.0 c.z = 1"}));
}

TEST(GoOnAfterErrors, AnExpansionBeyondTheLineLimitStopsTheScriptBlock)
{
    TempDir dir;
    dir.write("data/script.txt", showScript("#0.0 run many\n#0.0 run many\n#0.0 x.y = 1\n",
                                            "Sub:many\n#0.0 a.b = 1\n#0.0 a.b = 2\n#0.0 a.b = 3\nEnd\n"));
    ScopedCwd cwd(dir.path());
    RecordingHost host;
    ScriptParser parser(host, 6);
    parser.goOnAfterErrors();
    CollectedDiagnostics diagnostics;
    ASSERT_TRUE(parser.readHeader() && parser.readResources() && parser.readObjects());
    // Going on after errors does not continue past this error, so the final "x.y = 1" is never
    // set.
    EXPECT_FALSE(parser.readScript());
    EXPECT_EQ(diagnostics.take(), located(14, "Sub scripts expand to too many lines", "#0.0 a.b = 2"));
    EXPECT_EQ(host.calls.size(), 4u);
}

TEST(GoOnAfterErrors, LocateGivesThePlaceOnlyWhileALineIsRead)
{
    TempDir dir;
    dir.write("data/script.txt", showScript("#0.0 run (s 1)\n", "Sub:s\n  #0.0 x.y = %0\nEnd\nSub:t\nEnd\n"));
    ScopedCwd cwd(dir.path());
    RecordingHost host;
    ScriptParser parser(host);
    std::vector<Diagnostic> seen;
    // `locate` is called from the observer, so it reports the line being read at that moment.
    parser.observeScriptLines([&](const TokenList&) { seen.push_back(parser.locate("here")); });
    ASSERT_TRUE(parser.readHeader() && parser.readResources() && parser.readObjects() && parser.readScript());
    // Between reads, `locate` gives an empty file and `lineBeingRead` is 0.
    EXPECT_EQ(parser.locate("between").file, "");
    EXPECT_EQ(parser.lineBeingRead(), 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].file, "data/script.txt");
    EXPECT_EQ(seen[1].line, 11);
    EXPECT_EQ(seen[1].lineText, "#0.0 x.y = %0");
    ASSERT_EQ(seen[1].notes.size(), 1u);
    EXPECT_EQ(seen[1].notes[0].line, 8);
    // Sub-script names come in declaration order, and "t" is listed though it is empty. The first
    // four header keys match codes 0 to 3 seen in `HeaderBlock.Lines`.
    EXPECT_EQ(parser.subScriptNames(), (std::vector<std::string>{"s", "t"}));
    EXPECT_EQ(ScriptParser::headerKeys(), (std::vector<std::string>{"title", "music", "fullscreen", "tracks", "bpm"}));
}

}  // namespace
