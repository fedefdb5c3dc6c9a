#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "loader3ds/Mesh.h"
#include "loader3ds/SceneRecords.h"

// A loaded scene: four lists of records in file order. After a load the lists
// stay unchanged, and references into them stay valid, until the next load,
// Clear or destruction.
class SceneLoader {
public:
    virtual ~SceneLoader() = default;
    virtual bool loadFile(const char* fileName) = 0;
    virtual void clear();

    uint32_t meshCount() const { return static_cast<uint32_t>(meshes.size()); }
    uint32_t materialCount() const { return static_cast<uint32_t>(materials.size()); }
    uint32_t lightCount() const { return static_cast<uint32_t>(lights.size()); }
    uint32_t cameraCount() const { return static_cast<uint32_t>(cameras.size()); }

    // The index must be below the matching count.
    const Mesh& meshAt(uint32_t i) const { return meshes[i]; }
    const Material& materialAt(uint32_t i) const { return materials[i]; }
    const Light& lightAt(uint32_t i) const { return lights[i]; }
    const Camera& cameraAt(uint32_t i) const { return cameras[i]; }

    // The first record of that exact name, or null.
    const Mesh* meshNamed(const std::string& text) const;
    const Material* materialNamed(const std::string& text) const;
    const Light* lightNamed(const std::string& text) const;

protected:
    std::vector<Camera> cameras;
    std::vector<Light> lights;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
};
