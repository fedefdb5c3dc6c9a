#pragma once
#include <SDL_thread.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/Diagnostics.h"
#include "engine/Engine.h"
#include "rehearsal/ShowReader.h"

// The show's files watched, and the show read again when one changes, on a
// thread of its own while the show before plays on: the script, the
// pictures decoded and laid out for their textures, the models, everything
// but the OpenGL work. That is done when the reading is taken up, on the
// window's thread between two frames: the textures are made under names
// made ahead in the window's context. While the thread runs only it uses
// the reader.
class BackgroundReading {
public:
    // What a reading gave: the show, or null when it failed, and what it
    // reported, held back for the taker to pass on.
    struct Result {
        std::unique_ptr<Engine> show;
        std::vector<Diagnostic> diagnostics;
        uint32_t milliseconds = 0;  // from the change seen to the reading taken up
    };

    explicit BackgroundReading(ShowReader& showReader);
    // Stops the thread; needs the window's context, as a show read and the
    // names made ahead go with it.
    ~BackgroundReading();
    BackgroundReading(const BackgroundReading&) = delete;
    BackgroundReading& operator=(const BackgroundReading&) = delete;

    // From now on watches the files the reader watches, every few
    // milliseconds, and reads the show once when one changes: on the
    // window's thread with its context current, with names ahead for twice
    // the textures of the show playing. Where no thread can be started the
    // files are watched and read here, at each call of finished.
    void start(int texturesPlaying);
    // Reads the show at once, changed or not.
    void readNow() { readAsked = true; }
    // A reading has begun and is not taken up yet; it has ended.
    bool reading() const { return begun.load(); }
    bool finished();
    // Sleeps for that long, or until a reading ends if that is sooner.
    void waitForEnd(uint32_t milliseconds);

    // Stops watching, waiting for a reading begun to end.
    void stop();
    // Stops watching and takes the reading up, waiting for one begun: its
    // textures made, the reader watching the files it named and, when it
    // succeeded, this thread's random sequence where the reading left it,
    // as after a reading here. A show with more textures than names made
    // ahead is read again here. Nothing when no reading had begun.
    std::optional<Result> take();

private:
    static int watchOnThread(void* reading);
    bool readIfChanged();
    void read(bool deferTextures);
    // Whether the files read changed since the reading began, once they
    // have stopped changing: an editor that saves in two steps may have
    // been read between them.
    bool changedWhileRead();

    ShowReader& reader;
    SDL_Thread* thread = nullptr;
    SDL_sem* ended;  // posted when a reading ends; null when none could be made
    bool watching = false;
    std::atomic<bool> stopping{false};
    std::atomic<bool> readAsked{false};
    std::atomic<bool> begun{false};
    std::atomic<bool> done{false};
    std::vector<uint32_t> names;  // made ahead, for the reading to take from the back
    int largestTextureSide = 0;
    // What the reading leaves for take.
    std::unique_ptr<Engine> show;
    std::unique_ptr<Engine> readTooSoon;  // a reading replaced by a second one; released on the window's thread
    bool succeeded = false;
    uint32_t randomPosition = 0;
    uint32_t begunTick = 0;
    std::vector<Diagnostic> held;
};
