/*
 * Passes each object's resource lookups and file notes on to the owning engine.
 */
#include "EngineObjectHost.h"

#include "engine/Engine.h"

TextureRecord EngineObjectHost::findResource(const std::string& name)
{
    return engine.findResource(name);
}

void EngineObjectHost::noteFileRead(const std::string& file)
{
    engine.noteFileRead(file);
}
