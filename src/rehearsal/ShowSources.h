#pragma once
#include <memory>

#include "engine/Engine.h"
#include "reading/ValueSources.h"
#include "rehearsal/ShowReader.h"

// The show playing read once more as the checker reads it, for where its
// values come from: made when first asked for, in the window's OpenGL
// context, and forgotten when another show plays. The reading draws its
// random values from the start of the sequence, as the show's own reading
// did, and leaves the sequence where the playing show had it.
class ShowSources {
public:
    // Reads the show unless it was read already; false when it has errors.
    bool read(ShowReader& reader);
    void forget();

    // Valid after a read that returned true.
    const Engine& show() const { return *engine; }
    const ValueSources& sources() const { return *values; }

private:
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ValueSources> values;
    bool tried = false;
    bool readWell = false;
};
