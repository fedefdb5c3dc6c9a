#include <cstring>

#include "loader3ds/Loader3ds.h"

#include "ChunkIds.h"

namespace {

// Shininess and transparency stay within 0 to 1; not a number becomes 0.
float ClampFraction(float value)
{
    if (!(value >= 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

}  // namespace

ColorRGB Loader3ds::ReadColor(const ChunkSpan& chunk)
{
    GotoChunk(chunk);
    ColorRGB color;
    switch (chunk.id) {
    case kColorFloatChunk:
    case kColorFloatLinearChunk:
        color.r = ReadFloat();
        color.g = ReadFloat();
        color.b = ReadFloat();
        break;
    case kColorBytesChunk:
    case kColorBytesLinearChunk:
        color.r = static_cast<float>(ReadByte() / 255.0);
        color.g = static_cast<float>(ReadByte() / 255.0);
        color.b = static_cast<float>(ReadByte() / 255.0);
        break;
    default:
        reportError("Loader3ds::ReadColor - error this is not a color chunk");
        break;
    }
    return color;
}

float Loader3ds::ReadPercentage(const ChunkSpan& chunk)
{
    GotoChunk(chunk);
    switch (chunk.id) {
    case kPercentWordChunk:
        return static_cast<float>(static_cast<int16_t>(ReadWord()) / 100.0);
    case kPercentFloatChunk:
        return ReadFloat();
    default:
        reportError("Loader3ds::ReadPercentage - error, the chunk is not a percentage chunk");
        return 0.0f;
    }
}

void Loader3ds::ReadMaterial(const ChunkSpan& chunk)
{
    Material material;
    bool abandoned = false;
    GotoChunk(chunk);
    WalkSubChunks(chunk, [&](const ChunkSpan& child) {
        switch (child.id) {
        case kMaterialNameChunk: {
            char name[kMaterialNameCapacity];
            ReadString(name, sizeof name);
            material.AssignName(name);
            break;
        }
        case kAmbientChunk: material.ambient = ReadColor(ReadChunk()); break;
        case kDiffuseChunk: material.diffuse = ReadColor(ReadChunk()); break;
        case kSpecularChunk: material.specular = ReadColor(ReadChunk()); break;
        case kShininessChunk: material.shininess = ClampFraction(ReadPercentage(ReadChunk())); break;
        case kTransparencyChunk: material.transparency = ClampFraction(ReadPercentage(ReadChunk())); break;
        case kWireframeChunk: material.shading = 0; break;
        case kShadingChunk: {
            const int16_t shading = static_cast<int16_t>(ReadWord());
            if (shading >= 0 && shading <= 4)
                material.shading = shading;
            break;
        }
        case kTextureMap1Chunk: ReadMap(child, material.textureMap1); break;
        case kTextureMap2Chunk: ReadMap(child, material.textureMap2); break;
        case kOpacityMapChunk: ReadMap(child, material.opacityMap); break;
        case kBumpMapChunk: ReadMap(child, material.bumpMap); break;
        case kSpecularMapChunk: ReadMap(child, material.specularMap); break;
        case kReflectionMapChunk:
            if (!ReadReflectionMap(material.reflectionMap)) {
                reportError("Loader3ds::ReadMaterial - error, expected chunk not found");
                abandoned = true;
            }
            break;
        default: break;
        }
        return !abandoned;
    });
    if (abandoned)
        return;
    materials.push_back(material);
    materials.back().id = static_cast<int32_t>(materials.size() - 1);
}

// The strength comes from the first child, whatever its id; the file name only
// tells whether the map is automatic.
bool Loader3ds::ReadReflectionMap(TextureMap& map)
{
    const ChunkSpan strength = ReadChunk();
    map.strength = ReadPercentage(strength);
    SkipChunk(strength);
    const ChunkSpan file = ReadChunk();
    if (file.id != kMapFileNameChunk)
        return false;
    char name[30];
    if (ReadString(name, sizeof name) == 0)
        std::strcpy(map.fileName, "auto");
    return true;
}

void Loader3ds::ReadMap(const ChunkSpan& chunk, TextureMap& map)
{
    GotoChunk(chunk);
    WalkSubChunks(chunk, [&](const ChunkSpan& child) {
        switch (child.id) {
        case kPercentWordChunk: map.strength = ReadPercentage(child); break;
        case kMapFileNameChunk: ReadString(map.fileName, sizeof map.fileName); break;
        case kMapUScaleChunk: map.uScale = ReadFloat(); break;
        case kMapVScaleChunk: map.vScale = ReadFloat(); break;
        case kMapUOffsetChunk: map.uOffset = ReadFloat(); break;
        case kMapVOffsetChunk: map.vOffset = ReadFloat(); break;
        case kMapRotationChunk: map.angle = ReadFloat(); break;
        default: break;
        }
        return true;
    });
}
