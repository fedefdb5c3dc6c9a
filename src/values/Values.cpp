/*
 * Reads the show with a ValueSources observer attached, so it learns which script line sets each
 * value. It refuses a show with errors and reads the optional time, then prints the listing for
 * that time on standard output.
 */
#include "values/Values.h"

#include <iostream>

#include "base/Diagnostics.h"
#include "base/Numbers.h"
#include "reading/CheckedShow.h"
#include "reading/ValueListing.h"
#include "reading/ValueSources.h"

int printValues(const ValuesOptions& options)
{
    CheckedShow checked;
    ValueSources sources(checked.show());
    checked.host().observeCommands(sources);
    if (!checked.read())
        return 1;
    const Engine& show = checked.show();
    // After a successful read, the first file read is taken as the script and named in the
    // messages.
    const std::string scriptFile = show.filesRead().front();
    const int errors = checked.host().problems().count(Level::Error);
    if (errors > 0) {
        reportFromProgram(scriptFile + " has " + countText(static_cast<uint64_t>(errors), "error", "errors") +
                          ", so the show does not start; vorn --check lists them");
        return 1;
    }
    // With no --values time, t stays 0.
    uint32_t t = 0;
    if (!options.time.empty() && !show.readScriptTime(options.time, t)) {
        reportFromProgram("--values: '" + options.time + "' is not a time of this show");
        return 1;
    }
    // The listing passes through terminalSafe before it reaches the terminal.
    std::cout << terminalSafe(valueListing(show, sources, t, scriptFile)) << std::flush;
    return 0;
}
