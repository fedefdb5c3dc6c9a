/*
 * Reads 3DS material chunks into Material records that are appended to the loader's list.
 * readMaterial walks a material's children and dispatches on each id: colour and percentage fields
 * hold a nested value chunk that readColor and readPercentage decode, texture maps are walked by
 * readMap, and the reflection map is read by position. Each read moves the shared cursor, and
 * walkSubChunks then skips to the next child. A material whose reflection map lacks its file-name
 * chunk is dropped; each other material gets its list index as its id.
 */
#include <cstring>

#include "loader3ds/Loader3ds.h"

#include "ChunkIds.h"

namespace {

// Shininess and transparency stay within 0 to 1; not a number becomes 0.
float clampFraction(float value)
{
    // Negative values fail this test as well as not-a-number, so both become 0.
    if (!(value >= 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

}  // namespace

ColorRGB Loader3ds::readColor(const ChunkSpan& chunk)
{
    gotoChunk(chunk);
    ColorRGB color;
    switch (chunk.id) {
    case kColorFloatChunk:
    case kColorFloatLinearChunk:
        color.r = readFloat();
        color.g = readFloat();
        color.b = readFloat();
        break;
    case kColorBytesChunk:
    case kColorBytesLinearChunk:
        // The byte forms scale 0 to 255 into 0 to 1: a byte of 51 gives 0.2.
        color.r = static_cast<float>(readByte() / 255.0);
        color.g = static_cast<float>(readByte() / 255.0);
        color.b = static_cast<float>(readByte() / 255.0);
        break;
    // An unknown id leaves the colour as constructed, with the cursor at the chunk's data.
    default: reportError("Loader3ds::ReadColor - error this is not a color chunk"); break;
    }
    return color;
}

float Loader3ds::readPercentage(const ChunkSpan& chunk)
{
    gotoChunk(chunk);
    switch (chunk.id) {
    // The word is read as signed hundredths: 0xFFCE is -50, giving -0.5, which clampFraction then
    // raises to 0.
    case kPercentWordChunk: return static_cast<float>(static_cast<int16_t>(readWord()) / 100.0);
    case kPercentFloatChunk: return readFloat();
    default: reportError("Loader3ds::ReadPercentage - error, the chunk is not a percentage chunk"); return 0.0f;
    }
}

void Loader3ds::readMaterial(const ChunkSpan& chunk)
{
    Material material;
    bool abandoned = false;
    gotoChunk(chunk);
    walkSubChunks(chunk, [&](const ChunkSpan& child) {
        switch (child.id) {
        case kMaterialNameChunk: {
            char name[kMaterialNameCapacity];
            readString(name, sizeof name);
            material.assignName(name);
            break;
        }
        // The field's data is a nested colour chunk, whose header readChunk reads from the start
        // of the child's data.
        case kAmbientChunk: material.ambient = readColor(readChunk()); break;
        case kDiffuseChunk: material.diffuse = readColor(readChunk()); break;
        case kSpecularChunk: material.specular = readColor(readChunk()); break;
        case kShininessChunk: material.shininess = clampFraction(readPercentage(readChunk())); break;
        case kTransparencyChunk: material.transparency = clampFraction(readPercentage(readChunk())); break;
        case kWireframeChunk: material.shading = 0; break;
        case kShadingChunk: {
            const int16_t shading = static_cast<int16_t>(readWord());
            // A value outside 0 to 4 leaves the shading that was already set.
            if (shading >= 0 && shading <= 4)
                material.shading = shading;
            break;
        }
        case kTextureMap1Chunk: readMap(child, material.textureMap1); break;
        case kTextureMap2Chunk: readMap(child, material.textureMap2); break;
        case kOpacityMapChunk: readMap(child, material.opacityMap); break;
        case kBumpMapChunk: readMap(child, material.bumpMap); break;
        case kSpecularMapChunk: readMap(child, material.specularMap); break;
        case kReflectionMapChunk:
            if (!readReflectionMap(material.reflectionMap)) {
                reportError("Loader3ds::ReadMaterial - error, expected chunk not found");
                // The lambda then returns false, which stops the walk, so this material is never
                // stored.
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
    // The id is the material's index in the list, which face material groups use to refer to it.
    materials.back().id = static_cast<int32_t>(materials.size() - 1);
}

// The strength comes from the first child, whatever its id; the file name only
// tells whether the map is automatic.
bool Loader3ds::readReflectionMap(TextureMap& map)
{
    const ChunkSpan strength = readChunk();
    map.strength = readPercentage(strength);
    skipChunk(strength);
    const ChunkSpan file = readChunk();
    if (file.id != kMapFileNameChunk)
        return false;
    char name[30];
    if (readString(name, sizeof name) == 0)
        std::strcpy(map.fileName, "auto");
    return true;
}

void Loader3ds::readMap(const ChunkSpan& chunk, TextureMap& map)
{
    gotoChunk(chunk);
    walkSubChunks(chunk, [&](const ChunkSpan& child) {
        switch (child.id) {
        // Only the word form of the strength is read; a float percentage child is skipped.
        case kPercentWordChunk: map.strength = readPercentage(child); break;
        case kMapFileNameChunk: readString(map.fileName, sizeof map.fileName); break;
        case kMapUScaleChunk: map.uScale = readFloat(); break;
        case kMapVScaleChunk: map.vScale = readFloat(); break;
        case kMapUOffsetChunk: map.uOffset = readFloat(); break;
        case kMapVOffsetChunk: map.vOffset = readFloat(); break;
        case kMapRotationChunk: map.angle = readFloat(); break;
        default: break;
        }
        return true;
    });
}
