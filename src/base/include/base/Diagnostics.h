#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Context that helps to fix a problem: a sub-script run that led to the
// line, or a fact about the things the message names. It has a place in the
// script when `file` is set. The player prints no notes.
struct DiagnosticNote {
    DiagnosticNote() = default;
    explicit DiagnosticNote(std::string text) : message(std::move(text)) {}
    DiagnosticNote(std::string text, std::string inFile, int atLine, std::string textOfLine)
        : message(std::move(text)), file(std::move(inFile)), line(atLine), lineText(std::move(textOfLine))
    {
    }

    std::string message;
    std::string file;
    int line = 0;
    std::string lineText;
};

// How much a diagnostic matters: an error stops what it is about, a
// warning does not, a note explains another diagnostic, a status says how
// far a long run has come.
enum class Level { Error, Warning, Note, Status };

// One problem found while reading or playing a show. The script reader
// locates its own: the script file, the line number and the line's text.
struct Diagnostic {
    Level level = Level::Error;
    std::string message;
    std::string file;  // empty when the diagnostic has no place in the script
    int line = 0;
    std::string lineText;
    std::vector<DiagnosticNote> notes;
};

// Receives every diagnostic; set by the program (or a test) that wants them.
using DiagnosticSink = std::function<void(const Diagnostic&)>;

// Every diagnostic of the player passes through here. Calls from several
// threads reach the sink one at a time.
void report(const Diagnostic& diagnostic);
void report(const std::string& message);

// A message about the run itself rather than the show (the command line,
// output files, the progress of a capture), as the program signs it:
// "vorn: " and the message, as terminalSafeLine shows it.
void reportFromProgram(const std::string& message, Level level = Level::Error);
std::string fromProgram(const std::string& message);

// Sets where diagnostics go and returns the previous sink. An empty sink
// restores the default, which writes each diagnostic to standard error as
// formatDiagnostic lays it out, with terminalSafe text, and flushes.
DiagnosticSink setDiagnosticSink(DiagnosticSink sink);

// What the default sink does: the diagnostic on standard error as
// formatDiagnostic lays it out, with terminalSafe text, flushed.
void writeToStandardError(const Diagnostic& diagnostic);

// Sends diagnostics to a sink while it lives, and gives them back to the
// sink before it when it ends.
class ScopedDiagnosticSink {
public:
    explicit ScopedDiagnosticSink(DiagnosticSink sink);
    ~ScopedDiagnosticSink();
    ScopedDiagnosticSink(const ScopedDiagnosticSink&) = delete;
    ScopedDiagnosticSink& operator=(const ScopedDiagnosticSink&) = delete;

private:
    DiagnosticSink previous;
};

// While one lives, what its thread reports goes to its sink alone, not to
// the program's: for a thread whose diagnostics another thread passes on
// later, in their place among its own.
class ThreadDiagnosticSink {
public:
    explicit ThreadDiagnosticSink(DiagnosticSink sink);
    ~ThreadDiagnosticSink();
    ThreadDiagnosticSink(const ThreadDiagnosticSink&) = delete;
    ThreadDiagnosticSink& operator=(const ThreadDiagnosticSink&) = delete;

private:
    DiagnosticSink own;
    const DiagnosticSink* previous;
};

// While one lives, what its thread reports at the error level arrives as
// a warning: its owner goes on whatever fails within (a picture skipped, an
// object left out, the show silent), so nothing reported there stops the
// show. The printed lines are the same at either level.
class NonFatalScope {
public:
    NonFatalScope();
    ~NonFatalScope();
    NonFatalScope(const NonFatalScope&) = delete;
    NonFatalScope& operator=(const NonFatalScope&) = delete;
};

// The lines the player prints for a diagnostic, each ended by a line end:
// "file(line): message" and three blanks before the line's text for a
// located one, the message alone otherwise, each kept on its line (see
// terminalSafeLine). Notes are not printed.
std::string formatDiagnostic(const Diagnostic& diagnostic);

// Text that is safe to show on a terminal: control bytes (other than tab
// and line end), DEL and bytes that are not part of valid UTF-8 become
// \xNN escapes; everything else stays byte for byte.
std::string terminalSafe(const std::string& text);
// Text meant as one line (a message, the names it quotes): terminalSafe,
// with line ends escaped too, so that it stays on its line.
std::string terminalSafeLine(const std::string& text);
