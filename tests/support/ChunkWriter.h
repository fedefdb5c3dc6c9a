#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Builds 3DS chunks for test files: a little-endian 16-bit id, a 32-bit length
// including the 6-byte header, then the data and the children.
class Chunk {
public:
    explicit Chunk(uint16_t chunkId) : id(chunkId) {}

    Chunk& byte(uint8_t value)
    {
        data.push_back(static_cast<char>(value));
        return *this;
    }
    Chunk& word(uint16_t value) { return little(value, 2); }
    Chunk& dword(uint32_t value) { return little(value, 4); }
    Chunk& real(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return little(bits, 4);
    }
    Chunk& reals(std::initializer_list<float> values)
    {
        for (float value : values)
            real(value);
        return *this;
    }
    // Zero-terminated.
    Chunk& text(const std::string& value)
    {
        data += value;
        data.push_back('\0');
        return *this;
    }
    Chunk& raw(const std::string& bytes)
    {
        data += bytes;
        return *this;
    }
    Chunk& child(const Chunk& chunk) { return raw(chunk.bytes()); }

    std::string bytes() const { return bytesWithLength(static_cast<uint32_t>(data.size() + 6)); }
    // For files whose chunk lengths lie.
    std::string bytesWithLength(uint32_t length) const
    {
        Chunk header(0);
        header.word(id).dword(length);
        return header.data + data;
    }

private:
    Chunk& little(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            data.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        return *this;
    }

    uint16_t id;
    std::string data;
};

struct FixtureFace {
    uint16_t a, b, c;
};

inline Chunk VertexList(const std::vector<std::vector<float>>& points)
{
    Chunk chunk(0x4110);
    chunk.word(static_cast<uint16_t>(points.size()));
    for (const auto& p : points)
        chunk.reals({p[0], p[1], p[2]});
    return chunk;
}

inline Chunk TexCoordList(const std::vector<std::vector<float>>& coords)
{
    Chunk chunk(0x4140);
    chunk.word(static_cast<uint16_t>(coords.size()));
    for (const auto& t : coords)
        chunk.reals({t[0], t[1]});
    return chunk;
}

// The face list without its children; append 0x4130 and 0x4150 chunks with child().
inline Chunk FaceList(const std::vector<FixtureFace>& faces)
{
    Chunk chunk(0x4120);
    chunk.word(static_cast<uint16_t>(faces.size()));
    for (const FixtureFace& f : faces)
        chunk.word(f.a).word(f.b).word(f.c).word(7);
    return chunk;
}

inline Chunk SmoothingList(const std::vector<uint32_t>& groups)
{
    Chunk chunk(0x4150);
    for (uint32_t group : groups)
        chunk.dword(group);
    return chunk;
}

inline Chunk FaceMaterial(const std::string& name, uint16_t faceCount = 0)
{
    Chunk chunk(0x4130);
    chunk.text(name).word(faceCount);
    for (uint16_t i = 0; i < faceCount; ++i)
        chunk.word(i);
    return chunk;
}

inline Chunk NamedObjectChunk(const std::string& name, const Chunk& first)
{
    return Chunk(0x4000).text(name).child(first);
}

inline Chunk MaterialNameChunk(const std::string& name)
{
    return Chunk(0xA000).text(name);
}

// A material with its name and, when given, the file name of its first texture map.
inline Chunk MaterialWithMap(const std::string& name, const std::string& map = "")
{
    Chunk material(0xAFFF);
    material.child(MaterialNameChunk(name));
    if (!map.empty())
        material.child(Chunk(0xA200).child(Chunk(0xA300).text(map)));
    return material;
}

// A face material group for faces first to first + count - 1.
struct FaceRange {
    std::string material;
    uint16_t first;
    uint16_t count;
};

// A cube with flat sides (one smoothing group each); its twelve faces take
// the materials of the given ranges.
inline Chunk FlatSidedCube(float centreX, float half, const std::vector<FaceRange>& materials)
{
    std::vector<std::vector<float>> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back({centreX + (i & 1 ? half : -half), i & 2 ? half : -half, i & 4 ? half : -half});
    // Counter-clockwise seen from outside: -z, +z, -y, +y, -x, +x.
    const uint16_t sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<FixtureFace> faces;
    std::vector<uint32_t> groups;
    for (int s = 0; s < 6; ++s) {
        faces.push_back({sides[s][0], sides[s][1], sides[s][2]});
        faces.push_back({sides[s][0], sides[s][2], sides[s][3]});
        groups.insert(groups.end(), 2, 1u << s);
    }
    Chunk faceList = FaceList(faces);
    faceList.child(SmoothingList(groups));
    for (const FaceRange& range : materials) {
        Chunk group(0x4130);
        group.text(range.material).word(range.count);
        for (uint16_t i = 0; i < range.count; ++i)
            group.word(static_cast<uint16_t>(range.first + i));
        faceList.child(group);
    }
    return Chunk(0x4100).child(VertexList(corners)).child(faceList);
}

// A cube with flat sides, all of the material when one is named.
inline Chunk FlatSidedCube(float centreX, float half, const std::string& material = "")
{
    if (material.empty())
        return FlatSidedCube(centreX, half, std::vector<FaceRange>{});
    return FlatSidedCube(centreX, half, std::vector<FaceRange>{{material, 0, 12}});
}

// A whole file: the main chunk holding one editor chunk with the given children.
inline std::string SceneFile(const std::vector<Chunk>& editorChildren)
{
    Chunk editor(0x3D3D);
    editor.child(Chunk(0x3D3E).dword(3));  // mesh version, not interpreted
    for (const Chunk& c : editorChildren)
        editor.child(c);
    return Chunk(0x4D4D).child(Chunk(0x0002).dword(3)).child(editor).bytes();
}

// A whole file of one textured mesh: its corners with their texture
// coordinates, every face in one material whose texture map is stored as
// `map`, and the faces' smoothing groups when given.
inline std::string TexturedMeshFile(const std::string& objectName, const std::string& material, const std::string& map,
                                    const std::vector<std::vector<float>>& corners,
                                    const std::vector<std::vector<float>>& texCoords,
                                    const std::vector<FixtureFace>& faces, const std::vector<uint32_t>& smoothing = {})
{
    Chunk faceList = FaceList(faces);
    faceList.child(FaceMaterial(material, static_cast<uint16_t>(faces.size())));
    if (!smoothing.empty())
        faceList.child(SmoothingList(smoothing));
    const Chunk mesh = Chunk(0x4100).child(VertexList(corners)).child(TexCoordList(texCoords)).child(faceList);
    return SceneFile({MaterialWithMap(material, map), NamedObjectChunk(objectName, mesh)});
}
