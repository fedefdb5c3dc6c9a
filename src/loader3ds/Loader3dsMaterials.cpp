#include <cstring>

#include "loader3ds/Loader3ds.h"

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
    case 0x0010:
    case 0x0013:
        color.r = ReadFloat();
        color.g = ReadFloat();
        color.b = ReadFloat();
        break;
    case 0x0011:
    case 0x0012:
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
    case 0x0030:
        return static_cast<float>(static_cast<int16_t>(ReadWord()) / 100.0);
    case 0x0031:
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
        case 0xA000: {
            char name[30];
            ReadString(name, sizeof name);
            material.AssignName(name);
            break;
        }
        case 0xA010: material.ambient = ReadColor(ReadChunk()); break;
        case 0xA020: material.diffuse = ReadColor(ReadChunk()); break;
        case 0xA030: material.specular = ReadColor(ReadChunk()); break;
        case 0xA040: material.shininess = ClampFraction(ReadPercentage(ReadChunk())); break;
        case 0xA050: material.transparency = ClampFraction(ReadPercentage(ReadChunk())); break;
        case 0xA085: material.shading = 0; break;
        case 0xA100: {
            const int16_t shading = static_cast<int16_t>(ReadWord());
            if (shading >= 0 && shading <= 4)
                material.shading = shading;
            break;
        }
        case 0xA200: ReadMap(child, material.textureMap1); break;
        case 0xA33A: ReadMap(child, material.textureMap2); break;
        case 0xA210: ReadMap(child, material.opacityMap); break;
        case 0xA230: ReadMap(child, material.bumpMap); break;
        case 0xA204: ReadMap(child, material.specularMap); break;
        case 0xA220:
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
    if (file.id != 0xA300)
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
        case 0x0030: map.strength = ReadPercentage(child); break;
        case 0xA300: ReadString(map.fileName, 20); break;
        case 0xA354: map.uScale = ReadFloat(); break;
        case 0xA356: map.vScale = ReadFloat(); break;
        case 0xA358: map.uOffset = ReadFloat(); break;
        case 0xA35A: map.vOffset = ReadFloat(); break;
        case 0xA35C: map.angle = ReadFloat(); break;
        default: break;
        }
        return true;
    });
}
