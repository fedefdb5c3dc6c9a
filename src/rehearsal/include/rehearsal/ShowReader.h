#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "rehearsal/FileWatch.h"
#include "rehearsal/PictureStore.h"

// Reads the show of the working directory again and again, each time into
// a new Engine in the current OpenGL context. Every reading starts the
// random generator afresh, so that a show read again draws what a fresh
// start draws; takes the pictures whose files did not change from the
// readings before; and applies the start and end of the command line. The
// files the last reading named are watched for changes.
class ShowReader {
public:
    // Times written as the script writes them; empty: the script's.
    ShowReader(std::string startTime, std::string endTime);

    // The whole show: a new engine, or null after the diagnostics.
    std::unique_ptr<Engine> read();

    // The same in steps, for a first show whose header settles the window
    // before its blocks are read: begin, loadHeader on the engine, then
    // readBlocks (false after the diagnostics), and always finish.
    std::unique_ptr<Engine> begin();
    bool readBlocks(Engine& engine) const;
    // From now on the files the reading named are watched: with those of
    // the show still playing, when the reading failed.
    void finish(const Engine& attempt, bool succeeded);

    // Has the engine take its pictures from those kept, as every reading does.
    void keepPicturesFor(Engine& engine);

    // Whether a watched file changed since the reading that named it.
    bool filesChanged() const { return !fileWatch.changedFiles().empty(); }
    // Whether a watched file changed since the last reading began.
    bool changedSinceReadingBegan() const { return fileWatch.current() != beforeReading; }
    const FileWatch& watch() const { return fileWatch; }
    const PictureStore& pictures() const { return pictureStore; }

private:
    std::string start;
    std::string end;
    PictureStore pictureStore;
    FileWatch fileWatch;
    FileWatch::Signatures beforeReading;
    std::vector<std::string> playingFiles;  // named by the last reading that succeeded
};
