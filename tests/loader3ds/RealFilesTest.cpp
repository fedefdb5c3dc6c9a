#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "loader3ds/Loader3ds.h"

namespace fs = std::filesystem;

// Models of the GL-117 game (Debian package gl-117-data, GPL-2), written by
// exporters nobody here controls.
TEST(RealFilesTest, GameModelsLoadWithConsistentMeshes)
{
    const fs::path folder = "/usr/share/games/gl-117/models";
    if (!fs::is_directory(folder))
        GTEST_SKIP() << "gl-117-data is not installed";
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".3ds")
            continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        Loader3ds loader;
        ASSERT_TRUE(loader.LoadFile(entry.path().c_str()));
        EXPECT_GT(loader.MeshCount(), 0u);
        for (uint32_t m = 0; m < loader.MeshCount(); ++m) {
            const Mesh& mesh = loader.MeshAt(m);
            for (uint32_t t = 0; t < mesh.TriangleCount(); ++t) {
                const TriangleIndices& tri = mesh.Triangles()[t];
                ASSERT_LT(std::max({tri.a, tri.b, tri.c}), mesh.VertexCount());
            }
            for (uint32_t k = 0; k < mesh.MaterialIndexCount(); ++k)
                EXPECT_LT(mesh.MaterialIndexAt(k), loader.MaterialCount());
        }
    }
    EXPECT_GT(files, 0);
}
