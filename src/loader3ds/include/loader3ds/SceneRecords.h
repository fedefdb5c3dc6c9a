#pragma once
#include <cstdint>
#include <string>

// The small value records of a loaded 3DS scene. Arrays of Vec2, Vec3, Vec4
// and TriangleIndices are handed to OpenGL with stride 0, so they carry no padding.
struct Vec2 {
    float u = 0.0f;
    float v = 0.0f;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

struct TriangleIndices {
    uint16_t a = 0;
    uint16_t b = 0;
    uint16_t c = 0;
};

static_assert(sizeof(Vec2) == 8 && sizeof(Vec3) == 12 && sizeof(Vec4) == 16, "packed vectors");
static_assert(sizeof(TriangleIndices) == 6, "packed triangle indices");

// Four rows of four; the rows are the X axis, Y axis, Z axis and origin.
struct Matrix4x4 {
    float rows[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

struct ColorRGB {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// Base of every record that the scene lists find by name.
class NamedObject {
public:
    NamedObject() = default;
    NamedObject(const NamedObject&) = default;
    NamedObject(NamedObject&&) noexcept = default;
    NamedObject& operator=(const NamedObject&) = default;
    NamedObject& operator=(NamedObject&&) noexcept = default;
    virtual ~NamedObject() = default;
    virtual const std::string& name() const { return storedName; }
    virtual void assignName(const std::string& text) { storedName = text; }
    // Exact, case-sensitive comparison.
    bool hasName(const std::string& text) const { return storedName == text; }

private:
    std::string storedName;
};

struct TextureMap {
    float strength = 0.0f;
    char fileName[20] = {};  // a file gives at most 19 characters; "auto" marks an automatic reflection map
    float uScale = 1.0f;
    float vScale = 1.0f;
    float uOffset = 0.0f;
    float vOffset = 0.0f;
    float angle = 0.0f;
};

struct Material : NamedObject {
    int32_t id = 0;  // position in the loader's material list
    TextureMap textureMap1;
    TextureMap textureMap2;
    TextureMap opacityMap;
    TextureMap reflectionMap;
    TextureMap bumpMap;
    TextureMap specularMap;
    ColorRGB ambient;
    ColorRGB diffuse;
    ColorRGB specular;
    float shininess = 0.0f;     // within 0 to 1
    float transparency = 0.0f;  // within 0 to 1
    int32_t shading = 2;        // 0 wireframe, 1 flat, 2 Gouraud, 3 Phong, 4 metal
};

struct Camera : NamedObject {
    Vec3 position;
    Vec3 target;
    float bank = 0.0f;
    float fov = 80.0f;
    float nearRange = 10.0f;
    float farRange = 10000.0f;
};

// Target, hotspot and falloff stay 0 unless the file describes a spotlight.
struct Light : NamedObject {
    Vec3 position;
    ColorRGB color;
    Vec3 target;
    float hotspot = 0.0f;
    float falloff = 0.0f;
    float outerRange = 1000.0f;
    float innerRange = 100.0f;
};
