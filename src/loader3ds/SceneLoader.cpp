/*
 * Finds scene records by exact name and empties the four scene lists. Each lookup scans its list
 * in file order and returns the first match, so a later duplicate name is never found.
 */
#include "loader3ds/SceneLoader.h"

namespace {

template <typename Record>
const Record* firstNamed(const std::vector<Record>& records, const std::string& text)
{
    // The pointer addresses the element inside the list, so it dangles once that list is cleared
    // or reloaded.
    for (const Record& record : records) {
        if (record.hasName(text))
            return &record;
    }
    return nullptr;
}

}  // namespace

void SceneLoader::clear()
{
    cameras.clear();
    lights.clear();
    meshes.clear();
    materials.clear();
}

const Mesh* SceneLoader::meshNamed(const std::string& text) const
{
    return firstNamed(meshes, text);
}

const Material* SceneLoader::materialNamed(const std::string& text) const
{
    return firstNamed(materials, text);
}

const Light* SceneLoader::lightNamed(const std::string& text) const
{
    return firstNamed(lights, text);
}
