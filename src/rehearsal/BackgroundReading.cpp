/*
 * Watches the show's files and reads a changed show into a fresh Engine, on a thread made by
 * start() or, when no thread could be made, in line through finished(). readIfChanged reads once
 * and, if that read failed and the files changed during it, waits for the save to settle and reads
 * again; it then sets done and posts the semaphore that waitForEnd sleeps on. take() stops the
 * watching, finishes the reading on the calling thread and hands back the show, the held
 * diagnostics and the time taken. Texture names made in start() are kept across readings and
 * deleted by the destructor.
 */
#include "rehearsal/BackgroundReading.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <utility>

#include "base/Random.h"

namespace {

// A reading gets at least 64 texture names, or twice the textures of the show playing.
constexpr int fewestNamesAhead = 64;
constexpr uint32_t watchIntervalMs = 5;
// Files unchanged for this long are taken as saved; a save that goes on
// changing them is not waited for longer than the most.
constexpr uint32_t settledMs = 40;
constexpr uint32_t mostSettlingMs = 1000;

}  // namespace

// The semaphore starts at zero; if it cannot be made it stays null and waitForEnd plainly sleeps.
BackgroundReading::BackgroundReading(ShowReader& showReader) : reader(showReader), ended(SDL_CreateSemaphore(0)) {}

BackgroundReading::~BackgroundReading()
{
    // Stops and joins the thread first, so nothing still uses this object or the names when they
    // go.
    take();
    if (ended)
        SDL_DestroySemaphore(ended);
    if (!names.empty())
        glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}

void BackgroundReading::start(int texturesPlaying)
{
    // With 40 textures playing 80 names are wanted, with 10 the fewest, 64; the list only grows
    // and only the new tail is generated.
    const size_t wanted = static_cast<size_t>(std::max(fewestNamesAhead, 2 * texturesPlaying));
    if (names.size() < wanted) {
        const size_t had = names.size();
        names.resize(wanted);
        glGenTextures(static_cast<GLsizei>(wanted - had), names.data() + had);
    }
    GLint largestSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestSide);
    largestTextureSide = largestSide;
    // Cleared before the thread starts, so a stop asked of the run before does not end this one at
    // once.
    stopping = false;
    watching = true;
    thread = SDL_CreateThread(watchOnThread, this);
}

int BackgroundReading::watchOnThread(void* reading)
{
    auto& self = *static_cast<BackgroundReading*>(reading);
    // One reading per start: the loop ends once readIfChanged has read, or when stop() is asked.
    while (!self.stopping && !self.readIfChanged())
        SDL_Delay(watchIntervalMs);
    return 0;
}

bool BackgroundReading::finished()
{
    // Only when no thread could be made, and nothing read yet, is the reading done here on the
    // caller's thread.
    if (watching && !thread && !done)
        readIfChanged();
    return done;
}

bool BackgroundReading::readIfChanged()
{
    if (!readAsked && !reader.filesChanged())
        return false;
    readAsked = false;
    // The time reported by take() is counted from here, once a change is seen.
    begunTick = SDL_GetTicks();
    begun = true;
    read(true);
    // A failed read over files that changed meanwhile was of an unfinished save: its show is kept
    // in readTooSoon until take() drops it, and only the second read's diagnostics are kept.
    if (!succeeded && changedWhileRead()) {
        readTooSoon = std::move(show);
        held.clear();
        read(true);
    }
    done = true;
    if (ended)
        SDL_SemPost(ended);
    return true;
}

void BackgroundReading::waitForEnd(uint32_t milliseconds)
{
    if (ended)
        SDL_SemWaitTimeout(ended, milliseconds);
    else
        SDL_Delay(milliseconds);
}

void BackgroundReading::read(bool deferTextures)
{
    // Diagnostics reported while this sink lives are held for take() instead of shown.
    const ThreadDiagnosticSink holding([this](const Diagnostic& diagnostic) { held.push_back(diagnostic); });
    show = reader.begin();
    if (deferTextures)
        show->deferTextures(names, largestTextureSide);
    succeeded = show->loadHeader() && reader.readBlocks(*show);
    // take() returns to this position when the reading succeeded.
    randomPosition = randomSequencePosition();
}

bool BackgroundReading::changedWhileRead()
{
    // Waits until the files are unchanged for 40 ms, but no more than 1000 ms in all or until stop
    // is asked, then asks whether they differ from when the reading began.
    FileWatch::Signatures seen = reader.watch().current();
    const uint32_t began = SDL_GetTicks();
    uint32_t unchangedSince = began;
    while (!stopping && SDL_GetTicks() - unchangedSince < settledMs && SDL_GetTicks() - began < mostSettlingMs) {
        SDL_Delay(watchIntervalMs);
        FileWatch::Signatures now = reader.watch().current();
        if (now != seen) {
            seen = std::move(now);
            unchangedSince = SDL_GetTicks();
        }
    }
    return reader.changedSinceReadingBegan();
}

void BackgroundReading::stop()
{
    // Set before the join, so both waiting loops on the thread end.
    stopping = true;
    if (thread)
        SDL_WaitThread(thread, nullptr);
    thread = nullptr;
    watching = false;
}

std::optional<BackgroundReading::Result> BackgroundReading::take()
{
    stop();
    // Nothing read yet: nothing to take, and done stays false.
    if (!done)
        return std::nullopt;
    readTooSoon.reset();
    // When the names made ahead ran out, the show is read again here without deferring its
    // textures.
    if (show->deferredTextureNamesRanOut()) {
        show.reset();
        held.clear();
        read(false);
    }
    if (succeeded)
        show->uploadDeferredTextures();
    reader.finish(*show, succeeded);
    if (succeeded)
        returnToRandomSequencePosition(randomPosition);
    else
        show.reset();
    // The time runs from the change seen to the show taken up.
    Result result{std::move(show), std::move(held), SDL_GetTicks() - begunTick};
    held.clear();
    begun = false;
    done = false;
    // Extra posts are drained so the next waitForEnd does not return at once.
    while (ended && SDL_SemTryWait(ended) == 0) {}
    return result;
}
