#include "ModelObject.h"

#include <GL/gl.h>

#include <cstring>
#include <iostream>

namespace {

const char* const fixedNames[MeshTransform::FieldCount] = {
    "rotate.x", "rotate.y", "rotate.z", "pos.x", "pos.y", "pos.z", "scale", "scale.x", "scale.y", "scale.z",
};

const char* const meshSuffixes[MeshTransform::FieldCount] = {
    ".rotate.x", ".rotate.y", ".rotate.z", ".pos.x", ".pos.y", ".pos.z", ".scale", ".scale.x", ".scale.y", ".scale.z",
};

const char* const materialSuffixes[MaterialFlags::FlagCount] = {".sphereMap", ".translucent", ".textured"};

const float materialDefaults[MaterialFlags::FlagCount] = {0, 0, 1};

void setFlag(MaterialFlags& flags, int flag, bool on)
{
    switch (flag) {
    case MaterialFlags::SphereMap:
        flags.sphereMap = on;
        break;
    case MaterialFlags::Translucent:
        flags.translucent = on;
        break;
    default:
        flags.textured = on;
        break;
    }
}


// The map's name up to its terminator, never past the end of its buffer.
std::string mapFileName(const TextureMap& map)
{
    return std::string(map.fileName, strnlen(map.fileName, sizeof map.fileName));
}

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

void disableTexturing()
{
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

}  // namespace

ModelObject::ModelObject()
    : parameterNames(fixedNames, fixedNames + MeshTransform::FieldCount),
      parameterDefaults(transform.fields, transform.fields + MeshTransform::FieldCount)
{
}

bool ModelObject::init(ObjectHost& host, int argc, const char* const* argv)
{
    if (argc != 1) {
        std::cerr << "Invalid number of arguments. Usage: [objname] = 3ds( [filename] )" << std::endl;
        return false;
    }
    if (!loader.LoadFile(argv[0])) {
        std::cerr << argv[0] << " could not be opened" << std::endl;
        return false;
    }
    const uint32_t meshCount = loader.MeshCount();
    const uint32_t materialCount = loader.MaterialCount();
    for (uint32_t n = 0; n < materialCount; ++n)
        materialTextures.push_back(host.findResource(mapFileName(loader.MaterialAt(n).textureMap1)));

    generatedNames.reserve(size_t{MeshTransform::FieldCount} * meshCount + size_t{MaterialFlags::FlagCount} * materialCount);
    for (uint32_t m = 0; m < meshCount; ++m)
        appendMeshParameters(m);
    firstMaterialParameter = static_cast<int32_t>(MeshTransform::FieldCount + generatedNames.size());
    for (uint32_t n = 0; n < materialCount; ++n)
        appendMaterialParameters(n);

    // Only now that the names no longer move can the table point at them.
    for (const std::string& name : generatedNames)
        parameterNames.push_back(name.c_str());
    parameterCount = static_cast<int32_t>(parameterNames.size());
    return true;
}

void ModelObject::appendMeshParameters(uint32_t mesh)
{
    const std::string prefix = "meshes." + std::to_string(mesh);
    const MeshTransform defaults;
    for (int k = 0; k < MeshTransform::FieldCount; ++k) {
        generatedNames.push_back(prefix + meshSuffixes[k]);
        parameterDefaults.push_back(defaults.fields[k]);
    }
    meshTransforms.push_back(defaults);
}

void ModelObject::appendMaterialParameters(uint32_t material)
{
    const std::string prefix = "materials." + std::to_string(material);
    for (int k = 0; k < MaterialFlags::FlagCount; ++k) {
        generatedNames.push_back(prefix + materialSuffixes[k]);
        parameterDefaults.push_back(materialDefaults[k]);
    }
    materialFlags.push_back(MaterialFlags());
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
    for (uint32_t i = 0; i < loader.MeshCount(); ++i)
        drawMesh(i);
}

// Scale first, so that the scale also applies to the translation; model and
// mesh rotations and positions add, their scales multiply.
void ModelObject::drawMesh(uint32_t meshIndex) const
{
    const float* model = transform.fields;
    const float* local = meshTransforms[meshIndex].fields;
    glPushMatrix();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float scale = model[MeshTransform::Scale] * local[MeshTransform::Scale];
    glScalef(scale * model[MeshTransform::ScaleX] * local[MeshTransform::ScaleX],
             scale * model[MeshTransform::ScaleY] * local[MeshTransform::ScaleY],
             scale * model[MeshTransform::ScaleZ] * local[MeshTransform::ScaleZ]);
    glTranslatef(model[MeshTransform::PosX] + local[MeshTransform::PosX],
                 model[MeshTransform::PosY] + local[MeshTransform::PosY],
                 model[MeshTransform::PosZ] + local[MeshTransform::PosZ]);
    glRotatef(model[MeshTransform::RotateX] + local[MeshTransform::RotateX], 1, 0, 0);
    glRotatef(model[MeshTransform::RotateY] + local[MeshTransform::RotateY], 0, 1, 0);
    glRotatef(model[MeshTransform::RotateZ] + local[MeshTransform::RotateZ], 0, 0, 1);

    const Mesh& mesh = loader.MeshAt(meshIndex);
    applyMaterial(mesh);
    glVertexPointer(4, GL_FLOAT, 0, mesh.Vertices());
    glNormalPointer(GL_FLOAT, 0, mesh.Normals());
    glColorPointer(3, GL_FLOAT, 0, mesh.Binormals());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(3 * mesh.TriangleCount()), GL_UNSIGNED_SHORT,
                   mesh.Triangles());
    glPopMatrix();
}

// A mesh without a material, or naming one beyond the list, is drawn lit and
// untextured.
void ModelObject::applyMaterial(const Mesh& mesh) const
{
    if (mesh.MaterialIndexCount() == 0 || mesh.MaterialIndexAt(0) >= materialFlags.size()) {
        disableTexturing();
        return;
    }
    const uint32_t material = mesh.MaterialIndexAt(0);
    const MaterialFlags& flags = materialFlags[material];
    if (!flags.textured) {
        disableTexturing();
        return;
    }
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, materialTextures[material].texture);
    glTexCoordPointer(2, GL_FLOAT, 0, mesh.TexCoords());
    glEnable(GL_TEXTURE_2D);
    if (flags.translucent) {
        setBlendMode(2);
        glDisable(GL_DEPTH_TEST);
    }
    if (flags.sphereMap) {
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
}

void ModelObject::advance(int) {}

void ModelObject::applyParameter(int index, float value)
{
    if (index < 0)
        return;
    if (index < MeshTransform::FieldCount) {
        transform.fields[index] = value;
    } else if (index < firstMaterialParameter) {
        const int j = index - MeshTransform::FieldCount;
        meshTransforms[j / MeshTransform::FieldCount].fields[j % MeshTransform::FieldCount] = value;
    } else if (index < parameterCount) {
        const int j = index - firstMaterialParameter;
        setFlag(materialFlags[j / MaterialFlags::FlagCount], j % MaterialFlags::FlagCount, value != 0.0f);
    }
}

ParameterTable ModelObject::parameterTable() const
{
    return ParameterTable{parameterCount, parameterNames.data(), parameterDefaults.data(), 0};
}

ParameterTable ModelObject::namedValues() const
{
    return ParameterTable{};
}
