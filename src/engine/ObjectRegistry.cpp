#include "engine/ObjectRegistry.h"

#include <iostream>

#include "objects/ObjectKinds.h"

bool ObjectRegistry::create(const std::string& name, const std::string& kind, int argc,
                            const char* const* argv)
{
    const ObjectKind* found = findObjectKind(kind);
    if (!found) {
        std::cerr << "External plugins are not supported in this version (script tried to load "
                  << kind << " as " << name << ")" << std::endl;
        return false;
    }
    return add(name, kind, std::unique_ptr<SceneObject>(found->make()), argc, argv);
}

bool ObjectRegistry::add(const std::string& name, const std::string& kind,
                         std::unique_ptr<SceneObject> object, int argc, const char* const* argv)
{
    if (!object) {
        std::cerr << "Unexpected error when loading " << kind << " as " << name << std::endl;
        return false;
    }
    if (!host || !object->init(*host, argc, argv)) {
        std::cerr << "Could not load object " << kind << " as " << name << std::endl;
        return false;
    }
    names.push_back(name);
    objects.push_back(std::move(object));
    return true;
}

int ObjectRegistry::indexOf(const std::string& name) const
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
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
    table.reserved = index;
    return table;
}
