/*
 * Loads a 3D Studio model named by init's single argument and draws each mesh with OpenGL vertex
 * arrays under one directional light. The model's ten parameters are appended first, in the
 * constructor. Init then appends one group per mesh and one per material, and applyParameter's
 * index arithmetic relies on that order. Each frame, applyParameter writes into transform,
 * meshTransforms or materialFlags. Render then sets shared GL state, and drawMesh combines the
 * model and mesh transforms before applyMaterial sets texturing and blending from the mesh's first
 * material.
 */
#include "ModelObject.h"

#include <GL/gl.h>

#include <cstring>
#include <string>

#include "base/Diagnostics.h"

namespace {

// Rotations and positions default to 0 and the four scales to 1, so a mesh left at its defaults
// changes nothing in drawMesh's sums and products.
constexpr ParameterDeclaration<MeshTransform> kTransformDeclarations[] = {
    {"rotate.x", 0, [](MeshTransform& t, float value) { t.rotateX = value; }},
    {"rotate.y", 0, [](MeshTransform& t, float value) { t.rotateY = value; }},
    {"rotate.z", 0, [](MeshTransform& t, float value) { t.rotateZ = value; }},
    {"pos.x", 0, [](MeshTransform& t, float value) { t.posX = value; }},
    {"pos.y", 0, [](MeshTransform& t, float value) { t.posY = value; }},
    {"pos.z", 0, [](MeshTransform& t, float value) { t.posZ = value; }},
    {"scale", 1, [](MeshTransform& t, float value) { t.scale = value; }},
    {"scale.x", 1, [](MeshTransform& t, float value) { t.scaleX = value; }},
    {"scale.y", 1, [](MeshTransform& t, float value) { t.scaleY = value; }},
    {"scale.z", 1, [](MeshTransform& t, float value) { t.scaleZ = value; }},
};
// The whole model's parameters, and each mesh's after "meshes.<m>.".
constexpr DeclaredParameters kTransformParameters(kTransformDeclarations);

// Any nonzero value sets a flag. Textured defaults to 1, so a material shows its texture unless
// the script sets it to 0.
constexpr ParameterDeclaration<MaterialFlags> kMaterialDeclarations[] = {
    {"sphereMap", 0, [](MaterialFlags& flags, float value) { flags.sphereMap = value != 0.0f; }},
    {"translucent", 0, [](MaterialFlags& flags, float value) { flags.translucent = value != 0.0f; }},
    {"textured", 1, [](MaterialFlags& flags, float value) { flags.textured = value != 0.0f; }},
};
// Each material's parameters, after "materials.<n>.".
constexpr DeclaredParameters kMaterialParameters(kMaterialDeclarations);

// The map's name up to its terminator, never past the end of its buffer.
std::string mapFileName(const TextureMap& map)
{
    return std::string(map.fileName, strnlen(map.fileName, sizeof map.fileName));
}

// The w of 0 makes the light directional. Its direction is transformed by the modelview matrix
// current at this call, before drawMesh pushes any mesh transform, so the meshes' transforms do
// not turn the light.
void setUpLight()
{
    static const GLfloat ambient[] = {0, 0, 0, 1};
    static const GLfloat diffuse[] = {1, 1, 1, 1};
    static const GLfloat specular[] = {0.6f, 0.6f, 0.6f, 1};
    static const GLfloat direction[] = {0, 0, 1, 0};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
}

// Disabling the coordinate array as well keeps a later draw from reading the coordinate pointer
// that a previously textured mesh set.
void disableTexturing()
{
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

}  // namespace

ModelObject::ModelObject() : transform(kTransformParameters.defaultSettings())
{
    // The empty prefix gives the model's own parameters plain names and indices 0 to 9.
    parameters.append("", kTransformParameters);
}

bool ModelObject::init(ObjectHost& host, int argc, const char* const* argv)
{
    if (argc != 1) {
        report("Invalid number of arguments. Usage: [objname] = 3ds( [filename] )");
        return false;
    }
    host.noteFileRead(argv[0]);
    if (!load(argv[0]))
        return false;
    // Each material gets one texture, looked up by the name of its first texture map, so
    // materialTextures and materialFlags share material numbers.
    for (uint32_t n = 0; n < loader.materialCount(); ++n)
        materialTextures.push_back(host.findResource(mapFileName(loader.materialAt(n).textureMap1)));
    for (uint32_t m = 0; m < loader.meshCount(); ++m) {
        // Mesh groups come before material groups, in loader order, which matches the index layout
        // applyParameter decodes.
        parameters.append("meshes." + std::to_string(m) + ".", kTransformParameters);
        meshTransforms.push_back(kTransformParameters.defaultSettings());
    }
    for (uint32_t n = 0; n < loader.materialCount(); ++n) {
        parameters.append("materials." + std::to_string(n) + ".", kMaterialParameters);
        materialFlags.push_back(kMaterialParameters.defaultSettings());
    }
    return true;
}

// A refusal of the loader's own (beyond a file it cannot read) is named
// before the usual line.
bool ModelObject::load(const char* fileName)
{
    if (loader.loadFile(fileName))
        return true;
    if (!loader.refusalReason().empty())
        report(std::string(fileName) + ": " + loader.refusalReason());
    report(std::string(fileName) + " could not be opened");
    return false;
}

void ModelObject::render(RenderPass)
{
    setUpLight();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnable(GL_BLEND);
    for (uint32_t i = 0; i < loader.meshCount(); ++i)
        drawMesh(i);
}

// Scale first, so that the scale also applies to the translation; model and
// mesh rotations and positions add, their scales multiply.
void ModelObject::drawMesh(uint32_t meshIndex) const
{
    const MeshTransform& model = transform;
    const MeshTransform& local = meshTransforms[meshIndex];
    glPushMatrix();
    // The blend function is reset to alpha blending for each mesh, because a translucent material
    // switches to additive blending in applyMaterial, and that would otherwise carry on to the
    // next mesh.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // For example, a model scale of 2, a mesh scale of 1.5, a model scaleX of 1 and a mesh scaleX
    // of 0.5 give an x factor of 2·1.5·1·0.5 = 1.5.
    const float scale = model.scale * local.scale;
    glScalef(scale * model.scaleX * local.scaleX, scale * model.scaleY * local.scaleY,
             scale * model.scaleZ * local.scaleZ);
    glTranslatef(model.posX + local.posX, model.posY + local.posY, model.posZ + local.posZ);
    glRotatef(model.rotateX + local.rotateX, 1, 0, 0);
    glRotatef(model.rotateY + local.rotateY, 0, 1, 0);
    glRotatef(model.rotateZ + local.rotateZ, 0, 0, 1);

    const Mesh& mesh = loader.meshAt(meshIndex);
    applyMaterial(mesh);
    // Vertices are four floats each, and the indices are unsigned shorts, three per triangle, so
    // 100 triangles draw 300 indices.
    glVertexPointer(4, GL_FLOAT, 0, mesh.vertices());
    glNormalPointer(GL_FLOAT, 0, mesh.normals());
    glColorPointer(3, GL_FLOAT, 0, mesh.binormals());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(3 * mesh.triangleCount()), GL_UNSIGNED_SHORT, mesh.triangles());
    glPopMatrix();
}

// A mesh without a material, or naming one beyond the list, is drawn lit and
// untextured.
void ModelObject::applyMaterial(const Mesh& mesh) const
{
    if (mesh.materialIndexCount() == 0 || mesh.materialIndexAt(0) >= materialFlags.size()) {
        disableTexturing();
        return;
    }
    const uint32_t material = mesh.materialIndexAt(0);
    const MaterialFlags& flags = materialFlags[material];
    if (!flags.textured) {
        disableTexturing();
        return;
    }
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // The material index was bounds-checked against materialFlags above, which has the same length
    // as materialTextures.
    glBindTexture(GL_TEXTURE_2D, materialTextures[material].texture);
    glTexCoordPointer(2, GL_FLOAT, 0, mesh.texCoords());
    glEnable(GL_TEXTURE_2D);
    if (flags.translucent) {
        setBlendMode(AdditiveBlending);
        // With depth testing off, faces hidden behind others still add their colour.
        glDisable(GL_DEPTH_TEST);
    }
    // The S and T coordinates are generated from normals in the sphere-map mode that setUpGlState
    // configures; otherwise the mesh's own coordinates are used.
    if (flags.sphereMap) {
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
}

// The model changes only through its parameters; time alone moves nothing.
void ModelObject::advance(int) {}

// Indices run through the model's ten, then ten per mesh, then three per
// material; any other index is ignored.
void ModelObject::applyParameter(int index, float value)
{
    if (index < 0)
        return;
    const size_t transformCount = kTransformParameters.count;
    const size_t materialCount = kMaterialParameters.count;
    size_t i = static_cast<size_t>(index);
    if (i < transformCount) {
        kTransformParameters.apply(transform, index, value);
        return;
    }
    i -= transformCount;
    // For example, with 2 meshes and 3 materials, index 27 gives i = 17, which is mesh 1, entry 7
    // (scale.x). Index 35 gives i = 25 and then 5, which is material 1, entry 2 (textured).
    if (i < transformCount * meshTransforms.size()) {
        kTransformParameters.apply(meshTransforms[i / transformCount], static_cast<int>(i % transformCount), value);
        return;
    }
    i -= transformCount * meshTransforms.size();
    if (i < materialCount * materialFlags.size())
        kMaterialParameters.apply(materialFlags[i / materialCount], static_cast<int>(i % materialCount), value);
}

ParameterTable ModelObject::parameterTable() const
{
    // The names point into strings owned by parameters, so the table stays valid while this object
    // lives, as long as nothing is appended after init.
    return parameters.table();
}

ParameterTable ModelObject::namedValues() const
{
    return ParameterTable{};
}
