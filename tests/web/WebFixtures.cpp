// The desktop side of the web page's tests, run by tests/web/web.test.mjs:
//   vorn-web-fixtures shows DIR
//       writes the small test shows into DIR/<name>/data/ and their table,
//       with the timeline times to compare at, into DIR/shows.json
//   vorn-web-fixtures frame SHOW MS OUT.ppm
//       draws the show in the folder SHOW as the desktop player draws it at
//       timeline time MS (a fresh show, one frame, 800 x 600, OpenGL without
//       a display) and writes the picture, rows from the top
// Diagnostics go to standard error in the player's words; exit status 1
// when the show cannot be drawn.
#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "player/GlSetup.h"
#include "player/HeadlessContext.h"
#include "support/ChunkWriter.h"
#include "support/TestImages.h"

using testimages::Picture;
using testimages::Pixel;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A picture with features everywhere, so that a shifted, turned or wrongly
// filtered copy shows: a colour ramp under a grid of darker lines, with a
// soft alpha edge when asked.
Picture patternPicture(int width, int height, bool softEdge)
{
    Picture picture = testimages::solidPicture(width, height, Pixel{0, 0, 0, 255});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool line = x % 16 < 2 || y % 16 < 2;
            const auto channel = [&](int value) { return static_cast<uint8_t>(line ? value / 3 : value); };
            const int edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
            const int alpha = softEdge ? std::min(255, edge * 16) : 255;
            picture.at(x, y) =
                Pixel{channel(255 * x / width), channel(255 * y / height), channel(160), static_cast<uint8_t>(alpha)};
        }
    return picture;
}

// A round glow: white, opaque in the middle and fading to transparent.
Picture glowPicture(int side)
{
    Picture picture = testimages::solidPicture(side, side, Pixel{255, 255, 255, 0});
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double dx = (x + 0.5) / side - 0.5, dy = (y + 0.5) / side - 0.5;
            const double fade = std::max(0.0, 1.0 - 2.0 * std::sqrt(dx * dx + dy * dy));
            picture.at(x, y).a = static_cast<uint8_t>(255 * fade);
        }
    return picture;
}

// A sphere of latitude rings, one smoothing group, so that its normals
// turn smoothly; texture coordinates wrap around it.
Chunk sphereMesh(float radius, int rings, int segments, const std::string& material)
{
    const float pi = 3.14159265f;
    std::vector<std::vector<float>> points, coords;
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j <= segments; ++j) {
            const float phi = pi * i / rings, theta = 2 * pi * j / segments;
            points.push_back({radius * std::sin(phi) * std::cos(theta), radius * std::cos(phi),
                              radius * std::sin(phi) * std::sin(theta)});
            coords.push_back({static_cast<float>(j) / segments, 1.0f - static_cast<float>(i) / rings});
        }
    std::vector<FixtureFace> faces;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const auto a = static_cast<uint16_t>(i * (segments + 1) + j);
            const auto b = static_cast<uint16_t>(a + 1), c = static_cast<uint16_t>(a + segments + 1),
                       d = static_cast<uint16_t>(c + 1);
            faces.push_back({a, b, c});
            faces.push_back({b, d, c});
        }
    Chunk faceList = FaceList(faces);
    faceList.child(SmoothingList(std::vector<uint32_t>(faces.size(), 1u)));
    faceList.child(FaceMaterial(material, static_cast<uint16_t>(faces.size())));
    return Chunk(0x4100).child(VertexList(points)).child(TexCoordList(coords)).child(faceList);
}

// A material without a texture map, of its own colours: a 24-bit colour
// chunk in each of ambient, diffuse and specular, a shininess when given,
// and the two-sided flag when asked.
Chunk plainMaterial(const std::string& name, uint8_t r, uint8_t g, uint8_t b, int shininessPercent, bool twoSided)
{
    const auto colour = [](uint16_t id, uint8_t red, uint8_t green, uint8_t blue) {
        return Chunk(id).child(Chunk(0x0011).byte(red).byte(green).byte(blue));
    };
    Chunk material(0xAFFF);
    material.child(MaterialNameChunk(name))
        .child(colour(0xA010, r / 2, g / 2, b / 2))
        .child(colour(0xA020, r, g, b))
        .child(colour(0xA030, 230, 230, 230));
    if (shininessPercent > 0)
        material.child(Chunk(0xA040).child(Chunk(0x0030).word(static_cast<uint16_t>(shininessPercent))));
    if (twoSided)
        material.child(Chunk(0xA081));
    return material;
}

// One test show: its script and the times its picture is compared at.
struct TestShow {
    const char* name;
    const char* script;
    std::vector<int> times;
};

// From the back: the ground, a band blended by alpha, a turned rectangle
// added, an opaque one (its alpha has no effect without blending) and a
// ring-blurred glow, each larger than the one above it.
const char* const kBlendModes = R"(Header
  title = "Blend modes"
End
Resources
  ground = image (data/pattern.png -repeat)
  soft = image data/soft.png
  glow = image data/glow.png
End
Objects
  back = layer ground
  band = layer soft
  added = layer soft
  opaque = layer soft
  blur = layer glow
End
Script
  #0.0 enable (back band added opaque blur)
  #0.0 back.offset.x = 0.25
  #0.0 back.offset.y = 0 to 1 in @2
  #0.0 back.brightness = 0.7
  #0.0 band.blending = 1
  #0.0 band.zoom = 95
  #0.0 band.zoom.y = -40
  #0.0 band.alpha = 0.6
  #0.0 band.g = 0.5
  #0.0 added.blending = 2
  #0.0 added.zoom = 60
  #0.0 added.rotate = 30 to -30 in @2
  #0.0 added.b = 0.3
  #0.0 opaque.zoom = 25
  #0.0 opaque.rotate = -15
  #0.0 opaque.alpha = 0.5
  #0.0 blur.blending = 2
  #0.0 blur.effect = 2
  #0.0 blur.effect.amount = 0 to 40 in @2
  #0.0 blur.zoom = 12
End
)";

const char* const kBufferPass = R"(Header
  title = "Buffer pass"
  tracks = 2
End
Resources
  ground = image (data/pattern.png -repeat)
  glow = image data/glow.png
  small = buffer (256 192)
  square = buffer 128
End
Objects
  back = layer ground
  spot = layer glow
  grab = layer small
  greyGrab = layer square
  show = layer small
  inset = layer square
End
Script
  #0.0 track 1 to buffer (256 192)
  #0.0 enable (1 back spot grab)
  #0.0 enable (0 show inset)
  #0.0 back.rotate = 0 to 90 in @2
  #0.0 spot.blending = 2
  #0.0 spot.zoom = 50
  #0.0 grab.renderToBuffer = 1
  #0.0 inset.blending = 1
  #0.0 inset.zoom = 30
  #0.0 inset.alpha = 0.8
  // From one second on, a grey copy of the same pass goes to the inset too.
  @1 enable (1 greyGrab)
  @1 greyGrab.renderToBuffer = 1
  @1 greyGrab.bufferComponents = 1
End
)";

const char* const kReference = R"(Header
  title = "Reference"
  tracks = 2
End
Resources
  ground = image data/pattern.png
  again = reference ground
  scene = buffer 256
  sceneAgain = reference scene
End
Objects
  left = layer again
  grab = layer scene
  shown = layer sceneAgain
  original = layer ground
End
Script
  #0.0 track 1 to buffer 256
  #0.0 enable (1 left grab)
  #0.0 enable (0 shown original)
  #0.0 left.zoom = 80
  #0.0 left.rotate = 0 to 45 in @2
  #0.0 grab.renderToBuffer = 1
  #0.0 original.zoom = 35
  #0.0 original.blending = 1
End
)";

const char* const kLitModel = R"(Header
  title = "Lit model"
End
Resources
End
Objects
  cam = camera ()
  box = 3ds data/box.3ds
End
Script
  #0.0 enable (cam box)
  #0.0 cam.pos.x = 2
  #0.0 cam.pos.y = 3
  #0.0 cam.pos.z = 6
  #0.0 box.rotate.y = 0 to 90 in @2
  #0.0 box.rotate.x = 10
  #0.0 box.meshes.0.scale.x = 1.5
End
)";

const char* const kSphereMap = R"(Header
  title = "Sphere map"
End
Resources
  pattern.png = image (data/pattern.png -repeat)
End
Objects
  cam = camera ()
  ball = 3ds data/ball.3ds
End
Script
  #0.0 enable (cam ball)
  #0.0 cam.pos.y = 1
  #0.0 cam.pos.z = 4
  #0.0 ball.materials.0.sphereMap = 1
  #0.0 ball.rotate.y = 0 to 120 in @2
  #0.0 ball.meshes.1.pos.x = 1.6
  #0.0 ball.meshes.1.rotate.x = 30
  // The second material is textured without sphere mapping, then translucent.
  @1 ball.materials.1.translucent = 1
End
)";

// A turn along a catmull ramp, a layer widening along a bezier ramp that
// eases in and its opacity along one that overshoots.
const char* const kCurves = R"(Header
  title = "Curves"
End
Resources
  ground = image data/pattern.png
  soft = image data/soft.png
End
Objects
  back = layer ground
  swing = layer soft
End
Script
  #0.0 enable (back swing)
  #0.0 back.rotate = 0 to 40 in @2 using catmull (-60 0)
  #0.0 swing.blending = 1
  #0.0 swing.zoom = 20 to 90 in @2 using bezier (20 20)
  #0.0 swing.alpha = 0.3 to 0.9 in @2 using bezier (1.2 0.1)
End
)";

// Untextured materials among textured ones, each of its own colours, with
// and without shininess, one two-sided; a mesh of two materials; from one
// second on the first material is sphere-mapped, and the meshes after it
// are drawn in the state it leaves.
const char* const kMaterials = R"(Header
  title = "Materials"
End
Resources
  pattern.png = image (data/pattern.png -repeat)
End
Objects
  cam = camera ()
  set = 3ds data/materials.3ds
End
Script
  #0.0 enable (cam set)
  #0.0 cam.pos.y = 2
  #0.0 cam.pos.z = 6
  #0.0 set.rotate.y = -20 to 70 in @2
  #0.0 set.rotate.x = 15
  #0.0 set.meshes.3.pos.y = 1.4
  #0.0 set.meshes.4.pos.y = -1.4
  #0.0 set.meshes.4.rotate.y = 40
  @1 set.materials.0.sphereMap = 1
End
)";

const std::vector<TestShow> kTestShows = {
    {"blend-modes", kBlendModes, {500, 1500}}, {"buffer-pass", kBufferPass, {500, 1500}},
    {"reference", kReference, {700}},          {"lit-model", kLitModel, {400, 1600}},
    {"sphere-map", kSphereMap, {500, 1500}},   {"curves", kCurves, {700, 1300}},
    {"materials", kMaterials, {500, 1500}},
};

bool writeTestShows(const std::string& root)
{
    const auto write = [](const std::string& path, const std::string& contents) {
        std::ofstream out(path, std::ios::binary);
        out << contents;
        return static_cast<bool>(out);
    };
    std::string table = "[\n";
    for (size_t i = 0; i < kTestShows.size(); ++i) {
        const TestShow& show = kTestShows[i];
        const std::string data = root + "/" + show.name + "/data";
        std::error_code error;
        std::filesystem::create_directories(data, error);
        if (error || !write(data + "/script.txt", show.script))
            return false;
        bool written =
            testimages::writePng(data + "/pattern.png", patternPicture(128, 128, false)) &&
            testimages::writePng(data + "/soft.png", patternPicture(96, 80, true)) &&
            testimages::writePng(data + "/glow.png", glowPicture(64)) &&
            write(data + "/box.3ds", SceneFile({NamedObjectChunk("box", FlatSidedCube(0.0f, 1.0f))})) &&
            write(data + "/ball.3ds",
                  SceneFile({MaterialWithMap("chrome", "pattern.png"), MaterialWithMap("tiles", "pattern.png"),
                             NamedObjectChunk("ball", sphereMesh(1.0f, 16, 24, "chrome")),
                             NamedObjectChunk("box", FlatSidedCube(0.0f, 0.5f, "tiles"))})) &&
            write(data + "/materials.3ds",
                  SceneFile({MaterialWithMap("chrome", "pattern.png"), plainMaterial("grey", 200, 200, 200, 0, false),
                             plainMaterial("red", 220, 40, 30, 60, false), MaterialWithMap("tiles", "pattern.png"),
                             plainMaterial("gold", 230, 180, 40, 30, true),
                             NamedObjectChunk("ball", sphereMesh(0.8f, 16, 24, "chrome")),
                             NamedObjectChunk("grey", FlatSidedCube(-1.7f, 0.5f, "grey")),
                             NamedObjectChunk("mixed", FlatSidedCube(1.7f, 0.5f, {{"red", 0, 6}, {"tiles", 6, 6}})),
                             NamedObjectChunk("tiles", FlatSidedCube(0.0f, 0.4f, "tiles")),
                             NamedObjectChunk("gold", FlatSidedCube(0.0f, 0.45f, "gold"))}));
        if (!written)
            return false;
        table += std::string("  {\"name\": \"") + show.name + "\", \"times\": [";
        for (size_t k = 0; k < show.times.size(); ++k)
            table += (k ? ", " : "") + std::to_string(show.times[k]);
        table += i + 1 < kTestShows.size() ? "]},\n" : "]}\n";
    }
    return write(root + "/shows.json", table + "]\n");
}

// The picture of the current framebuffer, rows from the top, as a binary PPM.
bool writeFrame(const std::string& path)
{
    std::vector<unsigned char> rows(static_cast<size_t>(kWidth) * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    for (int y = kHeight - 1; y >= 0; --y)
        out.write(reinterpret_cast<const char*>(&rows[static_cast<size_t>(y) * kWidth * 3]), kWidth * 3);
    return static_cast<bool>(out);
}

int drawFrame(const std::string& show, uint32_t t, const std::string& out)
{
    HeadlessContext context;
    if (!context.open(kWidth, kHeight))
        return 1;
    if (chdir(show.c_str()) != 0) {
        std::cerr << show << ": no such show folder\n";
        return 1;
    }
    setUpGlState(kWidth, kHeight);
    Engine engine;
    if (!engine.loadHeader() || !engine.loadBlocks())
        return 1;
    engine.drawFrame(t, t, kWidth, kHeight);
    return writeFrame(out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "shows")
        return writeTestShows(args[1]) ? 0 : 1;
    if (args.size() == 4 && args[0] == "frame")
        return drawFrame(args[1], static_cast<uint32_t>(std::stoul(args[2])), args[3]);
    std::cerr << "usage: vorn-web-fixtures shows DIR | frame SHOW MS OUT.ppm\n";
    return 2;
}
