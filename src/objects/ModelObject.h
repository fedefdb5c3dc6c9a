#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "loader3ds/Loader3ds.h"
#include "objects/SceneObject.h"
#include "resources/TextureRecord.h"

// Position, orientation and size of the whole model or of one mesh, in
// parameter order: rotate.x/y/z (degrees), pos.x/y/z, scale, scale.x/y/z.
struct MeshTransform {
    enum Field { RotateX, RotateY, RotateZ, PosX, PosY, PosZ, Scale, ScaleX, ScaleY, ScaleZ, FieldCount };
    float fields[FieldCount] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
};

// How the meshes of one material are drawn, in parameter order.
struct MaterialFlags {
    enum Flag { SphereMap, Translucent, Textured, FlagCount };
    bool sphereMap = false;
    bool translucent = false;
    bool textured = true;
};

// A model loaded from a 3D Studio file, drawn with vertex arrays under one
// directional light. Parameters: ten for the whole model, ten per mesh
// ("meshes.<m>.") and three per material ("materials.<n>."); the table grows
// with the model and has no fixed upper size.
class ModelObject : public SceneObject {
public:
    ModelObject();
    // The name table points into the object itself.
    ModelObject(const ModelObject&) = delete;
    ModelObject& operator=(const ModelObject&) = delete;

    bool init(ObjectHost& host, int argc, const char* const* argv) override;
    void render(RenderPass pass) override;
    void advance(int elapsedMs) override;
    void applyParameter(int index, float value) override;
    ParameterTable parameterTable() const override;
    ParameterTable namedValues() const override;

private:
    void appendMeshParameters(uint32_t mesh);
    void appendMaterialParameters(uint32_t material);
    void drawMesh(uint32_t meshIndex) const;
    void applyMaterial(const Mesh& mesh) const;

    Loader3ds loader;
    MeshTransform transform;
    std::vector<MeshTransform> meshTransforms;
    std::vector<MaterialFlags> materialFlags;
    std::vector<TextureRecord> materialTextures;
    std::vector<std::string> generatedNames;
    std::vector<const char*> parameterNames;
    std::vector<float> parameterDefaults;
    int32_t parameterCount = MeshTransform::FieldCount;
    int32_t firstMaterialParameter = MeshTransform::FieldCount;
};
