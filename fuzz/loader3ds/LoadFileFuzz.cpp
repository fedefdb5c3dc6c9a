// Loads arbitrary bytes as a 3DS file and reads back everything the loader
// hands out; fails when the load holds more memory than the loader promises
// for a file of that size.
#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "loader3ds/Loader3ds.h"

namespace {

// Bytes held by this thread's allocations since counting began: the allocator
// calls the hooks on every thread, and only the fuzzing thread loads.
thread_local bool counting = false;
// Both are reset for each input.
thread_local long long heldBytes = 0;
thread_local long long peakHeldBytes = 0;

// Adds the requested size; the peak keeps the highest level. Blocks of 100 and 50, then a release
// of the 100, leave 50 held with a peak of 150.
void CountAllocation(const volatile void*, size_t size)
{
    if (!counting)
        return;
    heldBytes += static_cast<long long>(size);
    peakHeldBytes = std::max(peakHeldBytes, heldBytes);
}

// Runs before the block is released, while its size is still known.
void CountRelease(const volatile void* block)
{
    // The hook gets only the pointer, so the size comes from the allocator. Null releases change
    // nothing.
    if (counting && block)
        heldBytes -= static_cast<long long>(__sanitizer_get_allocated_size(block));
}

// Set during static initialisation; each input checks it with Require, so no input is judged
// without counting.
const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks(CountAllocation, CountRelease) != 0;

// One file, made on first use and rewritten for every input. The descriptor is closed because only
// the path is needed.
const std::string& ScratchFile()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/loader3ds-fuzz-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0)
            std::abort();
        close(fd);
        return std::string(pattern);
    }();
    return path;
}

// Aborting makes the fuzzer keep the input as a failing case.
void Require(bool condition)
{
    if (!condition)
        std::abort();
}

float Touch(const Vec3& v)
{
    return v.x + v.y + v.z;
}

float WalkMesh(const Mesh& mesh, uint32_t materialCount)
{
    float sum = 0.0f;
    // Reads every per-vertex array up to vertexCount, so an array shorter than that count is read
    // past its end.
    for (uint32_t v = 0; v < mesh.vertexCount(); ++v) {
        sum += mesh.vertices()[v].w + Touch(mesh.normals()[v]) + Touch(mesh.binormals()[v]) +
               Touch(mesh.tangents()[v]) + mesh.texCoords()[v].u;
    }
    for (uint32_t t = 0; t < mesh.triangleCount(); ++t) {
        const TriangleIndices& tri = mesh.triangles()[t];
        // Every corner of every triangle must index an existing vertex.
        Require(tri.a < mesh.vertexCount() && tri.b < mesh.vertexCount() && tri.c < mesh.vertexCount());
    }
    for (uint32_t k = 0; k < mesh.materialIndexCount(); ++k)
        Require(mesh.materialIndexAt(k) < materialCount);
    return sum + mesh.localMatrix().rows[3][3] + static_cast<float>(mesh.name().size());
}

float WalkMaterial(const Material& material, uint32_t index)
{
    // A material's id must equal its position in the loader.
    Require(material.id == static_cast<int32_t>(index));
    Require(material.shininess >= 0.0f && material.shininess <= 1.0f);
    Require(material.transparency >= 0.0f && material.transparency <= 1.0f);
    Require(material.shading >= 0 && material.shading <= 4);
    const TextureMap* maps[] = {&material.textureMap1,   &material.textureMap2, &material.opacityMap,
                                &material.reflectionMap, &material.bumpMap,     &material.specularMap};
    float sum = material.ambient.r + material.diffuse.g + material.specular.b;
    for (const TextureMap* map : maps) {
        Require(std::string(map->fileName).size() < 20);
        sum += map->strength + map->uScale + map->angle;
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(ScratchFile().c_str(), "wb");
    if (!file)
        std::abort();
    // An empty input is left as an empty file.
    if (size != 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);

    Require(hooksInstalled);
    // Counting covers only loadFile, starting from zero; the reads that follow are not measured.
    heldBytes = 0;
    peakHeldBytes = 0;
    counting = true;
    Loader3ds loader;
    loader.loadFile(ScratchFile().c_str());
    counting = false;
    // The limit grows with the input: a 1,000-byte file may peak at 1,000 times
    // kHeldBytesPerFileByte plus kHeldBytesFixed.
    const long long allowed =
        static_cast<long long>(Loader3ds::kHeldBytesPerFileByte * size + Loader3ds::kHeldBytesFixed);
    if (peakHeldBytes > allowed) {
        std::fprintf(stderr, "a file of %zu bytes made the load hold %lld bytes, more than %lld\n", size, peakHeldBytes,
                     allowed);
        std::abort();
    }
    // Summing into a volatile keeps the reads from being optimised away.
    volatile float sink = 0.0f;
    for (uint32_t m = 0; m < loader.meshCount(); ++m)
        sink = sink + WalkMesh(loader.meshAt(m), loader.materialCount());
    for (uint32_t i = 0; i < loader.materialCount(); ++i)
        sink = sink + WalkMaterial(loader.materialAt(i), i);
    for (uint32_t i = 0; i < loader.lightCount(); ++i)
        sink = sink + Touch(loader.lightAt(i).position) + loader.lightAt(i).hotspot;
    for (uint32_t i = 0; i < loader.cameraCount(); ++i)
        sink = sink + loader.cameraAt(i).fov + loader.cameraAt(i).farRange;
    // Each mesh must be found again under its own name.
    for (uint32_t m = 0; m < loader.meshCount(); ++m)
        Require(loader.meshNamed(loader.meshAt(m).name()) != nullptr);
    return 0;
}
