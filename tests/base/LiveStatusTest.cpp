// The live status into a file or a pipe, the sinks that collect what is
// reported while they live, and the random sequence of each thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/Diagnostics.h"
#include "base/LiveStatus.h"
#include "base/Random.h"

namespace {

struct Update {
    const char* text;
    bool event;
    uint64_t ms;
};

// The status lines a run of updates logs, as "level message".
std::vector<std::string> logged(const LiveStatusOptions& options, const std::vector<Update>& updates)
{
    std::vector<std::string> lines;
    const ScopedDiagnosticSink collect([&lines](const Diagnostic& diagnostic) {
        lines.push_back((diagnostic.level == Level::Status ? "status " : "other ") + diagnostic.message);
    });
    LiveStatus status(options);
    for (const Update& update : updates)
        status.show(update.text, update.event, update.ms);
    return lines;
}

TEST(LiveStatus, IntoALogOnlyEventsAtMostEveryIntervalAndNeverTheSameLineTwice)
{
    LiveStatusOptions events;
    events.logIntervalMs = 250;
    events.logEventsOnly = true;
    // An event waits for its turn; a later event in the same interval takes its place.
    EXPECT_EQ(logged(events, {{"a", false, 300},
                              {"b", true, 300},
                              {"c", true, 400},
                              {"d", true, 500},
                              {"e", false, 800},
                              {"e", true, 1200},
                              {"f", false, 2000}}),
              (std::vector<std::string>{"status b", "status d", "status e"}));

    LiveStatusOptions progress;
    progress.logIntervalMs = 5000;
    progress.logPrefix = "vorn: capturing: ";
    EXPECT_EQ(
        logged(progress,
               {{"1", false, 100}, {"2", false, 4999}, {"3", false, 5000}, {"4", true, 9000}, {"5", false, 10000}}),
        (std::vector<std::string>{"status vorn: capturing: 3", "status vorn: capturing: 5"}));
}

TEST(ScopedDiagnosticSink, NestedSinksGiveDiagnosticsBackInTurn)
{
    std::vector<std::string> outer;
    std::vector<std::string> inner;
    {
        const ScopedDiagnosticSink first([&outer](const Diagnostic& d) { outer.push_back(d.message); });
        report("one");
        {
            const ScopedDiagnosticSink second([&inner](const Diagnostic& d) { inner.push_back(d.message); });
            reportFromProgram("two");
        }
        report("three");
    }
    EXPECT_EQ(outer, (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(inner, (std::vector<std::string>{"vorn: two"}));
}

// A reading thread's diagnostics wait in its own sink while the program's
// sink goes on receiving the other threads'.
TEST(ThreadDiagnosticSink, HoldsItsThreadsDiagnosticsAlone)
{
    std::vector<std::string> program;
    std::vector<std::string> held;
    const ScopedDiagnosticSink programSink([&program](const Diagnostic& d) { program.push_back(d.message); });
    std::thread reading([&held] {
        const ThreadDiagnosticSink holding([&held](const Diagnostic& d) { held.push_back(d.message); });
        report("read one");
        {
            const ThreadDiagnosticSink inner([&held](const Diagnostic& d) { held.push_back("inner " + d.message); });
            report("read two");
        }
        report("read three");
    });
    reading.join();
    report("drawn");
    EXPECT_EQ(held, (std::vector<std::string>{"read one", "inner read two", "read three"}));
    EXPECT_EQ(program, std::vector<std::string>{"drawn"});
}

// Each thread draws the sequence from its beginning, so that a show read
// on one thread does not move the sequence another thread draws from.
TEST(RandomSequence, EachThreadDrawsItsOwn)
{
    restartRandomSequence();
    const std::vector<int> fresh{nextRandom(), nextRandom(), nextRandom()};
    restartRandomSequence();
    nextRandom();
    const uint32_t here = randomSequencePosition();
    std::vector<int> elsewhere;
    std::thread other([&elsewhere] {
        for (int i = 0; i < 3; ++i)
            elsewhere.push_back(nextRandom());
    });
    other.join();
    EXPECT_EQ(elsewhere, fresh);
    EXPECT_EQ(randomSequencePosition(), here);
    EXPECT_EQ(nextRandom(), fresh[1]);
}

}  // namespace
