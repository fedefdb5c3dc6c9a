#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingHost.h"
#include "script/ScriptParser.h"
#include "support/CollectedDiagnostics.h"
#include "support/TempDir.h"

struct Parsed {
    bool ok = false;
    std::vector<std::string> calls;
    std::string errors;
};

// Writes `script` as data/script.txt of a scratch directory and reads the
// first `blocks` blocks in start-up order (Header, Resources, Objects,
// Script), stopping at the first failure as the engine does.
inline Parsed parseScript(const std::string& script, int blocks = 4, RecordingHost host = RecordingHost())
{
    TempDir dir;
    dir.write("data/script.txt", script);
    ScopedCwd cwd(dir.path());
    ScriptParser parser(host);
    bool (ScriptParser::*const readers[])() = {&ScriptParser::readHeader, &ScriptParser::readResources,
                                               &ScriptParser::readObjects, &ScriptParser::readScript};
    Parsed result;
    CollectedDiagnostics diagnostics;
    result.ok = true;
    for (int at = 0; at < blocks && result.ok; ++at)
        result.ok = (parser.*readers[at])();
    result.errors = diagnostics.take();
    result.calls = host.calls;
    return result;
}

// Empty declaration blocks, then a Script block holding `body` (its first
// line is line 8 of the file), then `tail`.
inline std::string showScript(const std::string& body, const std::string& tail = "", const std::string& header = "")
{
    return "Header\n" + header + "End\nResources\nEnd\nObjects\nEnd\nScript\n" + body + "End\n" + tail;
}

// The parser's two-line located diagnostic.
inline std::string located(int line, const std::string& message, const std::string& text)
{
    return "data/script.txt(" + std::to_string(line) + "): " + message + "\n   " + text + "\n";
}
