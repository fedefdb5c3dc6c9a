#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Diagnostics.h"
#include "objects/ObjectKinds.h"
#include "objects/SceneObject.h"
#include "resources/ResourceStore.h"

// An object of the kind word, made through the kind table as the engine
// makes it; null, with a test failure, for an unknown word.
inline std::unique_ptr<SceneObject> makeObject(const std::string& kindWord)
{
    const ObjectKind* kind = findObjectKind(kindWord);
    if (!kind) {
        ADD_FAILURE() << "no object kind " << kindWord;
        return nullptr;
    }
    return std::unique_ptr<SceneObject>(kind->make());
}

// The resources objects find while they initialise, with the store's
// diagnostics reported as the engine reports them.
class StoreHost : public ObjectHost {
public:
    TextureRecord findResource(const std::string& name) override { return store.findResource(name); }
    ResourceStore store{[](const std::string& line) { report(line); }};
};
