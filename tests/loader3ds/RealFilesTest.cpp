/*
 * Loads every packaged model and checks that each mesh is consistent: every triangle index lies
 * below its mesh's vertex count and every material index below the loader's material count. Skips
 * when no models are found.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "loader3ds/Loader3ds.h"
#include "support/PackagedModels.h"

// Models of a packaged game (support/PackagedModels.h).
TEST(RealFilesTest, GameModelsLoadWithConsistentMeshes)
{
    const std::vector<std::string> models = packagedModels();
    if (models.empty())
        GTEST_SKIP() << "gl-117-data is not installed";
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        Loader3ds loader;
        ASSERT_TRUE(loader.loadFile(model.c_str()));
        EXPECT_GT(loader.meshCount(), 0u);
        for (uint32_t m = 0; m < loader.meshCount(); ++m) {
            const Mesh& mesh = loader.meshAt(m);
            for (uint32_t t = 0; t < mesh.triangleCount(); ++t) {
                const TriangleIndices& tri = mesh.triangles()[t];
                // std::max over the three corners checks them in one assertion, which stops at the
                // first bad triangle.
                ASSERT_LT(std::max({tri.a, tri.b, tri.c}), mesh.vertexCount());
            }
            for (uint32_t k = 0; k < mesh.materialIndexCount(); ++k)
                EXPECT_LT(mesh.materialIndexAt(k), loader.materialCount());
        }
    }
}
