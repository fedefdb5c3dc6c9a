/*
 * Loads scenes of named camera and light objects, alongside meshes, and checks the fields
 * Loader3ds takes from their chunks, the defaults it uses where a sub-chunk is absent, and how
 * lookups by name resolve. Cameras and lights are counted apart from meshes, so a scene of only
 * these has no mesh.
 */
#include <gtest/gtest.h>

#include "LoaderFixture.h"
#include "support/ChunkWriter.h"

namespace {

// The eight floats are position, target, bank and lens, in that order, as the checks below read
// them.
Chunk CameraChunk(float lens, std::vector<Chunk> children = {})
{
    Chunk camera(0x4700);
    camera.reals({1, 2, 3, 4, 5, 6, 15, lens});
    for (const Chunk& c : children)
        camera.child(c);
    return camera;
}

Chunk EmptyMesh()
{
    return Chunk(0x4100).child(VertexList({{0, 0, 0}}));
}

}  // namespace

TEST_F(LoaderTest, CamerasTakePositionTargetLensAndRanges)
{
    ASSERT_TRUE(Load(SceneFile({NamedObjectChunk("wide", CameraChunk(50)),
                                NamedObjectChunk("ranged", CameraChunk(24, {Chunk(0x4720).reals({1, 500})})),
                                NamedObjectChunk("zero lens", CameraChunk(0))})));
    ASSERT_EQ(loader.cameraCount(), 3u);
    EXPECT_EQ(loader.meshCount(), 0u);
    const Camera& wide = loader.cameraAt(0);
    EXPECT_EQ(wide.name(), "wide");
    EXPECT_EQ(wide.position.z, 3.0f);
    EXPECT_EQ(wide.target.x, 4.0f);
    EXPECT_EQ(wide.bank, 15.0f);
    EXPECT_EQ(wide.fov, 48.0f);
    // Near 10 and far 10000 are what a camera gets with no 0x4720 chunk; the ranged camera's chunk
    // replaces both.
    EXPECT_EQ(wide.nearRange, 10.0f);
    EXPECT_EQ(wide.farRange, 10000.0f);
    EXPECT_EQ(loader.cameraAt(1).fov, 100.0f);
    EXPECT_EQ(loader.cameraAt(1).nearRange, 1.0f);
    EXPECT_EQ(loader.cameraAt(1).farRange, 500.0f);
    EXPECT_EQ(loader.cameraAt(2).fov, 80.0f);
}

TEST_F(LoaderTest, LightsTakeColourSpotAndRanges)
{
    const Chunk plain = Chunk(0x4600).reals({1, 2, 3});
    // Colour as three bytes, with 255 read as 1.0; 0x4610 adds a target followed by hotspot and
    // falloff; 0x4659 and 0x465A set the inner and outer ranges.
    const Chunk spot = Chunk(0x4600)
                           .reals({0, 0, 0})
                           .child(Chunk(0x0011).byte(255).byte(0).byte(255))
                           .child(Chunk(0x4610).reals({7, 8, 9, 30, 45}))
                           .child(Chunk(0x4659).real(5))
                           .child(Chunk(0x465A).real(50));
    ASSERT_TRUE(Load(SceneFile({NamedObjectChunk("plain", plain), NamedObjectChunk("spot", spot)})));
    ASSERT_EQ(loader.lightCount(), 2u);
    EXPECT_EQ(loader.meshCount(), 0u);
    const Light& p = loader.lightAt(0);
    EXPECT_EQ(p.position.y, 2.0f);
    // A light without these sub-chunks is black, with ranges 100 and 1000 and no hotspot.
    EXPECT_EQ(p.color.r + p.color.g + p.color.b, 0.0f);
    EXPECT_EQ(p.innerRange, 100.0f);
    EXPECT_EQ(p.outerRange, 1000.0f);
    EXPECT_EQ(p.hotspot, 0.0f);
    const Light* s = loader.lightNamed("spot");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->color.r, 1.0f);
    EXPECT_EQ(s->color.b, 1.0f);
    EXPECT_EQ(s->target.z, 9.0f);
    EXPECT_EQ(s->hotspot, 30.0f);
    EXPECT_EQ(s->falloff, 45.0f);
    EXPECT_EQ(s->innerRange, 5.0f);
    EXPECT_EQ(s->outerRange, 50.0f);
}

TEST_F(LoaderTest, LookupsFindTheFirstExactName)
{
    // Both meshes named Box are kept; a lookup returns the first and matches case and the whole
    // name, not a prefix.
    ASSERT_TRUE(Load(SceneFile({NamedObjectChunk("Box", EmptyMesh()), NamedObjectChunk("Box", EmptyMesh()),
                                NamedObjectChunk("lamp", Chunk(0x4600).reals({0, 0, 0}))})));
    ASSERT_EQ(loader.meshCount(), 2u);
    EXPECT_EQ(loader.meshNamed("Box"), &loader.meshAt(0));
    EXPECT_EQ(loader.meshNamed("box"), nullptr);
    EXPECT_EQ(loader.meshNamed("Bo"), nullptr);
    EXPECT_EQ(loader.lightNamed("lamp"), &loader.lightAt(0));
    EXPECT_EQ(loader.lightNamed("Box"), nullptr);
    EXPECT_EQ(loader.materialNamed(""), nullptr);
}
