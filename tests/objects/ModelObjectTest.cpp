/*
 * Tests the "3ds" model object: building its parameter table from model files generated with
 * ChunkWriter, its declaration errors and vertex limit, and its drawing through a full Engine. The
 * table holds 10 fixed entries, then 10 per mesh, then 3 per material. For drawing, ModelShow
 * builds a one-track engine with the images declared first, then a camera "cam" and the model "m",
 * and runs it on a clock held in clockNow. Each draw sets parameters, moves the clock 16 ticks
 * forward and renders one frame. pixelUnder then projects scene points through the matrices the
 * camera left, and the result is compared with kLit.
 */
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "engine/Engine.h"
#include "support/ChunkWriter.h"
#include "support/CollectedDiagnostics.h"
#include "support/GlWindow.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

using testimages::Picture;
using testimages::Pixel;

namespace {

// Two triangles facing +z, texture coordinates 0 to 1 from the lower-left corner.
Chunk quadMesh(float x0, float y0, float x1, float y1, float z, const std::string& material = "")
{
    // Two triangles share the diagonal from corner 0 to corner 2.
    Chunk faces = FaceList({{0, 1, 2}, {0, 2, 3}});
    // Only a named material gets a material child, so an empty name gives a mesh drawn without
    // material.
    if (!material.empty())
        faces.child(FaceMaterial(material, 2));
    return Chunk(0x4100)
        .child(VertexList({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}))
        .child(TexCoordList({{0, 0}, {1, 0}, {1, 1}, {0, 1}}))
        .child(faces);
}

// Each call overwrites model.3ds in the directory, so a later write replaces the file an earlier
// show loaded.
std::string writeModel(const TempDir& dir, const std::vector<Chunk>& chunks)
{
    dir.write("model.3ds", SceneFile(chunks));
    return dir.path() + "/model.3ds";
}

// The engine reads time from this variable through testTicks, so frames advance only when draw
// adds to it.
uint32_t clockNow = 0;
uint32_t testTicks()
{
    return clockNow;
}

// Sets a parameter by object and parameter name rather than by table index.
struct Setting {
    const char* object;
    const char* parameter;
    float value;
};

// One track: a camera "cam", then the model "m" with the given images declared.
struct ModelShow {
    Engine engine;

    // Images are added before the model is created so that its materials can find them; the tests
    // with diagnostics show names being resolved when the model is created.
    ModelShow(const std::string& modelFile, const std::vector<std::string>& imageFiles = {})
    {
        engine.setHeaderField(HeaderTracks, "1");
        EXPECT_TRUE(engine.createTracks());
        engine.setTickSource(&testTicks);
        for (const std::string& file : imageFiles) {
            // The resource name is the file's last path part; with no '/', rfind gives npos, and
            // npos + 1 wraps to 0, keeping the whole string.
            const std::string name = file.substr(file.rfind('/') + 1);
            EXPECT_TRUE(engine.addImage(name, file, GL_NEAREST, GL_CLAMP)) << file;
        }
        engine.createObject("cam", "camera", 0, nullptr);
        const char* argv[] = {modelFile.c_str()};
        engine.createObject("m", "3ds", 1, argv);
        EXPECT_TRUE(engine.setEnabled("cam", 0, true, 0));
        EXPECT_TRUE(engine.setEnabled("m", 0, true, 0));
        // The clock is reset before startClock, so each show starts at time 0 even after an
        // earlier show moved it.
        clockNow = 0;
        engine.startClock();
    }
    void draw(const std::vector<Setting>& settings)
    {
        for (const Setting& s : settings)
            EXPECT_TRUE(engine.setParameter(s.object, s.parameter, 0, s.value)) << s.parameter;
        // The clock moves before the frame update, so each frame sees a later time.
        clockNow += 16;
        engine.updateFrame(VideoSettings{800, 600, 24, false, ""});
    }
};

// The pixel under a point of the scene, seen through the matrices the camera left.
Rgba pixelUnder(double x, double y, double z)
{
    // Reads the matrices left current after draw, so it must be called after a frame has been
    // drawn; the window coordinates are truncated to a pixel.
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble window[3] = {};
    EXPECT_EQ(gluProject(x, y, z, modelview, projection, viewport, &window[0], &window[1], &window[2]), GL_TRUE);
    return readPixel(static_cast<int>(window[0]), static_cast<int>(window[1]));
}

// Diffuse 0.8 of the default material under the full light, plus 0.2 x 0.2 ambient.
const int kLit = 214;

::testing::AssertionResult isColour(Rgba actual, int r, int g, int b)
{
    // Each channel may differ by up to 3.
    const int tolerance = 3;
    if (std::abs(actual.r - r) <= tolerance && std::abs(actual.g - g) <= tolerance &&
        std::abs(actual.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << ") wanted (" << r << ", " << g << ", " << b << ")";
}

class ModelRenderTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        glMatrixMode(GL_MODELVIEW);
        // Clearing to opaque black with depth 1 and GL_LEQUAL; sphere-map generation is configured
        // here but left disabled.
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glDepthFunc(GL_LEQUAL);
        // As the window set-up leaves it.
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    }
    std::string picture(const std::string& name, const Picture& picture)
    {
        // The name includes the extension, and the returned path is what ModelShow registers under
        // that last part.
        const std::string path = dir.path() + "/" + name;
        EXPECT_TRUE(testimages::writePng(path, picture));
        return path;
    }

    TempDir dir;
};

}  // namespace

// Three materials and two meshes give 10 + 2 x 10 + 3 x 3 = 39 entries; materials start at index
// 30 with sphereMap, translucent and textured, and textured defaults to 1.
TEST(ModelObject, ParameterTableFollowsTheLoadedModel)
{
    TempDir dir;
    const std::string file = writeModel(
        dir, {MaterialWithMap("a"), MaterialWithMap("b"), MaterialWithMap("c"),
              NamedObjectChunk("one", quadMesh(0, 0, 1, 1, 0, "b")), NamedObjectChunk("two", FlatSidedCube(0, 1))});
    StoreHost host;
    const std::unique_ptr<SceneObject> model = makeObject("3ds");
    const char* argv[] = {file.c_str()};
    CollectedDiagnostics diagnostics;
    ASSERT_TRUE(model->init(host, 1, argv));
    const std::string undeclared = "Image '' not declared in Resources block\n";
    // Each of the three maps was made with an empty image name, so each is reported once as
    // undeclared.
    EXPECT_EQ(diagnostics.take(), undeclared + undeclared + undeclared);

    const ParameterTable table = model->parameterTable();
    ASSERT_EQ(table.entryCount, 39);
    EXPECT_EQ(table.reserved, 0);
    const struct {
        int index;
        const char* name;
        float value;
    } entries[] = {
        {0, "rotate.x", 0},
        {5, "pos.z", 0},
        {6, "scale", 1},
        {9, "scale.z", 1},
        {10, "meshes.0.rotate.x", 0},
        {15, "meshes.0.pos.z", 0},
        {16, "meshes.0.scale", 1},
        {29, "meshes.1.scale.z", 1},
        {30, "materials.0.sphereMap", 0},
        {31, "materials.0.translucent", 0},
        {35, "materials.1.textured", 1},
        {38, "materials.2.textured", 1},
    };
    for (const auto& e : entries) {
        EXPECT_STREQ(table.names[e.index], e.name);
        EXPECT_EQ(table.values[e.index], e.value) << e.name;
    }
    const ParameterTable again = model->parameterTable();
    // Repeated calls must hand back the same arrays, not rebuilt ones.
    EXPECT_EQ(again.names, table.names);
    EXPECT_EQ(again.values, table.values);
    EXPECT_EQ(model->namedValues().entryCount, 0);
    EXPECT_EQ(model->namedValues().names, nullptr);

    for (int index : {-1, 39, 1000, INT_MIN, INT_MAX})
        model->applyParameter(index, 5.0f);  // outside the table: ignored
}

TEST(ModelObject, TableGrowsPastFiveHundredParameters)
{
    // 60 meshes and 2 materials: 10 + 600 + 6 = 616 parameters.
    TempDir dir;
    std::vector<Chunk> chunks = {MaterialWithMap("a", "A.PNG"), MaterialWithMap("b", "B.PNG")};
    for (int i = 0; i < 60; ++i)
        chunks.push_back(NamedObjectChunk("o" + std::to_string(i), quadMesh(0, 0, 1, 1, 0, "a")));
    const std::string file = writeModel(dir, chunks);
    StoreHost host;
    const std::unique_ptr<SceneObject> model = makeObject("3ds");
    const char* argv[] = {file.c_str()};
    CollectedDiagnostics diagnostics;
    ASSERT_TRUE(model->init(host, 1, argv));
    EXPECT_EQ(diagnostics.take(),
              "Image 'A.PNG' not declared in Resources block\nImage 'B.PNG' not declared in Resources block\n");
    const ParameterTable table = model->parameterTable();
    ASSERT_EQ(table.entryCount, 616);
    EXPECT_STREQ(table.names[609], "meshes.59.scale.z");
    EXPECT_STREQ(table.names[610], "materials.0.sphereMap");
    EXPECT_STREQ(table.names[615], "materials.1.textured");
    EXPECT_EQ(table.values[615], 1.0f);
    for (int index = 0; index < table.entryCount; ++index)
        model->applyParameter(index, 1.0f);
}

TEST(ModelObject, ModelWithoutMeshesOrMaterialsHasTheTenFixedParameters)
{
    TempDir dir;
    const std::string file = writeModel(dir, {});
    StoreHost host;
    const std::unique_ptr<SceneObject> model = makeObject("3ds");
    const char* argv[] = {file.c_str()};
    ASSERT_TRUE(model->init(host, 1, argv));
    const ParameterTable table = model->parameterTable();
    ASSERT_EQ(table.entryCount, 10);
    EXPECT_STREQ(table.names[9], "scale.z");
    // One past the 10 fixed entries must be ignored.
    model->applyParameter(10, 1.0f);
}

TEST(ModelObject, DeclarationFailuresSayWhy)
{
    TempDir dir;
    dir.write("garbage.3ds", "this is not a model");
    const std::string missing = dir.path() + "/missing.3ds";
    const std::string garbage = dir.path() + "/garbage.3ds";
    const std::string usage = "Invalid number of arguments. Usage: [objname] = 3ds( [filename] )\n";
    // Zero or two arguments give the usage line; a missing file and a file that is not a model
    // give the same message.
    const struct {
        std::vector<const char*> arguments;
        std::string message;
    } cases[] = {
        {{}, usage},
        {{"a.3ds", "b.3ds"}, usage},
        {{missing.c_str()}, missing + " could not be opened\n"},
        {{garbage.c_str()}, garbage + " could not be opened\n"},
    };
    for (const auto& c : cases) {
        StoreHost host;
        const std::unique_ptr<SceneObject> model = makeObject("3ds");
        CollectedDiagnostics diagnostics;
        EXPECT_FALSE(model->init(host, static_cast<int>(c.arguments.size()), c.arguments.data()));
        EXPECT_EQ(diagnostics.take(), c.message);
    }
}

TEST(ModelObject, LoaderRefusalIsNamedBeforeTheUsualLine)
{
    // Three corners shared by faces that each have a smoothing value of their
    // own: every face needs three vertices of its own after smoothing.
    const auto splitMesh = [](uint16_t faceCount) {
        std::vector<uint32_t> groups;
        for (uint32_t face = 1; face <= faceCount; ++face)
            groups.push_back(face);
        const std::vector<FixtureFace> faces(faceCount, FixtureFace{0, 1, 2});
        return Chunk(0x4100)
            .child(VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))
            .child(FaceList(faces).child(SmoothingList(groups)));
    };
    const struct {
        uint16_t faces;  // vertices after smoothing: three times as many
        bool loads;
    } cases[] = {{21845, true}, {21846, false}};
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.faces) + " faces");
        const std::string file = writeModel(dir, {NamedObjectChunk("split", splitMesh(c.faces))});
        StoreHost host;
        const std::unique_ptr<SceneObject> model = makeObject("3ds");
        const char* argv[] = {file.c_str()};
        CollectedDiagnostics diagnostics;
        EXPECT_EQ(model->init(host, 1, argv), c.loads);
        const std::string refusal =
            file + ": a mesh needs more than 65536 vertices after smoothing\n" + file + " could not be opened\n";
        EXPECT_EQ(diagnostics.take(), c.loads ? "" : refusal);
        // A loaded model has 10 fixed entries plus 10 for its one mesh and none for materials; a
        // refused one keeps only the 10 fixed entries.
        EXPECT_EQ(model->parameterTable().entryCount, c.loads ? 20 : 10);
    }
}

TEST_F(ModelRenderTest, LitCubeShowsALitCentreAndBlackCorners)
{
    // The cube has no material: it is drawn lit and untextured.
    ModelShow show(writeModel(dir, {NamedObjectChunk("cube", FlatSidedCube(0, 0.2f))}));
    show.draw({});
    EXPECT_TRUE(isColour(readPixel(400, 300), kLit, kLit, kLit));
    EXPECT_TRUE(isColour(readPixel(5, 5), 0, 0, 0));
    EXPECT_TRUE(isColour(readPixel(795, 595), 0, 0, 0));

    // The state the model leaves behind: lighting, light 0, normalizing, depth test and blending
    // on, texturing off, and light 0's specular red set to 0.6.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    GLfloat specular[4];
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    EXPECT_FLOAT_EQ(specular[0], 0.6f);
}

TEST_F(ModelRenderTest, LightShinesAlongTheZAxisOfTheCameraBeforeIt)
{
    // Seen from +x, the scene's +z axis points to the eye's left.
    ModelShow show(writeModel(dir, {NamedObjectChunk("cube", FlatSidedCube(0, 0.2f))}));
    show.draw({{"cam", "pos.x", 1}, {"cam", "pos.z", 0}});
    GLfloat position[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    // A w of 0 makes the light directional; the position is read back in eye coordinates.
    EXPECT_NEAR(position[0], -1, 1e-6);
    EXPECT_NEAR(position[1], 0, 1e-6);
    EXPECT_NEAR(position[2], 0, 1e-6);
    EXPECT_EQ(position[3], 0);
}

TEST_F(ModelRenderTest, TexturedFlagSwitchesTheTextureOff)
{
    const std::string red = picture("RED.PNG", testimages::solidPicture(8, 8, Pixel{255, 0, 0, 255}));
    ModelShow show(writeModel(dir, {MaterialWithMap("paint", "RED.PNG"),
                                    NamedObjectChunk("quad", quadMesh(-0.4f, -0.3f, 0.4f, 0.3f, 0, "paint"))}),
                   {red});
    show.draw({});
    // The red texture is modulated by the lighting, giving kLit red and nothing else.
    EXPECT_TRUE(isColour(readPixel(400, 300), kLit, 0, 0)) << "textured, modulated by the light";
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // Turning textured off draws the same quad lit white.
    show.draw({{"m", "materials.0.textured", 0}});
    EXPECT_TRUE(isColour(readPixel(400, 300), kLit, kLit, kLit)) << "untextured";
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(ModelRenderTest, SphereMappingReplacesTheMeshTextureCoordinates)
{
    // Red border, green centre: the quad's own coordinates reach the border
    // near its corners; sphere mapping of a quad facing the eye stays near the
    // texture's centre.
    Picture target = testimages::solidPicture(16, 16, Pixel{255, 0, 0, 255});
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            target.at(x, y) = Pixel{0, 255, 0, 255};
    const std::string file = picture("TARGET.PNG", target);
    ModelShow show(writeModel(dir, {MaterialWithMap("shiny", "TARGET.PNG"),
                                    NamedObjectChunk("quad", quadMesh(-0.4f, -0.3f, 0.4f, 0.3f, 0, "shiny"))}),
                   {file});
    show.draw({});
    // Near the quad's corner its own coordinates reach the red border; with sphere mapping the
    // same point samples the green centre.
    EXPECT_TRUE(isColour(pixelUnder(-0.37, -0.27, 0), kLit, 0, 0));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    show.draw({{"m", "materials.0.sphereMap", 1}});
    EXPECT_TRUE(isColour(pixelUnder(-0.37, -0.27, 0), 0, kLit, 0));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
}

TEST_F(ModelRenderTest, TranslucentMaterialAddsLightAndDropsTheDepthTestForLaterMeshes)
{
    // Mesh 0 is a red textured quad; mesh 1, without material, lies behind
    // its right half.
    const std::string red = picture("RED.PNG", testimages::solidPicture(8, 8, Pixel{255, 0, 0, 255}));
    ModelShow show(writeModel(dir, {MaterialWithMap("glow", "RED.PNG"),
                                    NamedObjectChunk("front", quadMesh(-0.4f, -0.3f, 0.4f, 0.3f, 0, "glow")),
                                    NamedObjectChunk("back", quadMesh(0, -0.1f, 0.3f, 0.1f, -0.2f))}),
                   {red});
    // A half-blue background shows the additive light of the translucent quad: (kLit, 0, 128)
    // where only the front quad lies.
    glClearColor(0, 0, 0.5f, 1);
    const struct {
        float translucent;
        int frontOnly[3];
        int overlap[3];
        bool depthTestAfter;
    } cases[] = {
        {0, {kLit, 0, 0}, {kLit, 0, 0}, true},
        {1, {kLit, 0, 128}, {kLit, kLit, kLit}, false},
    };
    for (const auto& c : cases) {
        show.draw({{"m", "materials.0.translucent", c.translucent}});
        EXPECT_TRUE(isColour(pixelUnder(-0.2, 0, 0), c.frontOnly[0], c.frontOnly[1], c.frontOnly[2]))
            << "translucent " << c.translucent;
        // The point lies on the back mesh, behind the front quad: it is hidden while the front is
        // opaque, but drawn lit white over it once the depth test is off.
        EXPECT_TRUE(isColour(pixelUnder(0.15, 0, -0.2), c.overlap[0], c.overlap[1], c.overlap[2]))
            << "translucent " << c.translucent;
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), c.depthTestAfter);
        GLint source = 0, destination = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        EXPECT_EQ(source, GL_SRC_ALPHA);
        EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA) << "each mesh restores alpha blending";
    }
}

TEST_F(ModelRenderTest, ModelAndMeshTransformsCombine)
{
    // Seen from 60 units away; the cube's front side faces the eye.
    struct Point {
        // The lit and dark points show the cube reaching 1 unit from its centre: with mesh scale
        // 2, x 1.5 is lit and x 2.5 is dark.
        double x, y, z;
    };
    const struct {
        const char* what;
        float cubeCentreX;
        std::vector<Setting> settings;
        std::vector<Point> lit;
        std::vector<Point> dark;
    } cases[] = {
        {"mesh scale 2 alone", 0, {{"m", "meshes.0.scale", 2}}, {{1.5, 0, 0}}, {{2.5, 0, 0}}},
        {"mesh scale 2 with model scale 0.5",
         0,
         {{"m", "meshes.0.scale", 2}, {"m", "scale", 0.5f}},
         {{0.8, 0, 0}},
         {{1.5, 0, 0}}},
        {"pos.x 10 with scale 2", 0, {{"m", "pos.x", 10}, {"m", "scale", 2}}, {{20, 0, 0}}, {{10, 0, 0}, {0, 0, 0}}},
        {"rotation before translation", 0, {{"m", "pos.x", 10}, {"m", "rotate.y", 90}}, {{10, 0, 0}}, {{0, 0, 0}}},
        {"no rotation", 10, {}, {{10, 0, 0}}, {{-10, 0, 0}}},
        {"two quarter turns", 10, {{"m", "rotate.y", 90}, {"m", "meshes.0.rotate.y", 90}}, {{-10, 0, 0}}, {{10, 0, 0}}},
    };
    for (const auto& c : cases) {
        // A new show for each case keeps parameters from earlier cases from carrying over.
        ModelShow show(writeModel(dir, {NamedObjectChunk("cube", FlatSidedCube(c.cubeCentreX, 1))}));
        // The camera moves to z 60 before the case's own settings are applied.
        std::vector<Setting> settings = {{"cam", "pos.z", 60}};
        settings.insert(settings.end(), c.settings.begin(), c.settings.end());
        show.draw(settings);
        for (const Point& p : c.lit)
            EXPECT_TRUE(isColour(pixelUnder(p.x, p.y, p.z), kLit, kLit, kLit)) << c.what << " at x " << p.x;
        for (const Point& p : c.dark)
            EXPECT_TRUE(isColour(pixelUnder(p.x, p.y, p.z), 0, 0, 0)) << c.what << " at x " << p.x;
    }
}
