// vorn --inspect on a model written by the tests, on damaged copies of it,
// on files that are no models, and on the models of a packaged game.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "support/CheckRun.h"
#include "support/ExampleShowFiles.h"
#include "support/PackagedModels.h"
#include "support/TempDir.h"

namespace {

// Runs the player through runWithoutDisplay in dir with only --inspect and the file name as
// arguments; the tests then compare its exit status and its standard output and error.
PlayerRun inspect(const std::string& dir, const std::string& file)
{
    return runWithoutDisplay(dir, {"--inspect", file});
}

// Builds the expected index lines of one group of parameters: entry i becomes two spaces, first +
// i, the prefixed name, " = " and its default. For example, first 30 with prefix "materials.0."
// gives "  30 materials.0.sphereMap = 0" up to "  32 materials.0.textured = 1". names and defaults
// must be of the same length.
std::string parameterLines(int first, const std::string& prefix, const std::vector<std::string>& names,
                           const std::vector<int>& defaults)
{
    std::string lines;
    for (size_t i = 0; i < names.size(); ++i)
        lines += "  " + std::to_string(first + static_cast<int>(i)) + " " + prefix + names[i] + " = " +
                 std::to_string(defaults[i]) + "\n";
    return lines;
}

// The ten parameters found both on the whole object and on every mesh, with their defaults beside
// them in transformDefaults.
const std::vector<std::string> transformNames = {"rotate.x", "rotate.y", "rotate.z", "pos.x",   "pos.y",
                                                 "pos.z",    "scale",    "scale.x",  "scale.y", "scale.z"};
const std::vector<int> transformDefaults = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
// The three parameters of every material; only textured defaults to 1.
const std::vector<std::string> materialNames = {"sphereMap", "translucent", "textured"};
const std::vector<int> materialDefaults = {0, 0, 1};

// Cameras and lights play no part in a show, but the inspector says where
// they are, so that a show's camera can be placed like the model's.
TEST(Inspect, CamerasAndLightsAreListed)
{
    TempDir dir;
    // The camera chunk's first six reals come back as its position and its target. The lamp's
    // three reals are its position, and its child chunk's reals are its colour.
    const Chunk camera = Chunk(0x4700).reals({0, -5, 10, 0, 0, 0, 0, 50});
    const Chunk lamp = Chunk(0x4600).reals({1, 2, 3}).child(Chunk(0x0010).reals({1, 0.5f, 0}));
    dir.write("data/scene.3ds", SceneFile({NamedObjectChunk("cam", camera), NamedObjectChunk("lamp", lamp)}));
    const PlayerRun run = inspect(dir.path(), "data/scene.3ds");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_NE(
        run.out.find("cameras (not used by the player):\n  \"cam\": at (0, -5, 10) looking at (0, 0, 0), field of view "
                     "48 degrees, near 10, far 10000\n"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("lights (not used by the player):\n  \"lamp\": at (1, 2, 3), colour 1 0.5 0\n"),
              std::string::npos)
        << run.out;
}

TEST(Inspect, ModelOfTwoMeshesAndTwoMaterials)
{
    TempDir dir;
    dir.write("data/ship.3ds", shipModel());
    const PlayerRun run = inspect(dir.path(), "data/ship.3ds");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    // The body spans x -1 to 0 and the canopy 0 to 1, so the whole model is 2 x 1 x 0 with centre
    // (0, 0.5, 0). pos is that centre negated, and scale 1/2 brings the largest side to 1. 1.29904
    // matches 1 / (tan 30° · 4/3), the half width 1 over the horizontal half-angle that fovy 60
    // and aspect 4:3 give. Indices run on across groups: 10 object transforms, 10 per mesh from 10
    // and 20, then 3 per material from 30 and 33.
    EXPECT_EQ(run.out,
              "data/ship.3ds: 3D Studio model, 2 meshes, 2 materials, 0 cameras, 0 lights\n"
              "the whole model: x -1 to 1, y 0 to 1, z 0 to 0; size 2 x 1 x 0; centre (0, 0.5, 0)\n"
              "placing it: pos.x = 0, pos.y = -0.5 and pos.z = 0 centre it at the origin; scale = 0.5 makes its "
              "largest side 1; centred and unscaled, a camera at cam.pos.z = 1.29904 (fovy 60, aspect 4:3) sees all "
              "of it\n"
              "\n"
              "meshes, keyed as OBJECT.meshes.N.PARAMETER:\n"
              "  meshes.0 \"body\": 3 vertices, 1 triangle, material 0 \"HULL\"; x -1 to 0, y 0 to 1, z 0 to 0\n"
              "  meshes.1 \"canopy\": 3 vertices, 1 triangle, material 1 \"GLASS\"; x 0 to 1, y 0 to 1, z 0 to 0\n"
              "\n"
              "materials, keyed as OBJECT.materials.N.PARAMETER:\n"
              "  materials.0 \"HULL\": texture map \"hull.png\"; ambient 0 0 0, diffuse 0 0 0, specular 0 0 0, "
              "shininess 0, transparency 0\n"
              "  materials.1 \"GLASS\": texture map \"glass.png\"; ambient 0 0 0, diffuse 0 0 0, specular 0 0 0, "
              "shininess 0, transparency 0\n"
              "\n"
              "cameras (not used by the player): none\n"
              "lights (not used by the player): none\n"
              "\n"
              "texture names the show declares as resources, exactly so (the files are yours to choose):\n"
              "  hull.png = image data/hull.png\n"
              "  glass.png = image data/glass.png\n"
              "\n"
              "parameters of a 3ds object of this model, by index (OBJECT.NAME in the script):\n" +
                  parameterLines(0, "", transformNames, transformDefaults) +
                  parameterLines(10, "meshes.0.", transformNames, transformDefaults) +
                  parameterLines(20, "meshes.1.", transformNames, transformDefaults) +
                  parameterLines(30, "materials.0.", materialNames, materialDefaults) +
                  parameterLines(33, "materials.1.", materialNames, materialDefaults));
}

TEST(Inspect, DamagedModelsShowWhatWasReadAndWhereReadingStopped)
{
    TempDir dir;
    const std::string whole = shipModel();
    // The first mesh's vertex list holds 2 + 36 bytes after its header.
    const size_t vertexList = whole.find(std::string("\x10\x41", 2));
    // Keeping 20 bytes of the chunk leaves its 6-byte header, its 2-byte count and one whole
    // 12-byte vertex. The chunk claims 6 + 38 = 44 bytes, hence the expected end at vertexList +
    // 44.
    dir.write("cut.3ds", whole.substr(0, vertexList + 20));
    const PlayerRun cut = inspect(dir.path(), "cut.3ds");
    EXPECT_EQ(cut.exitStatus, 0);
    // Only the first mesh was reached, but both materials lie before it. The one vertex read, with
    // the zeros that the two missing vertices read as, gives x -1 to 0 and a size of 1 x 0 x 0.
    // That in turn gives centre (-0.5, 0, 0), scale 1, and half the whole ship's camera distance.
    EXPECT_EQ(cut.out.substr(0, cut.out.find("\nmeshes")),
              "cut.3ds: 3D Studio model, 1 mesh, 2 materials, 0 cameras, 0 lights\n"
              "damaged: reading stopped early: the file ends at byte " +
                  std::to_string(vertexList + 20) + " inside chunk 0x4110 (vertex list), which claims to end at byte " +
                  std::to_string(vertexList + 44) +
                  "; what lies beyond reads as 0\n"
                  "the whole model: x -1 to 0, y 0 to 0, z 0 to 0; size 1 x 0 x 0; centre (-0.5, 0, 0)\n"
                  "placing it: pos.x = 0.5, pos.y = 0 and pos.z = 0 centre it at the origin; scale = 1 makes its "
                  "largest side 1; centred and unscaled, a camera at cam.pos.z = 0.649519 (fovy 60, aspect 4:3) "
                  "sees all of it\n");
    // The face list lies beyond the cut, so the mesh keeps no triangles and names no material.
    EXPECT_NE(cut.out.find("  meshes.0 \"body\": 3 vertices, 0 triangles, no material;"), std::string::npos) << cut.out;

    // The face list claims 400 bytes inside a mesh that holds far fewer.
    const Chunk mesh = Chunk(0x4100)
                           .child(VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))
                           .raw(FaceList({{0, 1, 2}}).bytesWithLength(400));
    const std::string lying = SceneFile({NamedObjectChunk("m", mesh)});
    dir.write("lying.3ds", lying);
    const PlayerRun misfit = inspect(dir.path(), "lying.3ds");
    EXPECT_EQ(misfit.exitStatus, 0);
    // The face list is the mesh's last child, so the parent ends where the list's real 16 bytes
    // end, while the list's length field claims 400.
    const size_t faceList = lying.find(std::string("\x20\x41", 2));
    EXPECT_NE(misfit.out.find("damaged: reading stopped early: at byte " + std::to_string(faceList) +
                              ", chunk 0x4120 (face list) claims to end at byte " + std::to_string(faceList + 400) +
                              ", beyond its parent, which ends at byte " + std::to_string(faceList + 16) +
                              "; the rest of the parent is not read\n"),
              std::string::npos)
        << misfit.out;
    // The three vertices are kept, but the overrunning face list is not read, so no triangles
    // appear.
    EXPECT_NE(misfit.out.find("  meshes.0 \"m\": 3 vertices, 0 triangles"), std::string::npos) << misfit.out;
}

TEST(Inspect, FilesThatAreNoModelsSayWhy)
{
    TempDir dir;
    dir.write("notes.3ds", "Objects\n  ship = 3ds data/ship.3ds\n");
    dir.write("empty.3ds", "");
    dir.write("hollow.3ds", Chunk(0x4D4D).child(Chunk(0x0002).dword(3)).bytes());
    // Each case gets exactly one line naming its reason and an exit status of 1. The cases are a
    // text file, an empty file, a name that does not exist, a main chunk holding only one other
    // chunk, and a directory.
    const std::pair<std::string, std::string> cases[] = {
        {"notes.3ds", "notes.3ds: not loaded: it is no 3D Studio file: it does not begin with the main chunk 0x4D4D\n"},
        {"empty.3ds", "empty.3ds: not loaded: it cannot be read, or it is empty\n"},
        {"missing.3ds", "missing.3ds: not loaded: it cannot be opened\n"},
        {"hollow.3ds",
         "hollow.3ds: not loaded: its main chunk holds no 3D editor chunk (0x3D3D), so there is nothing "
         "to draw\n"},
        {".", ".: not loaded: not a regular file\n"},
    };
    for (const auto& [file, output] : cases) {
        const PlayerRun run = inspect(dir.path(), file);
        EXPECT_EQ(run.out, output);
        EXPECT_EQ(run.exitStatus, 1) << file;
    }
}

// Models of the GL-117 game (Debian package gl-117-data), as the loader
// tests use them: every one is inspected whole, and a few say exactly what
// they hold.
TEST(Inspect, PackagedGameModels)
{
    const std::vector<std::string> models = packagedModels();
    // The package is not required, so the test is skipped rather than failed when no models are
    // found.
    if (models.empty())
        GTEST_SKIP() << "gl-117-data is not installed";
    TempDir dir;
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        const PlayerRun run = inspect(dir.path(), model);
        EXPECT_EQ(run.exitStatus, 0);
        // rfind at position 0 checks that the output begins with the file name and the model line.
        EXPECT_EQ(run.out.rfind(model + ": 3D Studio model, ", 0), 0u) << run.out;
        EXPECT_EQ(run.out.find("damaged"), std::string::npos);
        // Every model's output must end with a parameter line whose default is 0 or 1.
        EXPECT_TRUE(std::regex_search(run.out, std::regex("\n  [0-9]+ [a-z0-9.]+ = [01]\n$"))) << run.out;
    }
    // The count is checked after the loop, so every model is still inspected when the number found
    // differs.
    EXPECT_EQ(models.size(), 55u);

    // The last indices follow from the counts. gl-16 has 10 + 13 · 10 = 140 transform parameters
    // and 11 · 3 = 33 material ones, 173 in all, so its last index is 172. A model of one mesh and
    // one material ends at 10 + 10 + 3 − 1 = 22.
    const struct {
        const char* model;
        const char* summary;
        const char* firstMesh;
        const char* lastParameter;
    } known[] = {
        {"gl-16", "13 meshes, 11 materials, 0 cameras, 0 lights",
         "meshes.0 \"pCylinder1\": 960 vertices, 320 triangles, material 0 \"01 - Standard\"; x -1.48765 to 1.6115, "
         "y -1.45007 to 1.45207, z -0.119382 to 0.287532",
         "172 materials.10.textured = 1"},
        {"cannon1", "1 mesh, 1 material, 0 cameras, 0 lights",
         "meshes.0 \"Ebene02\": 4 vertices, 2 triangles, material 0 \"01 - Standard\"; x -13.0894 to 86.9106, "
         "y 38.4697 to 43.4697, z 0 to 0",
         "22 materials.0.textured = 1"},
        {"egg", "1 mesh, 1 material, 0 cameras, 0 lights",
         "meshes.0 \"Kugel01\": 121 vertices, 220 triangles, material 0 \"01 - Standard\"; x -10.234 to 10.236, "
         "y -10.1757 to 10.1777, z -4.13927 to 10.8997",
         "22 materials.0.textured = 1"},
    };
    for (const auto& model : known) {
        // Each known model is looked up by its absolute path in the package's model directory.
        const std::string path = "/usr/share/games/gl-117/models/" + std::string(model.model) + ".3ds";
        const PlayerRun run = inspect(dir.path(), path);
        EXPECT_EQ(run.out.rfind(path + ": 3D Studio model, " + model.summary + "\n", 0), 0u) << run.out;
        EXPECT_NE(run.out.find(std::string("\n  ") + model.firstMesh + "\n"), std::string::npos) << run.out;
        const std::string last = std::string("\n  ") + model.lastParameter + "\n";
        // std::min keeps substr in range when the output is shorter than the expected line, so the
        // check fails instead of throwing.
        EXPECT_EQ(run.out.substr(run.out.size() - std::min(run.out.size(), last.size())), last) << run.out;
    }
}

}  // namespace
