#pragma once
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/Diagnostics.h"

// One problem of a show: where it is (file, line and line text of
// `place`; no line for a problem of the whole script), what it is
// (`place.message`, an error or a warning by `place.level`) and the notes
// that help to fix it.
struct Problem {
    Diagnostic place;
    int repeats = 0;  // further times the same line had the same problem (through other sub-script runs)
};

// The problems a check finds, one a script line, in the order they are
// found. It receives every diagnostic reported while the show is read:
// the reader's own errors are errors; what the show's host reports while it
// serves one call of the reader is gathered into one problem, which is
// merged into the reader's error when the call is a command the reader
// then reports as failed ("Script error" after the engine's reason).
class CheckReport {
public:
    // The line the reader is interpreting, as a diagnostic with that message.
    using Locate = std::function<Diagnostic(const std::string& message)>;
    explicit CheckReport(Locate locateLine);

    // The sink for report() while the show is read.
    void receive(const Diagnostic& diagnostic);

    // Diagnostics from here to endGroup are one problem of this level,
    // at `place`, or at the reader's line when there is none.
    void beginGroup(Level level, std::optional<Diagnostic> place = std::nullopt);
    // The group's problem (-1 when nothing was reported) with `notes` added.
    // A failed command's group waits for the reader's error on its line.
    int endGroup(const std::vector<DiagnosticNote>& notes = {});
    int endFailedCommand(const std::vector<DiagnosticNote>& notes);
    // Ends the group of a command that failed only because of an earlier
    // problem (an object whose declaration could not be read), or of a
    // declaration that warns only because of earlier ones: no problem of
    // its own, but a "used here" note on each cause.
    void endGroupAsUseOf(const std::vector<int>& causes);

    // A problem the check finds itself; one already there on the same line
    // is counted again instead. Returns its index.
    int add(Level level, const Diagnostic& place);
    // Adds the note unless the problem has it already.
    void addNote(int problem, const DiagnosticNote& note);
    // Notes for the next error the reader reports, which is about its
    // current line; dropped when the line yields none.
    void noteNextError(std::vector<DiagnosticNote> notes) { lineNotes = std::move(notes); }
    // Makes the problem of a failed command that is still waiting.
    void finish();

    // The first error at a line of the script file; -1 when there is none.
    int errorAt(int line) const;

    const std::vector<Problem>& problems() const { return found; }
    int count(Level level) const;
    // "file:line: error: message: line text" and "file:line: note: ..."
    // lines; `scriptFile` stands for the place of a problem without one.
    void print(std::ostream& out, const std::string& scriptFile) const;

private:
    struct Group {
        Level level;
        std::optional<Diagnostic> place;
        std::vector<Diagnostic> reported;
        std::vector<DiagnosticNote> notes;  // what the caller knows about it
        std::vector<int> causes;            // the problems it is a use of
    };

    Diagnostic merged(const Group& gathered, Diagnostic place, const std::vector<DiagnosticNote>& notes) const;
    void flushPending();
    void noteUses(const std::vector<int>& causes, const Diagnostic& place);

    Locate locate;
    std::vector<Problem> found;
    std::map<std::tuple<int, std::string, int, std::string>, int> indexOf;  // level, file, line, message
    std::map<int, int> firstErrorAt;                                        // by line, with a file
    std::set<std::tuple<int, std::string, std::string, int>> notesKept;     // problem, message, file, line
    std::optional<Group> group;
    std::optional<Group> pending;  // a failed command, until the reader reports it
    std::vector<DiagnosticNote> lineNotes;
};
