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
    virtual bool LoadFile(const char* fileName) = 0;
    virtual void Clear();

    uint32_t MeshCount() const { return static_cast<uint32_t>(meshes.size()); }
    uint32_t MaterialCount() const { return static_cast<uint32_t>(materials.size()); }
    uint32_t LightCount() const { return static_cast<uint32_t>(lights.size()); }
    uint32_t CameraCount() const { return static_cast<uint32_t>(cameras.size()); }

    // The index must be below the matching count.
    const Mesh& MeshAt(uint32_t i) const { return meshes[i]; }
    const Material& MaterialAt(uint32_t i) const { return materials[i]; }
    const Light& LightAt(uint32_t i) const { return lights[i]; }
    const Camera& CameraAt(uint32_t i) const { return cameras[i]; }

    // The first record of that exact name, or null.
    const Mesh* MeshNamed(const std::string& text) const;
    const Material* MaterialNamed(const std::string& text) const;
    const Light* LightNamed(const std::string& text) const;

protected:
    std::vector<Camera> cameras;
    std::vector<Light> lights;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
};
