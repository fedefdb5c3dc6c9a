/*
 * Parses whole script texts and checks how source lines are read: line ends, indentation,
 * comments, quotes, block order and search, line counting, line length and raw bytes. Most cases
 * pass 1 as the second argument to parseScript, which reads the Header alone. Two tests build a
 * parser by hand in a temporary directory: one for script paths that are missing or not regular
 * files, one for the fields of reported diagnostics.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ParserHarness.h"

namespace {

using Calls = std::vector<std::string>;

TEST(ScriptSource, LineEndsIndentationAndBlanksReadAlike)
{
    const Parsed clean = parseScript("Header\ntitle = x\nmusic = m.ogg\nEnd\n", 1);
    const Parsed messy = parseScript("  Header  \r\n\t\ttitle = x   \r\n\tmusic = m.ogg\t\r\n End\r\n", 1);
    ASSERT_TRUE(clean.ok);
    EXPECT_EQ(messy.ok, clean.ok);
    EXPECT_EQ(messy.calls, clean.calls);
    // Header calls carry the field's index and its value: title is 0 and music is 1.
    EXPECT_EQ(clean.calls, (Calls{"header 0 x", "header 1 m.ogg"}));
}

TEST(ScriptSource, BlockNameLineIsProcessedBeforeComparison)
{
    // The name line is cut at its comment and trimmed of blanks and one pair of quotes before it
    // is compared. The comparison is case-sensitive.
    EXPECT_TRUE(parseScript("  Header   // the header\ntitle = a\nEnd\n", 1).ok);
    EXPECT_TRUE(parseScript("\"Header\"\ntitle = a\nEnd\n", 1).ok);
    const Parsed lower = parseScript("header\ntitle = a\nEnd\n", 1);
    EXPECT_FALSE(lower.ok);
    EXPECT_EQ(lower.errors, "Could not find Header block from data/script.txt\n");
}

TEST(ScriptSource, CommentMarkerCutsInsideQuotes)
{
    // The cut at // leaves an open quote followed by a, and that quote runs to the end of the
    // line, so the title is a.
    const Parsed parsed = parseScript("Header\ntitle = \"a//b\"\nEnd\n", 1);
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.calls, (Calls{"header 0 a"}));
}

TEST(ScriptSource, BlocksInAnyOrderAndFinalEndWithoutLineFeed)
{
    // Blocks are found wherever they stand, including a Sub after the Script that runs it, and the
    // final End needs no line feed.
    const std::string script =
        "Script\n#0.0 run s\nEnd\nObjects\nEnd\nHeader\ntitle = t\nEnd\nResources\nEnd\nSub:s\n#0.0 start\nEnd";
    const Parsed parsed = parseScript(script);
    EXPECT_TRUE(parsed.ok) << parsed.errors;
    EXPECT_EQ(parsed.calls, (Calls{"header 0 t", "start 0"}));
}

TEST(ScriptSource, BlankAndCommentLinesAreCounted)
{
    const std::string script = "// a show\n\nHeader\n\n// comment\n   \ntitle = a\nbroken line\nEnd\n";
    const Parsed parsed = parseScript(script, 1);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.errors, located(8, "Syntax error", "broken line"));
    EXPECT_EQ(parsed.calls, (Calls{"header 0 a"}));
}

TEST(ScriptSource, BlockWithoutEndRunsToEndOfFileAndSearchesRestart)
{
    const std::string script = "Resources\nEnd\nObjects\nEnd\nScript\n#0.0 end\nHeader\ntitle = a\n";
    const Parsed parsed = parseScript(script, 1);
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.calls, (Calls{"header 0 a"}));
    // The Script block, read after the Header ran to the end of the file,
    // still starts its search at the first line; it too runs to the end.
    const Parsed all = parseScript(script);
    EXPECT_FALSE(all.ok);
    EXPECT_EQ(all.errors, located(7, "Syntax error", "Header"));
}

TEST(ScriptSource, FirstMatchingLineWinsEvenInsideAnotherBlock)
{
    const std::string script =
        "Script\n#0.0 run a\nEnd\nSub:b\nSub:a\n#0.0 end\nEnd\nSub:a\n#0.0 start\nEnd\n"
        "Header\nEnd\nResources\nEnd\nObjects\nEnd\n";
    const Parsed parsed = parseScript(script);
    EXPECT_TRUE(parsed.ok) << parsed.errors;
    EXPECT_EQ(parsed.calls, (Calls{"end 0"}));
}

TEST(ScriptSource, MissingFileAndMissingBlocks)
{
    TempDir dir;
    ScopedCwd cwd(dir.path());
    RecordingHost host;
    ScriptParser parser(host);
    CollectedDiagnostics diagnostics;
    EXPECT_FALSE(parser.readHeader());
    // With no script file, the very first block read fails with the unlocated open message.
    EXPECT_EQ(diagnostics.take(), "Could not open script file: data/script.txt\n");

    const Parsed noObjects = parseScript("Header\nEnd\nResources\nEnd\nScript\n#0.0 end\nEnd\n");
    EXPECT_FALSE(noObjects.ok);
    EXPECT_EQ(noObjects.errors, "Could not find Objects block from data/script.txt\n");
    // A missing block is reported by name and sends nothing.
    EXPECT_TRUE(noObjects.calls.empty());
}

// A directory cannot be read and a FIFO would block the reader for ever:
// both are refused before anything is read, every time a block is asked for.
TEST(ScriptSource, ScriptThatIsNotARegularFileIsRefused)
{
    for (const bool fifo : {false, true}) {
        TempDir dir;
        ASSERT_EQ(mkdir((dir.path() + "/data").c_str(), 0700), 0);
        const std::string script = dir.path() + "/data/script.txt";
        ASSERT_EQ(fifo ? mkfifo(script.c_str(), 0600) : mkdir(script.c_str(), 0700), 0);
        ScopedCwd cwd(dir.path());
        RecordingHost host;
        ScriptParser parser(host);
        CollectedDiagnostics diagnostics;
        EXPECT_FALSE(parser.readHeader()) << (fifo ? "fifo" : "directory");
        EXPECT_FALSE(parser.readResources());
        const std::string refusal = "Could not open script file: data/script.txt: not a regular file\n";
        // Each read repeats the refusal, so two reads report it twice and make no host call.
        EXPECT_EQ(diagnostics.take(), refusal + refusal);
        EXPECT_TRUE(host.calls.empty());
    }
}

// Located diagnostics carry their place as fields, unlocated ones none.
TEST(ScriptSource, DiagnosticsAreLocatedOnlyWhereTheyHaveALine)
{
    TempDir dir;
    dir.write("data/script.txt",
              "Header\nEnd\nResources\nsky = image (a.png -x)\nEnd\n\nObjects\n  o = \tlayer\nEnd\n");
    ScopedCwd cwd(dir.path());
    std::vector<Diagnostic> reported;
    // The sink is swapped for one that keeps every diagnostic, and the previous sink is restored
    // before the checks.
    const DiagnosticSink previous = setDiagnosticSink([&](const Diagnostic& d) { reported.push_back(d); });
    RecordingHost host;
    ScriptParser parser(host);
    EXPECT_TRUE(parser.readHeader());
    EXPECT_FALSE(parser.readResources());
    EXPECT_FALSE(parser.readObjects());
    EXPECT_FALSE(parser.readScript());
    setDiagnosticSink(previous);
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0].message, "Unknown switch: -x");
    EXPECT_EQ(reported[0].file, "");
    EXPECT_EQ(reported[1].message, "Syntax error");
    EXPECT_EQ(reported[1].file, "data/script.txt");
    EXPECT_EQ(reported[1].line, 8);
    // The reported text has lost its indentation but kept its inner tab; the switch and
    // missing-block messages carry no file.
    EXPECT_EQ(reported[1].lineText, "o = \tlayer");
    EXPECT_EQ(reported[2].message, "Could not find Script block from data/script.txt");
    EXPECT_EQ(reported[2].file, "");
}

TEST(ScriptSource, OverlongLinesAreCutAt1999Characters)
{
    const std::string kept(1990, 'x');
    // The cut at 1999 characters keeps "title = " (8), the 1990 x and the first digit.
    const std::string title = "title = " + kept + "0123456789";  // 2008 characters
    const Parsed parsed = parseScript("Header\n" + title + "\n" + std::string(100000, 'y') + "\nEnd\n", 1);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.errors, located(3, "Syntax error", std::string(1999, 'y')));
    ASSERT_EQ(parsed.calls.size(), 1u);
    EXPECT_EQ(parsed.calls[0], "header 0 " + kept + "0");
}

TEST(ScriptSource, ArbitraryBytesAreText)
{
    std::string line = "title = a";
    line += '\0';
    line += "\xff\x01";
    const Parsed parsed = parseScript("Header\n" + line + "\nEnd\n", 1);
    ASSERT_TRUE(parsed.ok);
    // The NUL and high bytes stay in the value; substr(8) drops "title = ".
    EXPECT_EQ(parsed.calls, (Calls{"header 0 " + line.substr(8)}));
}

}  // namespace
