/*
 * Collects the checker's problems into an ordered, deduplicated list and prints them as
 * "file:line: error/warning" lines, each followed by its notes. Reader diagnostics arrive through
 * receive. While a group is open (beginGroup), diagnostics are only gathered, and endGroup,
 * endFailedCommand or endGroupAsUseOf turns the group into one problem, a pending failure, or
 * "used here" notes on earlier problems. A pending failure waits so that a reader error on the
 * same file and line can merge into it. beginGroup, finish, or a receive outside a group at
 * another place flushes it first. add keys problems by level, file, line and message, so a repeat
 * only raises a counter, and addNote drops duplicate notes.
 */
#include "reading/CheckReport.h"

#include <algorithm>

namespace {

const char* levelWord(Level level)
{
    return level == Level::Error ? "error" : "warning";
}

// "file:line" of a place, or `fallback` for a place without a file.
std::string where(const std::string& file, int line, const std::string& fallback)
{
    // A place without a file prints as the fallback, which print passes as the script's file. A
    // line of 0 or less leaves just the file: ("a.3ds", 0) gives "a.3ds", and ("s.txt", 12) gives
    // "s.txt:12".
    if (file.empty())
        return fallback;
    return line > 0 ? file + ":" + std::to_string(line) : file;
}

std::string withLineText(const std::string& message, const std::string& lineText)
{
    return lineText.empty() ? message : message + ": " + lineText;
}

void appendNotes(std::vector<DiagnosticNote>& notes, const std::vector<DiagnosticNote>& more)
{
    notes.insert(notes.end(), more.begin(), more.end());
}

}  // namespace

CheckReport::CheckReport(Locate locateLine) : locate(std::move(locateLine)) {}

void CheckReport::receive(const Diagnostic& diagnostic)
{
    // Inside an open group the diagnostic is only gathered, and the line notes keep waiting; the
    // group's end decides what it becomes.
    if (group) {
        group->reported.push_back(diagnostic);
        return;
    }
    // Notes queued for the line's next error are taken and cleared here, so they attach to exactly
    // one problem.
    std::vector<DiagnosticNote> notes = std::exchange(lineNotes, {});
    if (diagnostic.file.empty()) {
        // The reader's messages without a place: a bad resource switch is
        // about its line; a missing file or block has no line.
        flushPending();
        // locate maps the message to a place. The line notes come first, then the diagnostic's own
        // notes, all in front of any notes the located place carries.
        Diagnostic place = locate(diagnostic.message);
        appendNotes(notes, diagnostic.notes);
        place.notes.insert(place.notes.begin(), notes.begin(), notes.end());
        add(Level::Error, place);
        return;
    }
    // The reader's error on the line of a failed command joins that command's problem instead of
    // standing alone.
    if (pending && pending->place->file == diagnostic.file && pending->place->line == diagnostic.line) {
        Group failed = std::move(*pending);
        pending.reset();
        // The command failed only because of an unread declaration, so the reader's error is not
        // reported; it only becomes a use of the causes, at this place.
        if (!failed.causes.empty()) {
            noteUses(failed.causes, diagnostic);
            return;
        }
        appendNotes(failed.notes, notes);
        // The command's first gathered message becomes the problem; without one, the reader's
        // message stays. The line notes go after the command's own notes.
        add(Level::Error, merged(failed, diagnostic, failed.notes));
        return;
    }
    flushPending();
    Diagnostic place = diagnostic;
    place.notes.insert(place.notes.begin(), notes.begin(), notes.end());
    add(Level::Error, place);
}

void CheckReport::beginGroup(Level level, std::optional<Diagnostic> place)
{
    flushPending();
    group = Group{level, std::move(place), {}, {}, {}};
}

int CheckReport::endGroup(const std::vector<DiagnosticNote>& notes)
{
    Group done = std::move(*group);
    group.reset();
    // A group in which nothing was reported, such as an accepted command, yields no problem and
    // -1.
    if (done.reported.empty())
        return -1;
    // A group begun without a place takes the place that locate gives for an empty message.
    const Diagnostic place = done.place ? *done.place : locate("");
    return add(done.level, merged(done, place, notes));
}

int CheckReport::endFailedCommand(const std::vector<DiagnosticNote>& notes)
{
    Group done = std::move(*group);
    group.reset();
    if (!done.place)
        done.place = locate("");
    done.notes = notes;
    // The group is held rather than added, so a reader error that receive gets next for the same
    // line merges into it. It returns -1 because no index exists yet.
    pending = std::move(done);
    return -1;
}

void CheckReport::endGroupAsUseOf(const std::vector<int>& causes)
{
    Group done = std::move(*group);
    group.reset();
    done.causes = causes;
    if (!done.place)
        done.place = locate("");
    if (done.level == Level::Error) {
        // A failed command: the reader's error on its line is part of it.
        pending = std::move(done);
        return;
    }
    // A warning group that stems from unread declarations adds nothing of its own, only "used
    // here" notes on those errors.
    noteUses(causes, *done.place);
}

void CheckReport::noteUses(const std::vector<int>& causes, const Diagnostic& place)
{
    for (int cause : causes)
        addNote(cause, DiagnosticNote{"used here", place.file, place.line, place.lineText});
}

int CheckReport::errorAt(int line) const
{
    // firstErrorAt keeps the first error added for a line number, whatever its file. The result is
    // -1 when there is none.
    const auto first = firstErrorAt.find(line);
    return first == firstErrorAt.end() ? -1 : first->second;
}

void CheckReport::finish()
{
    // A failed command still pending here is never reported unless this runs before print.
    flushPending();
}

// The first message reported is the problem; the others, and what the
// caller knows, become notes before the notes of the place (its sub-script runs).
Diagnostic CheckReport::merged(const Group& gathered, Diagnostic place, const std::vector<DiagnosticNote>& notes) const
{
    std::vector<DiagnosticNote> explained;
    if (!gathered.reported.empty()) {
        place.message = gathered.reported.front().message;
        for (const Diagnostic& other : gathered.reported) {
            // Later messages equal to the first are dropped. The notes of every gathered message,
            // including the first, are kept in order.
            if (&other != &gathered.reported.front() && other.message != place.message)
                explained.push_back(DiagnosticNote{other.message});
            appendNotes(explained, other.notes);
        }
    }
    appendNotes(explained, notes);
    place.notes.insert(place.notes.begin(), explained.begin(), explained.end());
    return place;
}

void CheckReport::flushPending()
{
    if (!pending)
        return;
    Group failed = std::move(*pending);
    pending.reset();
    // With causes, the group's own messages are dropped, and it shows only as notes on the errors
    // that caused it.
    if (failed.causes.empty())
        add(Level::Error, merged(failed, *failed.place, failed.notes));
    else
        noteUses(failed.causes, *failed.place);
}

int CheckReport::add(Level level, const Diagnostic& place)
{
    // The same level, file, line and message count as one problem, as when a sub-script runs
    // several times. A repeat only raises repeats, and its notes are not added.
    const auto key = std::make_tuple(static_cast<int>(level), place.file, place.line, place.message);
    const auto known = indexOf.find(key);
    if (known != indexOf.end()) {
        ++found[static_cast<size_t>(known->second)].repeats;
        return known->second;
    }
    Problem problem;
    problem.place.level = level;
    problem.place.message = place.message;
    problem.place.file = place.file;
    problem.place.line = place.line;
    problem.place.lineText = place.lineText;
    found.push_back(std::move(problem));
    const int index = static_cast<int>(found.size()) - 1;
    indexOf.emplace(key, index);
    // emplace keeps the earliest error per line number for errorAt. Problems without a file are
    // not indexed by line.
    if (level == Level::Error && !place.file.empty())
        firstErrorAt.emplace(place.line, index);
    // Notes go through addNote, so duplicates inside the place's own list are dropped too.
    for (const DiagnosticNote& note : place.notes)
        addNote(index, note);
    return index;
}

void CheckReport::addNote(int problem, const DiagnosticNote& note)
{
    // A note already kept for this problem with the same message, file and line is dropped; its
    // line text is not compared.
    if (notesKept.emplace(problem, note.message, note.file, note.line).second)
        found[static_cast<size_t>(problem)].place.notes.push_back(note);
}

int CheckReport::count(Level level) const
{
    return static_cast<int>(std::count_if(found.begin(), found.end(),
                                          [&](const Problem& problem) { return problem.place.level == level; }));
}

void CheckReport::print(std::ostream& out, const std::string& scriptFile) const
{
    for (const Problem& problem : found) {
        const Diagnostic& place = problem.place;
        const std::string at = where(place.file, place.line, scriptFile);
        out << terminalSafeLine(at + ": " + levelWord(problem.place.level) + ": " +
                                withLineText(place.message, place.lineText))
            << '\n';
        for (const DiagnosticNote& note : place.notes) {
            // A note without a file prints at its problem's place.
            const std::string noteAt = note.file.empty() ? at : where(note.file, note.line, scriptFile);
            out << terminalSafeLine(noteAt + ": note: " + withLineText(note.message, note.lineText)) << '\n';
        }
        // This note prints only for problems with a line; repeats of 2 prints "the same in 2 more
        // runs of the sub-script".
        if (problem.repeats > 0 && place.line > 0)
            out << terminalSafeLine(at + ": note: the same in " + std::to_string(problem.repeats) + " more " +
                                    (problem.repeats == 1 ? "run" : "runs") + " of the sub-script")
                << '\n';
    }
}
