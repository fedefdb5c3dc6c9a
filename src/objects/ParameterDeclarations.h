#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "objects/SceneObject.h"

// One parameter of an object kind: the name the script keys it by, its
// default, and what applying a value does to the settings it drives. A null
// apply is a parameter that is keyed like any other but drives nothing.
template <typename Settings>
struct ParameterDeclaration {
    const char* name;
    float defaultValue;
    void (*apply)(Settings& settings, float value);
};

// A kind's declared parameters in index order, with the name and default
// arrays a ParameterTable points at.
template <typename Settings, size_t Count>
class DeclaredParameters {
public:
    static constexpr int count = static_cast<int>(Count);

    constexpr explicit DeclaredParameters(const ParameterDeclaration<Settings> (&declared)[Count])
        : declarations(declared)
    {
        for (size_t i = 0; i < Count; ++i) {
            names[i] = declared[i].name;
            defaults[i] = declared[i].defaultValue;
        }
    }

    ParameterTable table() const { return ParameterTable{count, names, defaults, 0}; }

    // Indices outside the declarations are ignored.
    void apply(Settings& settings, int index, float value) const
    {
        if (index >= 0 && index < count && declarations[index].apply)
            declarations[index].apply(settings, value);
    }

    // Settings with every declared default applied.
    Settings defaultSettings() const
    {
        Settings settings{};
        for (int i = 0; i < count; ++i)
            apply(settings, i, defaults[i]);
        return settings;
    }

private:
    const ParameterDeclaration<Settings> (&declarations)[Count];
    const char* names[Count] = {};
    float defaults[Count] = {};
};

// The table of an object whose parameters depend on what it loaded: groups
// of declared parameters appended under a name prefix each. The arrays that
// table() points at stay valid until the next append.
class GeneratedParameterTable {
public:
    template <typename Settings, size_t Count>
    void append(const std::string& prefix, const DeclaredParameters<Settings, Count>& group)
    {
        const ParameterTable declared = group.table();
        for (int i = 0; i < declared.entryCount; ++i) {
            ownedNames.push_back(prefix + declared.names[i]);  // a deque never moves its elements
            names.push_back(ownedNames.back().c_str());
            defaults.push_back(declared.values[i]);
        }
    }

    int count() const { return static_cast<int>(names.size()); }
    ParameterTable table() const { return ParameterTable{count(), names.data(), defaults.data(), 0}; }

private:
    std::deque<std::string> ownedNames;
    std::vector<const char*> names;
    std::vector<float> defaults;
};
