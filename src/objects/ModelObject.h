#pragma once
#include <cstdint>
#include <vector>

#include "ParameterDeclarations.h"
#include "loader3ds/Loader3ds.h"
#include "objects/SceneObject.h"
#include "resources/TextureRecord.h"

// Position, orientation and size of the whole model or of one mesh.
struct MeshTransform {
    float rotateX, rotateY, rotateZ;  // degrees
    float posX, posY, posZ;
    float scale, scaleX, scaleY, scaleZ;
};

// How the meshes of one material are drawn.
struct MaterialFlags {
    bool sphereMap;
    bool translucent;
    bool textured;
};

// A model loaded from a 3D Studio file, drawn with vertex arrays under one
// directional light. Parameters: ten for the whole model, ten per mesh
// ("meshes.<m>.") and three per material ("materials.<n>."); the table grows
// with the model and has no fixed upper size.
class ModelObject : public SceneObject {
public:
    ModelObject();
    // The parameter table points into the object itself.
    ModelObject(const ModelObject&) = delete;
    ModelObject& operator=(const ModelObject&) = delete;

    bool init(ObjectHost& host, int argc, const char* const* argv) override;
    void render(RenderPass pass) override;
    void advance(int elapsedMs) override;
    void applyParameter(int index, float value) override;
    ParameterTable parameterTable() const override;
    ParameterTable namedValues() const override;

private:
    bool load(const char* fileName);
    void drawMesh(uint32_t meshIndex) const;
    void applyMaterial(const Mesh& mesh) const;

    Loader3ds loader;
    MeshTransform transform;
    std::vector<MeshTransform> meshTransforms;
    std::vector<MaterialFlags> materialFlags;
    std::vector<TextureRecord> materialTextures;
    GeneratedParameterTable parameters;
};
