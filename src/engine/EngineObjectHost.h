#pragma once
#include <string>

#include "objects/SceneObject.h"

class Engine;

// The resource lookup the engine hands to every object's init.
class EngineObjectHost : public ObjectHost {
public:
    explicit EngineObjectHost(Engine& owner) : engine(owner) {}
    TextureRecord findResource(const std::string& name) override;
    void noteFileRead(const std::string& file) override;

private:
    Engine& engine;
};
