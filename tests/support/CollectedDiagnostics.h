#pragma once
#include <string>
#include <utility>

#include "base/Diagnostics.h"

// Collects every diagnostic reported while it lives, laid out as the player
// prints them, in place of the process's standard error.
class CollectedDiagnostics {
public:
    CollectedDiagnostics()
        : previous(setDiagnosticSink([this](const Diagnostic& diagnostic) { text += formatDiagnostic(diagnostic); }))
    {
    }
    ~CollectedDiagnostics() { setDiagnosticSink(std::move(previous)); }
    CollectedDiagnostics(const CollectedDiagnostics&) = delete;
    CollectedDiagnostics& operator=(const CollectedDiagnostics&) = delete;

    // What was collected since the last take.
    std::string take() { return std::exchange(text, std::string()); }

private:
    std::string text;
    DiagnosticSink previous;
};
