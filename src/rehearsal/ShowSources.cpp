/*
 * Reads the playing show once more, with the reader's kept pictures, and caches the outcome until
 * forget.
 */
#include "ShowSources.h"

#include "base/Random.h"
#include "reading/CheckedShow.h"

bool ShowSources::read(ShowReader& reader)
{
    if (tried)
        return readWell;
    tried = true;
    engine = std::make_unique<Engine>();
    values = std::make_unique<ValueSources>(*engine);
    reader.keepPicturesFor(*engine);
    // Saved so the playing show's random draws go on undisturbed afterwards.
    const uint32_t playing = randomSequencePosition();
    restartRandomSequence();
    readWell = readShowHere(*engine, *values);
    returnToRandomSequencePosition(playing);
    return readWell;
}

void ShowSources::forget()
{
    values.reset();
    engine.reset();
    tried = false;
    readWell = false;
}
