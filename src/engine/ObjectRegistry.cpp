/*
 * Keeps the declared scene objects in declaration order. create looks up the kind word and builds
 * an object, add initialises it against the host and appends it, and lookups by name go to the
 * first object declared under that name.
 */
#include "engine/ObjectRegistry.h"

#include "base/Diagnostics.h"
#include "objects/ObjectKinds.h"

bool ObjectRegistry::create(const std::string& name, const std::string& kind, int argc, const char* const* argv)
{
    const ObjectKind* found = findObjectKind(kind);
    // An unknown kind word appends nothing, so the registry's indices stay unchanged.
    if (!found) {
        report("External plugins are not supported in this version (script tried to load " + kind + " as " + name +
               ")");
        return false;
    }
    return add(name, kind, std::unique_ptr<SceneObject>(found->make()), argc, argv);
}

bool ObjectRegistry::add(const std::string& name, const std::string& kind, std::unique_ptr<SceneObject> object,
                         int argc, const char* const* argv)
{
    if (!object) {
        report("Unexpected error when loading " + kind + " as " + name);
        return false;
    }
    // Without a host, or when init fails, the object is destroyed here and nothing is appended.
    if (!host || !object->init(*host, argc, argv)) {
        report("Could not load object " + kind + " as " + name);
        return false;
    }
    // count() is read before the appends, so it is the index the new object gets, e.g. 3 for a
    // fourth object.
    firstIndexOf.emplace(name, count());  // a later object of the same name never replaces the first
    names.push_back(name);
    kinds.push_back(kind);
    objects.push_back(std::move(object));
    return true;
}

int ObjectRegistry::indexOf(const std::string& name) const
{
    const auto found = firstIndexOf.find(name);
    return found == firstIndexOf.end() ? -1 : found->second;
}

ParameterTable ObjectRegistry::parameterTable(const std::string& name) const
{
    int index = indexOf(name);
    if (index < 0)
        return ParameterTable{-1, nullptr, nullptr, -1};
    return parameterTableAt(index);
}

ParameterTable ObjectRegistry::parameterTableAt(int index) const
{
    ParameterTable table = objects[index]->parameterTable();
    // The engine reads `reserved` to find this object's parameter tracks.
    table.reserved = index;
    return table;
}
