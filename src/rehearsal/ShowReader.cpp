/*
 * Reads a show into a fresh engine: begin snapshots the watched files' signatures and restarts the
 * random sequence, then the header and blocks load, and finish chooses which files are watched
 * next. A failed reading yields null, yet its files are watched along with the playing show's, so
 * a change to any of them is seen.
 */
#include "rehearsal/ShowReader.h"

#include <unordered_set>
#include <utility>

#include "base/Random.h"
#include "player/TimeOverrides.h"

namespace {

// Each file once, in first-seen order: {a,b} and {b,c} give {a,b,c}.
std::vector<std::string> unionOf(const std::vector<std::string>& first, const std::vector<std::string>& second)
{
    std::vector<std::string> files;
    std::unordered_set<std::string> listed;
    for (const std::vector<std::string>* list : {&first, &second})
        for (const std::string& file : *list)
            if (listed.insert(file).second)
                files.push_back(file);
    return files;
}

}  // namespace

ShowReader::ShowReader(std::string startTime, std::string endTime)
    : start(std::move(startTime)), end(std::move(endTime))
{
}

std::unique_ptr<Engine> ShowReader::read()
{
    std::unique_ptr<Engine> engine = begin();
    const bool succeeded = engine->loadHeader() && readBlocks(*engine);
    // Runs on failure too, so the failed reading's files are still watched.
    finish(*engine, succeeded);
    if (!succeeded)
        engine.reset();
    return engine;
}

std::unique_ptr<Engine> ShowReader::begin()
{
    // Taken before any file is read, so a save made during the reading still shows as a change
    // afterwards.
    beforeReading = fileWatch.current();
    restartRandomSequence();
    auto engine = std::make_unique<Engine>();
    keepPicturesFor(*engine);
    return engine;
}

void ShowReader::keepPicturesFor(Engine& engine)
{
    engine.decodePicturesWith([this](const std::string& file) { return pictureStore.decode(file); });
}

bool ShowReader::readBlocks(Engine& engine) const
{
    if (!engine.loadBlocks())
        return false;
    overrideShowTimes(engine, start, end);
    return true;
}

void ShowReader::finish(const Engine& attempt, bool succeeded)
{
    if (succeeded) {
        playingFiles = attempt.filesRead();
        // Only after success, so a failed reading never drops the playing show's pictures.
        pictureStore.forgetUnused();
    }
    fileWatch.watch(succeeded ? playingFiles : unionOf(playingFiles, attempt.filesRead()), beforeReading);
}
