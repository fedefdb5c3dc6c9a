// The live status into a file or a pipe, and the sinks that collect what is
// reported while they live.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Diagnostics.h"
#include "base/LiveStatus.h"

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

}  // namespace
