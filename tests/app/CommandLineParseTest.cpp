// The command line read in-process into the mode and its options record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BuildTime.h"
#include "app/CommandLine.h"
#include "support/CollectedDiagnostics.h"

// The program stamps its build time into its own link; this test has none.
const char* buildTimestamp()
{
    return "(test)";
}

namespace {

CommandLineOutcome read(std::vector<std::string> words, CommandLine& commandLine)
{
    words.insert(words.begin(), "vorn");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    CollectedDiagnostics said;
    const CommandLineOutcome outcome = readCommandLine(static_cast<int>(argv.size()), argv.data(), commandLine);
    EXPECT_EQ(said.take(), "");
    return outcome;
}

// The loop's two times, then the show folder, in whichever order they come.
TEST(CommandLineParse, TheLoopTakesTwoTimesBeforeOrAfterTheShow)
{
    const std::vector<std::vector<std::string>> orders = {
        {"-r", "--loop", "#8.0", "#12.0", "path/to/show"},
        {"-r", "path/to/show", "--loop", "#8.0", "#12.0"},
        {"path/to/show", "--rehearse", "--loop", "#8.0", "#12.0"},
        {"--loop", "#8.0", "#12.0", "-r", "path/to/show"},
    };
    for (const std::vector<std::string>& words : orders) {
        CommandLine commandLine;
        ASSERT_EQ(read(words, commandLine), CommandLineOutcome::Run) << words[1];
        EXPECT_EQ(commandLine.mode, Mode::Rehearse);
        EXPECT_EQ(commandLine.showDirectory, "path/to/show");
        EXPECT_EQ(commandLine.rehearsal.loopFrom, "#8.0");
        EXPECT_EQ(commandLine.rehearsal.loopTo, "#12.0");
    }
}

TEST(CommandLineParse, ValuesAndNewAreModesOfTheirOwn)
{
    CommandLine values;
    ASSERT_EQ(read({"--values", "#6.2", "shows/party"}, values), CommandLineOutcome::Run);
    EXPECT_EQ(values.mode, Mode::Values);
    EXPECT_EQ(values.values.time, "#6.2");
    EXPECT_EQ(values.showDirectory, "shows/party");

    CommandLine starter;
    ASSERT_EQ(read({"--new", "shows/party"}, starter), CommandLineOutcome::Run);
    EXPECT_EQ(starter.mode, Mode::New);
    EXPECT_EQ(starter.starter.directory, "shows/party");
}

}  // namespace
