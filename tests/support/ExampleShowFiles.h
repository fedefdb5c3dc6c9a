/*
 * Supplies the files of a small example show, keyed by relative path, built once per process: a
 * sound from writeTestTone, PNG pictures made with testimages and read back as bytes, and a 3DS
 * model of two textured triangles built with the chunk writer.
 */
#pragma once
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/ChunkWriter.h"
#include "support/SoundCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

// The files of the small show the guide's examples and the checker's
// fixtures play: relative path to contents. Made once; needs sox.

inline std::string readWholeFile(const std::string& path)
{
    // Binary mode keeps the bytes as they are; a file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A model of two meshes, each with a material of its own whose texture map
// is stored as hull.png and glass.png.
inline std::string shipModel()
{
    // Same layout as MaterialWithMap with a map: the name chunk, then the map chunk holding the
    // texture's file name.
    auto material = [](const std::string& name, const std::string& map) {
        return Chunk(0xAFFF).child(MaterialNameChunk(name)).child(Chunk(0xA200).child(Chunk(0xA300).text(map)));
    };
    // One triangle from x to x + 1, so body at -1 and canopy at 0 lie side by side, touching only
    // at the origin.
    auto mesh = [](const std::string& name, const std::string& materialName, float x) {
        Chunk faces = FaceList({{0, 1, 2}});
        // The single face (face 0) takes the material and smoothing group 1.
        faces.child(FaceMaterial(materialName, 1)).child(SmoothingList({1}));
        const Chunk triangle = Chunk(0x4100)
                                   .child(VertexList({{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}}))
                                   .child(TexCoordList({{0, 0}, {1, 0}, {0, 1}}))
                                   .child(faces);
        return NamedObjectChunk(name, triangle);
    };
    return SceneFile({material("HULL", "hull.png"), material("GLASS", "glass.png"), mesh("body", "HULL", -1),
                      mesh("canopy", "GLASS", 0)});
}

inline std::string pngBytes(const testimages::Picture& picture)
{
    // writePng only writes to a path, so the picture goes through a file that is read back while
    // scratch still exists.
    TempDir scratch;
    const std::string file = scratch.path() + "/picture.png";
    testimages::writePng(file, picture);
    return readWholeFile(file);
}

inline const std::map<std::string, std::string>& exampleShowFiles()
{
    // Built on the first call only; EXPECT_TRUE marks just the test that makes that call, and the
    // map is kept even if the tone could not be written.
    static const std::map<std::string, std::string> files = [] {
        TempDir scratch;
        const std::string tone = scratch.path() + "/music.ogg";
        const bool toneWritten = writeTestTone(tone);
        EXPECT_TRUE(toneWritten) << "the examples need data/music.ogg";
        return std::map<std::string, std::string>{
            {"data/music.ogg", readWholeFile(tone)},
            {"data/logo.png", pngBytes(testimages::quadrantPicture(64, 64))},
            {"data/sky.png", pngBytes(testimages::solidPicture(256, 128, {40, 80, 200, 255}))},
            {"data/hull.png", pngBytes(testimages::solidPicture(16, 16, {200, 200, 200, 255}))},
            {"data/glass.png", pngBytes(testimages::solidPicture(16, 16, {100, 200, 255, 128}))},
            {"data/ship.3ds", shipModel()},
        };
    }();
    return files;
}
