#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "objects/SceneObject.h"

// The declared scene objects in declaration order. An object's registry
// index is its position here; names and objects stay parallel.
class ObjectRegistry {
public:
    void setHost(ObjectHost& objectHost) { host = &objectHost; }

    // Makes an object of the kind word, initialises it and appends it.
    bool create(const std::string& name, const std::string& kind, int argc, const char* const* argv);
    // create's steps after the kind lookup, for an object made elsewhere
    // (null when it could not be made).
    bool add(const std::string& name, const std::string& kind, std::unique_ptr<SceneObject> object, int argc,
             const char* const* argv);

    // Index of the first object with exactly this name, or -1.
    int indexOf(const std::string& name) const;
    // The object's table with its registry index in `reserved`; count -1
    // and index -1 for an unknown name.
    ParameterTable parameterTable(const std::string& name) const;
    // The same for the object at a valid registry index.
    ParameterTable parameterTableAt(int index) const;
    int count() const { return static_cast<int>(names.size()); }
    // The name and the kind word of the object at a valid registry index.
    const std::string& nameAt(int index) const { return names[index]; }
    const std::string& kindAt(int index) const { return kinds[index]; }

    void render(int index, RenderPass pass) { objects[index]->render(pass); }
    void applyParameter(int index, int parameter, float value) { objects[index]->applyParameter(parameter, value); }
    void advance(int index, int elapsedMs) { objects[index]->advance(elapsedMs); }

private:
    ObjectHost* host = nullptr;
    std::vector<std::string> names;
    std::vector<std::string> kinds;                     // parallel to names
    std::vector<std::unique_ptr<SceneObject>> objects;  // parallel to names
    std::unordered_map<std::string, int> firstIndexOf;  // each name's first registry index
};
