#include "loader3ds/SceneLoader.h"

namespace {

template <typename Record>
const Record* FirstNamed(const std::vector<Record>& records, const std::string& text)
{
    for (const Record& record : records) {
        if (record.HasName(text))
            return &record;
    }
    return nullptr;
}

}  // namespace

void SceneLoader::Clear()
{
    cameras.clear();
    lights.clear();
    meshes.clear();
    materials.clear();
}

const Mesh* SceneLoader::MeshNamed(const std::string& text) const
{
    return FirstNamed(meshes, text);
}

const Material* SceneLoader::MaterialNamed(const std::string& text) const
{
    return FirstNamed(materials, text);
}

const Light* SceneLoader::LightNamed(const std::string& text) const
{
    return FirstNamed(lights, text);
}
