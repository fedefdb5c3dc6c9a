#pragma once
#include <cstdint>
#include <string>

#include "resources/TextureRecord.h"

// What an object publishes: names and values of its parameters (or of its
// named constants). Both arrays stay valid and unchanged from the end of
// init until the object is destroyed.
struct ParameterTable {
    int32_t entryCount = 0;
    const char* const* names = nullptr;
    const float* values = nullptr;
    int32_t reserved = 0;  // 0 from objects; the registry writes the object's index here
};

// Resource lookup handed to objects while they initialise.
class ObjectHost {
public:
    virtual TextureRecord findResource(const std::string& name) = 0;
    // An object names each file it reads (whether or not the read succeeds),
    // so that the host knows every file the show depends on.
    virtual void noteFileRead(const std::string&) {}
    virtual ~ObjectHost() = default;
};

// Where the track being drawn goes: to the display, or into a buffer that a
// layer of the track copies it into.
enum class RenderPass { Display, Buffer };

// A drawable thing of the show. The engine calls init once, then every frame
// in which the object is on: applyParameter for every index in table order,
// advance, and render once per track pass that it is on in.
class SceneObject {
public:
    virtual ~SceneObject() = default;
    virtual bool init(ObjectHost& host, int argc, const char* const* argv) = 0;
    virtual void render(RenderPass pass) = 0;
    virtual void advance(int elapsedMs) = 0;
    virtual void applyParameter(int index, float value) = 0;
    virtual ParameterTable parameterTable() const = 0;
    virtual ParameterTable namedValues() const = 0;
};

// The blending a parameter value asks for; any value other than these two
// turns blending off.
enum BlendMode : int32_t { AlphaBlending = 1, AdditiveBlending = 2 };

// Sets the blend function for mode and enables blending, or disables it.
void setBlendMode(int mode);
