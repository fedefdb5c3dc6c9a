/*
 * Builds the show's sculpture as the bytes of a .3ds scene. Each shape is first assembled in a
 * MeshBuild, which collects corners with texture coordinates and triangles turned to face an
 * outward direction, each tagged with a smoothing group. sculptureMeshes lists the core sphere,
 * two tori, four cubes and the halo. sculptureFile writes the four materials, then turns each mesh
 * into a named object through the chunk helpers from ChunkWriter. The material names given to the
 * meshes must match those four materials.
 */
#include "Sculpture.h"

#include <cmath>
#include <vector>

#include "support/ChunkWriter.h"

namespace {

constexpr float kPi = 3.14159265f;

struct Point {
    float x, y, z;
};

Point minus(Point a, Point b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Point cross(Point a, Point b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(Point a, Point b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// One mesh while it is built: corners, texture coordinates, triangles with
// their smoothing groups, and the name of its material.
struct MeshBuild {
    std::string name;
    std::string material;
    std::vector<Point> points;
    std::vector<std::vector<float>> texCoords;
    std::vector<FixtureFace> faces;
    std::vector<uint32_t> smoothing;

    // Returns the new corner's index as 16 bits, so a mesh must stay under 65536 points; the
    // largest here, the torus, has 65 × 17 = 1105.
    uint16_t addPoint(Point p, float u, float v)
    {
        points.push_back(p);
        texCoords.push_back({u, v});
        return static_cast<uint16_t>(points.size() - 1);
    }

    // A triangle turned so that its normal points along outward.
    void addTriangle(uint16_t a, uint16_t b, uint16_t c, Point outward, uint32_t group)
    {
        // The cross product of the two edges follows the winding a→b→c. Swapping b and c reverses
        // that winding, so the stored triangle's normal never points against outward.
        const Point normal = cross(minus(points[b], points[a]), minus(points[c], points[a]));
        if (dot(normal, outward) < 0)
            std::swap(b, c);
        // Every face gets one smoothing entry, so faces and smoothing always have the same length,
        // as meshObject needs.
        faces.push_back({a, b, c});
        smoothing.push_back(group);
    }

    // Splits the quad along the a–c diagonal; both halves use the same outward direction and
    // group.
    void addQuad(uint16_t a, uint16_t b, uint16_t c, uint16_t d, Point outward, uint32_t group)
    {
        addTriangle(a, b, c, outward, group);
        addTriangle(a, c, d, outward, group);
    }

    Point centroid(uint16_t a, uint16_t b, uint16_t c) const
    {
        return {(points[a].x + points[b].x + points[c].x) / 3, (points[a].y + points[b].y + points[c].y) / 3,
                (points[a].z + points[b].z + points[c].z) / 3};
    }
};

// A sphere without a seam, so that its normals are smooth everywhere.
MeshBuild sphere(float radius, int slices, int stacks)
{
    // The corners are the top pole, then stacks−1 rings of slices points, then the bottom pole.
    // For 40×24 that is 1 + 23 × 40 + 1 = 922 points.
    MeshBuild mesh{"Core", "Chrome", {}, {}, {}, {}};
    const uint16_t top = mesh.addPoint({0, radius, 0}, 0.5f, 0);
    for (int i = 1; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            const float theta = kPi * i / stacks, phi = 2 * kPi * j / slices;
            mesh.addPoint({radius * std::sin(theta) * std::sin(phi), radius * std::cos(theta),
                           radius * std::sin(theta) * std::cos(phi)},
                          static_cast<float>(j) / slices, static_cast<float>(i) / stacks);
        }
    const uint16_t bottom = mesh.addPoint({0, -radius, 0}, 0.5f, 1);
    // Maps ring i and column j to a corner index, wrapping j so the last column joins the first.
    // For example, ring(1, 40) = 1 and ring(2, 3) = 1 + 40 + 3 = 44.
    auto ring = [slices](int i, int j) { return static_cast<uint16_t>(1 + (i - 1) * slices + (j % slices)); };
    for (int j = 0; j < slices; ++j) {
        mesh.addTriangle(top, ring(1, j), ring(1, j + 1), {0, 1, 0}, 1);
        mesh.addTriangle(bottom, ring(stacks - 1, j), ring(stacks - 1, j + 1), {0, -1, 0}, 1);
        for (int i = 1; i < stacks - 1; ++i) {
            // The sphere is centred at the origin, so a face's centroid serves as its outward
            // direction; the pole caps use ±y instead.
            const Point out = mesh.centroid(ring(i, j), ring(i + 1, j), ring(i + 1, j + 1));
            mesh.addQuad(ring(i, j), ring(i + 1, j), ring(i + 1, j + 1), ring(i, j + 1), out, 1);
        }
    }
    return mesh;
}

// A torus around the z axis; the texture repeats `repeats` times around it.
MeshBuild torus(const char* name, const char* material, float major, float minor, int repeats)
{
    MeshBuild mesh{name, material, {}, {}, {}, {}};
    // The loops run to ≤ around and ≤ across, duplicating the first row and column. This lets u
    // reach `repeats` and v reach 1 at the seams, giving (64+1) × (16+1) = 1105 points.
    const int around = 64, across = 16;
    for (int i = 0; i <= around; ++i)
        for (int j = 0; j <= across; ++j) {
            // The tube's seam lies on its inner side, facing the core.
            const float phi = 2 * kPi * i / around, theta = kPi + 2 * kPi * j / across;
            // theta starts at π, so when j = 0 the cosine is −1 and r = major − minor, the inner
            // side.
            const float r = major + minor * std::cos(theta);
            mesh.addPoint({r * std::cos(phi), r * std::sin(phi), minor * std::sin(theta)},
                          static_cast<float>(repeats) * i / around, static_cast<float>(j) / across);
        }
    auto at = [=](int i, int j) { return static_cast<uint16_t>(i * (across + 1) + j); };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            // The outward direction points from the tube's centre line at the middle of the quad
            // (i + ½) to the face's centroid.
            const float phi = 2 * kPi * (i + 0.5f) / around;
            const Point tubeCentre{major * std::cos(phi), major * std::sin(phi), 0};
            const Point out = minus(mesh.centroid(at(i, j), at(i + 1, j), at(i + 1, j + 1)), tubeCentre);
            mesh.addQuad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), out, 1);
        }
    return mesh;
}

// A cube of half-size `half` centred at `centre`; each side has its own
// smoothing group, so the sides stay flat.
MeshBuild cube(const std::string& name, Point centre, float half)
{
    MeshBuild mesh{name, "Plate", {}, {}, {}, {}};
    const Point axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int side = 0; side < 6; ++side) {
        // Sides come in pairs along each axis. For example, side 3 gives axis 1 and sign −1, so
        // the normal is (0, −1, 0) and the smoothing group is 1 << 3 = 8.
        const int axis = side / 2;
        const float sign = side % 2 ? -1.0f : 1.0f;
        const Point normal{axes[axis].x * sign, axes[axis].y * sign, axes[axis].z * sign};
        const Point u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
        uint16_t corners[4];
        const float cornerU[4] = {-1, 1, 1, -1}, cornerV[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            // A corner lies half × (normal ± u ± v) from the centre. The corner signs go (−,−),
            // (+,−), (+,+), (−,+) around the face, so the quad is not self-crossing.
            const Point p{centre.x + half * (normal.x + cornerU[k] * u.x + cornerV[k] * v.x),
                          centre.y + half * (normal.y + cornerU[k] * u.y + cornerV[k] * v.y),
                          centre.z + half * (normal.z + cornerU[k] * u.z + cornerV[k] * v.z)};
            corners[k] = mesh.addPoint(p, (cornerU[k] + 1) / 2, (cornerV[k] + 1) / 2);
        }
        mesh.addQuad(corners[0], corners[1], corners[2], corners[3], normal, 1u << side);
    }
    return mesh;
}

// A flat ring in the xy plane facing +z: u runs around it, v from inside out.
MeshBuild halo(float inner, float outer)
{
    MeshBuild mesh{"Halo", "Glow", {}, {}, {}, {}};
    const int around = 96;
    for (int i = 0; i <= around; ++i) {
        // u grows from 0 to 6 around the ring, so the texture repeats six times.
        const float phi = 2 * kPi * i / around, u = 6.0f * i / around;
        mesh.addPoint({inner * std::cos(phi), inner * std::sin(phi), 0}, u, 0);
        mesh.addPoint({outer * std::cos(phi), outer * std::sin(phi), 0}, u, 1);
    }
    for (int i = 0; i < around; ++i) {
        // Points alternate inner and outer, so 2i is inner and 2i+1 is outer. The quad runs inner
        // i, inner i+1, outer i+1, outer i. Group 0 is passed for every face.
        const auto k = static_cast<uint16_t>(2 * i);
        mesh.addQuad(k, static_cast<uint16_t>(k + 2), static_cast<uint16_t>(k + 3), static_cast<uint16_t>(k + 1),
                     {0, 0, 1}, 0);
    }
    return mesh;
}

Chunk colourChunk(uint16_t id, uint8_t r, uint8_t g, uint8_t b)
{
    return Chunk(id).child(Chunk(0x0011).byte(r).byte(g).byte(b));
}

Chunk material(const std::string& name, const std::string& mapFile, uint8_t r, uint8_t g, uint8_t b)
{
    // The first colour is a quarter of the given one, for example 200 → 50, and the third is
    // always white.
    return Chunk(0xAFFF)
        .child(MaterialNameChunk(name))
        .child(colourChunk(0xA010, r / 4, g / 4, b / 4))
        .child(colourChunk(0xA020, r, g, b))
        .child(colourChunk(0xA030, 255, 255, 255))
        .child(Chunk(0xA040).child(Chunk(0x0030).word(60)))
        .child(Chunk(0xA100).word(3))
        .child(Chunk(0xA200).child(Chunk(0x0030).word(100)).child(Chunk(0xA300).text(mapFile)));
}

Chunk meshObject(const MeshBuild& mesh)
{
    Chunk faces = FaceList(mesh.faces);
    // One material entry covers all faces, so every triangle of a mesh shares the mesh's single
    // material.
    faces.child(FaceMaterial(mesh.material, static_cast<uint16_t>(mesh.faces.size())));
    faces.child(SmoothingList(mesh.smoothing));
    std::vector<std::vector<float>> points;
    for (const Point& p : mesh.points)
        points.push_back({p.x, p.y, p.z});
    // The vertex list and the texture coordinate list are built from the same index order, so the
    // face indices address both.
    const Chunk triangles = Chunk(0x4100).child(VertexList(points)).child(TexCoordList(mesh.texCoords)).child(faces);
    return NamedObjectChunk(mesh.name, triangles);
}

std::vector<MeshBuild> sculptureMeshes()
{
    std::vector<MeshBuild> meshes = {sphere(1.0f, 40, 24), torus("RingA", "Tech", 1.75f, 0.16f, 8),
                                     torus("RingB", "Chrome", 2.2f, 0.09f, 1)};
    for (int k = 0; k < 4; ++k) {
        // The four cubes sit at 45°, 135°, 225° and 315° on a circle of radius 3 in the y = 0
        // plane.
        const float angle = kPi / 4 + kPi / 2 * k;
        meshes.push_back(
            cube("Sat" + std::to_string(k + 1), {3.0f * std::cos(angle), 0, 3.0f * std::sin(angle)}, 0.32f));
    }
    meshes.push_back(halo(2.6f, 3.7f));  // translucent, so drawn last
    return meshes;
}

}  // namespace

std::string sculptureFile()
{
    // The materials come first, then one object per mesh in the order sculptureMeshes gives, so
    // the halo is the final object.
    std::vector<Chunk> editor = {
        material("Chrome", "chrome.png", 200, 210, 230), material("Tech", "tech.png", 140, 150, 170),
        material("Plate", "plate.png", 230, 180, 110), material("Glow", "glow.png", 255, 160, 60)};
    for (const MeshBuild& mesh : sculptureMeshes())
        editor.push_back(meshObject(mesh));
    return SceneFile(editor);
}
