/*
 * Checks how Loader3ds reads materials: colours, clamped percentages, texture maps and shading,
 * and how face groups find materials by name. The helpers build a material as its name chunk
 * followed by its children, and a map as its children followed by a file name chunk. They also
 * build a triangle mesh whose face list carries one face-material child per group name. Each test
 * loads a scene through LoaderTest and reads the results from materialAt and meshAt.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LoaderFixture.h"
#include "support/ChunkWriter.h"

namespace {

Chunk MaterialChunk(const std::string& name, std::vector<Chunk> children = {})
{
    Chunk material(0xAFFF);
    material.child(MaterialNameChunk(name));
    for (const Chunk& c : children)
        material.child(c);
    return material;
}

// The 0xA300 file name chunk goes last, after any strength and mapping children.
Chunk MapChunk(uint16_t id, const std::string& fileName, std::vector<Chunk> children = {})
{
    Chunk map(id);
    for (const Chunk& c : children)
        map.child(c);
    return map.child(Chunk(0xA300).text(fileName));
}

// The signed value is stored as its 16-bit word so negative percentages can be written.
Chunk Percent16(int16_t value)
{
    return Chunk(0x0030).word(static_cast<uint16_t>(value));
}

Chunk PercentFloat(float value)
{
    return Chunk(0x0031).real(value);
}

Chunk TriangleWithGroups(const std::vector<std::string>& groups)
{
    Chunk faces = FaceList({{0, 1, 2}});
    for (const std::string& g : groups)
        faces.child(FaceMaterial(g, 1));
    return Chunk(0x4100).child(VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})).child(faces);
}

}  // namespace

TEST_F(LoaderTest, ColoursInBothEncodingsAreNotClamped)
{
    struct Case {
        Chunk colour;
        ColorRGB expected;
    };
    // Byte encodings are divided by 255 (128 gives 128/255), and float ones are kept as they are,
    // 1.5 and -1 included. A percentage chunk in a colour's place leaves diffuse at 0 and reports
    // the message checked below.
    const Case cases[] = {
        {Chunk(0x0011).byte(255).byte(128).byte(0), {1.0f, static_cast<float>(128 / 255.0), 0.0f}},
        {Chunk(0x0012).byte(51).byte(0).byte(255), {0.2f, 0.0f, 1.0f}},
        {Chunk(0x0010).reals({0.2f, 0.4f, 1.5f}), {0.2f, 0.4f, 1.5f}},
        {Chunk(0x0013).reals({-1.0f, 0.0f, 2.0f}), {-1.0f, 0.0f, 2.0f}},
        {Chunk(0x0030).word(50), {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(SceneFile({MaterialChunk("m", {Chunk(0xA020).child(c.colour)})})));
        const ColorRGB& diffuse = loader.materialAt(0).diffuse;
        EXPECT_EQ(diffuse.r, c.expected.r);
        EXPECT_EQ(diffuse.g, c.expected.g);
        EXPECT_EQ(diffuse.b, c.expected.b);
    }
    EXPECT_TRUE(HasMessage("Loader3ds::ReadColor - error this is not a color chunk"));
}

TEST_F(LoaderTest, OnlyTheFirstColourOfAFieldCounts)
{
    // Of the two colour children only the first, red, sets ambient.
    const Chunk ambient =
        Chunk(0xA010).child(Chunk(0x0011).byte(255).byte(0).byte(0)).child(Chunk(0x0012).byte(0).byte(255).byte(0));
    const Chunk specular = Chunk(0xA030).child(Chunk(0x0010).reals({0, 0, 1}));
    ASSERT_TRUE(Load(SceneFile({MaterialChunk("m", {ambient, specular})})));
    EXPECT_EQ(loader.materialAt(0).ambient.r, 1.0f);
    EXPECT_EQ(loader.materialAt(0).ambient.g, 0.0f);
    EXPECT_EQ(loader.materialAt(0).specular.b, 1.0f);
}

TEST_F(LoaderTest, ShininessAndTransparencyAreClamped)
{
    struct Case {
        Chunk percentage;
        float expected;
    };
    // Each chunk feeds both shininess and transparency. A 16-bit percentage is divided by 100 and
    // clamped to 0..1: 150 gives 1, -20 gives 0, 35 gives 0.35. A float one is taken as a fraction
    // and clamped, so 35.0 gives 1. NaN gives 0, and a non-percentage chunk gives 0 with a
    // message.
    const Case cases[] = {
        {Percent16(150), 1.0f},
        {Percent16(-20), 0.0f},
        {Percent16(35), static_cast<float>(35 / 100.0)},
        {PercentFloat(0.35f), 0.35f},
        {PercentFloat(35.0f), 1.0f},
        {PercentFloat(std::numeric_limits<float>::quiet_NaN()), 0.0f},
        {Chunk(0x0010).reals({1, 1, 1}), 0.0f},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(
            SceneFile({MaterialChunk("m", {Chunk(0xA040).child(c.percentage), Chunk(0xA050).child(c.percentage)})})));
        EXPECT_EQ(loader.materialAt(0).shininess, c.expected);
        EXPECT_EQ(loader.materialAt(0).transparency, c.expected);
    }
    EXPECT_TRUE(HasMessage("Loader3ds::ReadPercentage - error, the chunk is not a percentage chunk"));
}

TEST_F(LoaderTest, TextureMapsKeepStrengthUnclampedAndShortNames)
{
    // Strength 150 becomes 1.5 with no clamp, the 25-character file name keeps 19 characters, and
    // the real children set scales, offsets and angle.
    const Chunk texture = MapChunk(0xA200, std::string(25, 'w'),
                                   {Percent16(150), Chunk(0xA354).real(2), Chunk(0xA356).real(3),
                                    Chunk(0xA358).real(0.5f), Chunk(0xA35A).real(-0.5f), Chunk(0xA35C).real(45)});
    const Chunk floatStrength = MapChunk(0xA230, "BUMP.JPG", {PercentFloat(0.5f)});
    ASSERT_TRUE(Load(SceneFile({MaterialChunk("m", {texture, floatStrength, MapChunk(0xA33A, "T2.JPG"),
                                                    MapChunk(0xA210, "OPAC.JPG"), MapChunk(0xA204, "SHINE.JPG")})})));
    const Material& m = loader.materialAt(0);
    EXPECT_EQ(m.textureMap1.strength, 1.5f);
    EXPECT_STREQ(m.textureMap1.fileName, std::string(19, 'w').c_str());
    EXPECT_EQ(m.textureMap1.uScale, 2.0f);
    EXPECT_EQ(m.textureMap1.vScale, 3.0f);
    EXPECT_EQ(m.textureMap1.uOffset, 0.5f);
    EXPECT_EQ(m.textureMap1.vOffset, -0.5f);
    EXPECT_EQ(m.textureMap1.angle, 45.0f);
    EXPECT_EQ(m.bumpMap.strength, 0.0f);
    EXPECT_STREQ(m.bumpMap.fileName, "BUMP.JPG");
    EXPECT_STREQ(m.textureMap2.fileName, "T2.JPG");
    EXPECT_STREQ(m.opacityMap.fileName, "OPAC.JPG");
    EXPECT_STREQ(m.specularMap.fileName, "SHINE.JPG");
    // A map without scale chunks keeps uScale 1.
    EXPECT_EQ(m.specularMap.uScale, 1.0f);
}

TEST_F(LoaderTest, ReflectionMapWithoutFileNameChunkAbandonsItsMaterial)
{
    const Chunk automatic = Chunk(0xA220).child(Percent16(40)).child(Chunk(0xA300).text(""));
    const Chunk named = Chunk(0xA220).child(Percent16(250)).child(Chunk(0xA300).text("SKY.JPG"));
    const Chunk broken = Chunk(0xA220).child(Percent16(40)).child(Chunk(0xA351).word(0));
    // The empty file name makes "auto"'s reflection map take the material's name. The map with no
    // file name chunk drops "broken" with a message, so "named" becomes index 1 with id 1 and its
    // face group finds it there. Its strength 250 gives 2.5, and its file name is expected empty.
    ASSERT_TRUE(
        Load(SceneFile({MaterialChunk("auto", {automatic}), MaterialChunk("broken", {broken}),
                        MaterialChunk("named", {named}), NamedObjectChunk("tri", TriangleWithGroups({"named"}))})));
    ASSERT_EQ(loader.materialCount(), 2u);
    EXPECT_STREQ(loader.materialAt(0).reflectionMap.fileName, "auto");
    EXPECT_EQ(loader.materialAt(0).reflectionMap.strength, static_cast<float>(40 / 100.0));
    const Material& second = loader.materialAt(1);
    EXPECT_EQ(second.name(), "named");
    EXPECT_EQ(second.id, 1);
    EXPECT_STREQ(second.reflectionMap.fileName, "");
    EXPECT_EQ(second.reflectionMap.strength, 2.5f);
    ASSERT_EQ(loader.meshAt(0).materialIndexCount(), 1u);
    EXPECT_EQ(loader.meshAt(0).materialIndexAt(0), 1u);
    EXPECT_TRUE(HasMessage("Loader3ds::ReadMaterial - error, expected chunk not found"));
}

TEST_F(LoaderTest, ShadingTakesOnlyValuesZeroToFour)
{
    const auto shading = [](int16_t value) { return Chunk(0xA100).word(static_cast<uint16_t>(value)); };
    // Values 0 to 4 are kept, and 7 and -1 give 2. Of chunk 0xA085 and a shading chunk, whichever
    // comes later decides, 0xA085 giving 0.
    ASSERT_TRUE(Load(SceneFile({MaterialChunk("wire-then-phong", {Chunk(0xA085), shading(3)}),
                                MaterialChunk("out of range", {shading(7)}), MaterialChunk("negative", {shading(-1)}),
                                MaterialChunk("wire", {shading(1), Chunk(0xA085)})})));
    EXPECT_EQ(loader.materialAt(0).shading, 3);
    EXPECT_EQ(loader.materialAt(1).shading, 2);
    EXPECT_EQ(loader.materialAt(2).shading, 2);
    EXPECT_EQ(loader.materialAt(3).shading, 0);
}

TEST_F(LoaderTest, FaceGroupsFindMaterialsStoredAfterTheObjects)
{
    // Materials stored after the object still resolve: "late" gives index 1 and "dup" the first
    // "dup", index 0. "unknown" and "Late", which differs only in case, add no index. A material
    // without a name chunk has name "" and id 3, and the 35-character name keeps 29 characters.
    ASSERT_TRUE(Load(SceneFile({NamedObjectChunk("tri", TriangleWithGroups({"late", "unknown", "Late", "dup"})),
                                MaterialChunk("dup"), MaterialChunk("late"), MaterialChunk("dup"),
                                Chunk(0xAFFF).child(Chunk(0xA010).child(Chunk(0x0010).reals({1, 1, 1}))),
                                MaterialChunk(std::string(35, 'x'))})));
    ASSERT_EQ(loader.materialCount(), 5u);
    const Mesh& mesh = loader.meshAt(0);
    ASSERT_EQ(mesh.materialIndexCount(), 2u);
    EXPECT_EQ(mesh.materialIndexAt(0), 1u);
    EXPECT_EQ(mesh.materialIndexAt(1), 0u);
    EXPECT_EQ(loader.materialNamed("dup"), &loader.materialAt(0));
    EXPECT_EQ(loader.materialAt(3).name(), "");
    EXPECT_EQ(loader.materialAt(3).id, 3);
    EXPECT_EQ(loader.materialAt(4).name(), std::string(29, 'x'));
}

// A face group names its material with as many characters as the material's
// own name keeps; a longer name is cut alike in both chunks.
TEST_F(LoaderTest, FaceGroupsFindMaterialsOfLongNames)
{
    // Lengths below, at and above the 29 characters kept; "other" comes first so the expected
    // index is 1, not 0.
    for (size_t length : {19, 25, 29, 35}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'm');
        ASSERT_TRUE(Load(SceneFile(
            {MaterialChunk("other"), MaterialChunk(name), NamedObjectChunk("tri", TriangleWithGroups({name}))})));
        const Mesh& mesh = loader.meshAt(0);
        ASSERT_EQ(mesh.materialIndexCount(), 1u);
        EXPECT_EQ(mesh.materialIndexAt(0), 1u);
    }
}
