/*
 * Routes every diagnostic to one destination and makes text safe to print. report lowers errors to
 * warnings while a NonFatalScope lives on the calling thread. deliver then sends the result to
 * that thread's innermost ThreadDiagnosticSink if there is one; otherwise, under sinkMutex, to the
 * sink set by setDiagnosticSink or ScopedDiagnosticSink; and with no sink set, to standard error.
 * The thread sink is reached without the lock, so those diagnostics never wait for other threads.
 * formatDiagnostic and both terminalSafe functions rely on escapedText, which passes printable
 * ASCII and valid UTF-8 and writes every other byte as a \xNN escape.
 */
#include "base/Diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <mutex>

namespace {

// Guards currentSink both while it is replaced and while it is called, so two threads never run
// the program's sink at the same time.
std::mutex sinkMutex;
DiagnosticSink currentSink;
thread_local int nonFatalScopes = 0;                      // NonFatalScope objects alive on this thread
thread_local const DiagnosticSink* threadSink = nullptr;  // the innermost ThreadDiagnosticSink's

// Length of the valid UTF-8 sequence at text[at], or 0 when there is none.
size_t utf8SequenceLength(const std::string& text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    // The allowed range of the second byte; the leads E0, ED, F0 and F4 narrow it. For example, E0
    // 80 80 would spell a character that a shorter sequence already encodes, so after E0 the
    // second byte must be at least A0.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out, because they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid, so its bytes are escaped one by
    // one.
    if (at + length > text.size())
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

void deliver(const Diagnostic& diagnostic)
{
    // A thread sink is called without the lock, since only its own thread can reach it through the
    // thread_local pointer.
    if (threadSink) {
        (*threadSink)(diagnostic);
        return;
    }
    const std::lock_guard<std::mutex> lock(sinkMutex);
    if (currentSink)
        currentSink(diagnostic);
    else
        writeToStandardError(diagnostic);
}

}  // namespace

void writeToStandardError(const Diagnostic& diagnostic)
{
    std::cerr << terminalSafe(formatDiagnostic(diagnostic)) << std::flush;
}

void report(const Diagnostic& diagnostic)
{
    // Only errors change level; a warning, note or status passes through unchanged. The copy
    // leaves the caller's diagnostic as it was.
    if (nonFatalScopes > 0 && diagnostic.level == Level::Error) {
        Diagnostic lowered = diagnostic;
        lowered.level = Level::Warning;
        deliver(lowered);
    } else {
        deliver(diagnostic);
    }
}

void report(const std::string& message)
{
    Diagnostic diagnostic;
    diagnostic.message = message;
    report(diagnostic);
}

// The program's lines are one line each, whatever names they quote.
std::string fromProgram(const std::string& message)
{
    return "vorn: " + terminalSafeLine(message);
}

void reportFromProgram(const std::string& message, Level level)
{
    Diagnostic diagnostic;
    diagnostic.level = level;
    diagnostic.message = fromProgram(message);
    report(diagnostic);
}

NonFatalScope::NonFatalScope()
{
    ++nonFatalScopes;
}

NonFatalScope::~NonFatalScope()
{
    --nonFatalScopes;
}

// The new sink takes effect at once. The one it replaced is kept to be restored later, even when
// it was empty (the default).
ScopedDiagnosticSink::ScopedDiagnosticSink(DiagnosticSink sink) : previous(setDiagnosticSink(std::move(sink))) {}

ScopedDiagnosticSink::~ScopedDiagnosticSink()
{
    setDiagnosticSink(std::move(previous));
}

// Thread sinks nest: each keeps the pointer it covers and puts it back when it ends, so they are
// expected to end innermost first, as scoped objects do.
ThreadDiagnosticSink::ThreadDiagnosticSink(DiagnosticSink sink) : own(std::move(sink)), previous(threadSink)
{
    threadSink = &own;
}

ThreadDiagnosticSink::~ThreadDiagnosticSink()
{
    threadSink = previous;
}

DiagnosticSink setDiagnosticSink(DiagnosticSink sink)
{
    const std::lock_guard<std::mutex> lock(sinkMutex);
    DiagnosticSink previous = std::move(currentSink);
    currentSink = std::move(sink);
    return previous;
}

std::string formatDiagnostic(const Diagnostic& diagnostic)
{
    const std::string message = terminalSafeLine(diagnostic.message);
    if (diagnostic.file.empty())
        return message + "\n";
    return diagnostic.file + "(" + std::to_string(diagnostic.line) + "): " + message + "\n   " +
           terminalSafeLine(diagnostic.lineText) + "\n";
}

namespace {

// U+0080 to U+009F: control characters that terminals act on (U+009B starts
// an escape sequence, U+0085 ends a line) although they are valid UTF-8.
bool isC1Control(const std::string& text, size_t at)
{
    // The valid sequences C2 80 to C2 9F encode U+0080 to U+009F. A C2 with no byte after it is
    // left to utf8SequenceLength, which rejects it.
    return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
           static_cast<unsigned char>(text[at + 1]) < 0xA0;
}

std::string escapedText(const std::string& text, bool keepLineEnds)
{
    std::string safe;
    safe.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        // Printable ASCII, tab and, when allowed, the line end are copied unchanged.
        if ((c >= 0x20 && c < 0x7F) || c == '\t' || (keepLineEnds && c == '\n')) {
            safe += text[at++];
            continue;
        }
        // Bytes below 0x80 that reach this point are control bytes or DEL, so they get no sequence
        // length and are escaped.
        const size_t sequence = c >= 0x80 ? utf8SequenceLength(text, at) : 0;
        if (sequence > 0 && !isC1Control(text, at)) {
            safe.append(text, at, sequence);
            at += sequence;
            continue;
        }
        // A rejected C1 sequence has both its bytes escaped, so C2 9B becomes \xc2\x9b. Any other
        // rejected byte is escaped alone, and the scan resumes at the next byte, which may start a
        // valid sequence.
        for (const size_t end = at + std::max<size_t>(sequence, 1); at < end; ++at) {
            char escape[5];
            // The four characters and the terminating null fill the five-byte buffer exactly.
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[at]));
            safe += escape;
        }
    }
    return safe;
}

}  // namespace

std::string terminalSafe(const std::string& text)
{
    return escapedText(text, true);
}

std::string terminalSafeLine(const std::string& text)
{
    return escapedText(text, false);
}
