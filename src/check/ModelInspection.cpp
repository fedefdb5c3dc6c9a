/*
 * Loads a 3DS file through a loader subclass that keeps the messages the loader reports, and
 * builds the whole report in a string stream that is passed through terminalSafe and written to
 * standard output in one piece. A failed load prints a single reason line and returns 1. Otherwise
 * inspectModel fixes the order of the sections: the counts, any early stop and loader messages,
 * placement advice from the box around all meshes, then meshes, materials, cameras and lights, and
 * texture names. Last come the parameters of a 3ds object that a separate Engine makes from the
 * same path.
 */
#include "check/ModelInspection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

#include "base/Diagnostics.h"
#include "engine/Engine.h"
#include "loader3ds/Loader3ds.h"
#include "reading/CheckText.h"

namespace {

// The loader the model object uses, keeping the messages it would drop.
class InspectingLoader : public Loader3ds {
public:
    // Kept in the order reported; whyNotLoaded falls back to the first one when a failure kind has
    // no phrase of its own.
    std::vector<std::string> messages;

protected:
    void reportError(const char* text) override { messages.push_back(text); }
};

// Axis-aligned bounding box. It starts inverted, low at +infinity and high at -infinity, so the
// first point added sets both corners; until then low.x > high.x, which is what empty() tests.
struct Box {
    Vec3 low{INFINITY, INFINITY, INFINITY};
    Vec3 high{-INFINITY, -INFINITY, -INFINITY};

    bool empty() const { return low.x > high.x; }
    void add(float x, float y, float z)
    {
        low = {std::min(low.x, x), std::min(low.y, y), std::min(low.z, z)};
        high = {std::max(high.x, x), std::max(high.y, y), std::max(high.z, z)};
    }
    // An empty box is skipped, since adding its infinite corners would stretch this box to
    // infinity on every axis.
    void add(const Box& other)
    {
        if (other.empty())
            return;
        add(other.low.x, other.low.y, other.low.z);
        add(other.high.x, other.high.y, other.high.z);
    }
    Vec3 centre() const { return {(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2}; }
    Vec3 size() const { return {high.x - low.x, high.y - low.y, high.z - low.z}; }
};

std::string number(double value)
{
    char text[32];
    // %g keeps six significant digits, so 0.1234567 prints as 0.123457 and 1e7 as 1e+07; -0.0
    // compares equal to 0.0 and so is printed as plain 0.
    std::snprintf(text, sizeof text, "%g", value == 0.0 ? 0.0 : value);  // no "-0"
    return text;
}

std::string vector(const Vec3& v)
{
    return "(" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + ")";
}

std::string colour(const ColorRGB& c)
{
    return number(c.r) + " " + number(c.g) + " " + number(c.b);
}

// Names from the file, each kept on its line.
std::string quoted(const std::string& text)
{
    return "\"" + terminalSafeLine(text) + "\"";
}

std::string mapName(const TextureMap& map)
{
    // The name field is a fixed array that may be full with no terminating zero; strnlen stops at
    // its size, so a full array yields all of its bytes and an empty one yields "".
    return std::string(map.fileName, strnlen(map.fileName, sizeof map.fileName));
}

Box meshBox(const Mesh& mesh)
{
    Box box;
    for (uint32_t i = 0; i < mesh.vertexCount(); ++i) {
        const Vec4& vertex = mesh.vertices()[i];
        box.add(vertex.x, vertex.y, vertex.z);
    }
    return box;
}

std::string extent(const Box& box)
{
    if (box.empty())
        return "no vertices";
    return "x " + number(box.low.x) + " to " + number(box.high.x) + ", y " + number(box.low.y) + " to " +
           number(box.high.y) + ", z " + number(box.low.z) + " to " + number(box.high.z);
}

// The order of choice: the loader's own refusal reason, then a fixed phrase for the failure kinds
// that have one, then the first captured message, and "" when there is none.
std::string whyNotLoaded(const InspectingLoader& loader)
{
    if (!loader.refusalReason().empty())
        return loader.refusalReason();
    switch (loader.lastFailure()) {
    case Loader3ds::Failure::NotA3dsFile:
        return "it is no 3D Studio file: it does not begin with the main chunk 0x4D4D";
    case Loader3ds::Failure::CannotOpen: return "it cannot be opened";
    case Loader3ds::Failure::CannotRead: return "it cannot be read, or it is empty";
    case Loader3ds::Failure::NoEditorChunk:
        return "its main chunk holds no 3D editor chunk (0x3D3D), so there is nothing to draw";
    case Loader3ds::Failure::None:
    case Loader3ds::Failure::OutOfMemory:
    case Loader3ds::Failure::TooManyVertices: break;
    }
    return loader.messages.empty() ? "" : loader.messages.front();
}

void printMeshes(std::ostream& out, const Loader3ds& model)
{
    out << "\nmeshes, keyed as OBJECT.meshes.N.PARAMETER:\n";
    if (model.meshCount() == 0)
        out << "  none\n";
    for (uint32_t m = 0; m < model.meshCount(); ++m) {
        const Mesh& mesh = model.meshAt(m);
        const Box box = meshBox(mesh);
        std::string material = "no material";
        // Only the first material index names the mesh's material. An index at or past the
        // material count is shown as no material, so materialAt is never asked for it.
        if (mesh.materialIndexCount() > 0 && mesh.materialIndexAt(0) < model.materialCount())
            material = "material " + std::to_string(mesh.materialIndexAt(0)) + " " +
                       quoted(model.materialAt(mesh.materialIndexAt(0)).name());
        out << "  meshes." << m << " " << quoted(mesh.name()) << ": "
            << countText(mesh.vertexCount(), "vertex", "vertices") << ", "
            << countText(mesh.triangleCount(), "triangle", "triangles") << ", " << material << "; " << extent(box)
            << "\n";
    }
}

void printMaterials(std::ostream& out, const Loader3ds& model)
{
    out << "\nmaterials, keyed as OBJECT.materials.N.PARAMETER:\n";
    if (model.materialCount() == 0)
        out << "  none\n";
    for (uint32_t n = 0; n < model.materialCount(); ++n) {
        const Material& material = model.materialAt(n);
        const std::string texture = mapName(material.textureMap1);
        out << "  materials." << n << " " << quoted(material.name()) << ": "
            << (texture.empty() ? "no texture map" : "texture map " + quoted(texture)) << "; ambient "
            << colour(material.ambient) << ", diffuse " << colour(material.diffuse) << ", specular "
            << colour(material.specular) << ", shininess " << number(material.shininess) << ", transparency "
            << number(material.transparency) << "\n";
    }
}

void printCamerasAndLights(std::ostream& out, const Loader3ds& model)
{
    out << "\ncameras (not used by the player):" << (model.cameraCount() == 0 ? " none" : "") << "\n";
    for (uint32_t i = 0; i < model.cameraCount(); ++i) {
        const Camera& camera = model.cameraAt(i);
        out << "  " << quoted(camera.name()) << ": at " << vector(camera.position) << " looking at "
            << vector(camera.target) << ", field of view " << number(camera.fov) << " degrees, near "
            << number(camera.nearRange) << ", far " << number(camera.farRange) << "\n";
    }
    out << "lights (not used by the player):" << (model.lightCount() == 0 ? " none" : "") << "\n";
    for (uint32_t i = 0; i < model.lightCount(); ++i) {
        const Light& light = model.lightAt(i);
        out << "  " << quoted(light.name()) << ": at " << vector(light.position) << ", colour " << colour(light.color)
            << "\n";
    }
}

void printTextures(std::ostream& out, const Loader3ds& model)
{
    std::vector<std::string> names;
    for (uint32_t n = 0; n < model.materialCount(); ++n) {
        const std::string name = mapName(model.materialAt(n).textureMap1);
        // Each distinct texture name is listed once, in the order of its first material; empty
        // names are left out.
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    out << "\ntexture names the show declares as resources, exactly so (the files are yours to choose):"
        << (names.empty() ? " none" : "") << "\n";
    for (const std::string& name : names)
        out << "  " << terminalSafeLine(name) << " = image data/" << terminalSafeLine(name) << "\n";
}

Box modelBox(const Loader3ds& model)
{
    Box whole;
    for (uint32_t m = 0; m < model.meshCount(); ++m)
        whole.add(meshBox(model.meshAt(m)));
    return whole;
}

// Where to put the model and the default camera (at pos.z = 1 looking at
// the origin, fovy 60, aspect 4:3) so that all of it is in view.
void printPlacement(std::ostream& out, const Box& whole)
{
    if (whole.empty())
        return;
    const Vec3 size = whole.size();
    // The largest side sets both the snapping threshold and the suggested scale: with a largest
    // side of 10, a centre coordinate under 1e-5 in magnitude prints as 0, and scale prints as
    // 0.1.
    const double largest = std::max({size.x, size.y, size.z});
    // A centre a float's rounding away from 0 is 0.
    const auto snapped = [&](float value) { return std::fabs(value) < largest * 1e-6 ? 0.0f : value; };
    const Vec3 centre{snapped(whole.centre().x), snapped(whole.centre().y), snapped(whole.centre().z)};
    const double halfFov = 1.0 / std::sqrt(3.0);  // tan 30 degrees
    // The camera has to fit the model's front face: the distance is half the depth plus the
    // distance at which the larger of half the height / tan 30 and half the width / (tan 30 x 4/3)
    // fills the view. For a 2 x 2 x 2 box that is 1 + max(1.732, 1.299) = 2.73205.
    const double distance = size.z / 2 + std::max(size.y / 2 / halfFov, size.x / 2 / (halfFov * 4.0 / 3.0));
    out << "the whole model: " << extent(whole) << "; size " << number(size.x) << " x " << number(size.y) << " x "
        << number(size.z) << "; centre " << vector(centre) << "\n";
    out << "placing it: pos.x = " << number(-centre.x) << ", pos.y = " << number(-centre.y)
        << " and pos.z = " << number(-centre.z) << " centre it at the origin";
    // When every vertex is the same point, the largest side is 0; the scale and camera advice are
    // left out rather than dividing by zero.
    if (largest > 0)
        out << "; scale = " << number(1.0 / largest) << " makes its largest side 1; centred and unscaled, a camera at "
            << "cam.pos.z = " << number(distance) << " (fovy 60, aspect 4:3) sees all of it";
    out << "\n";
}

// The names the engine's 3ds object gives the model's parameters.
void printParameters(std::ostream& out, const std::string& file)
{
    // Textures are not looked for here: what the engine says of them is dropped.
    std::optional<ScopedDiagnosticSink> silent(std::in_place, [](const Diagnostic&) {});
    // A fresh Engine serves only to name the parameters: it creates an object "model" of type 3ds
    // with the file path as its one argument, and the table is read back by that name.
    Engine engine;
    const char* const arguments[] = {file.c_str()};
    engine.createObject("model", "3ds", 1, arguments);
    const ParameterTable table = engine.parameterTableOf("model");
    // The sink is held in an optional so that reset ends it here, once the table has been taken,
    // and not at the end of the function.
    silent.reset();
    out << "\nparameters of a 3ds object of this model, by index (OBJECT.NAME in the script):\n";
    // The index printed is the entry's position in the table, the same index the text heading
    // calls "by index".
    for (int i = 0; i < table.entryCount; ++i)
        out << "  " << i << " " << table.names[i] << " = " << number(table.values[i]) << "\n";
}

}  // namespace

int inspectModel(const InspectOptions& options)
{
    const std::string& file = options.model;
    InspectingLoader model;
    std::ostringstream out;
    // Only the loader's return value decides success; a file that stops early but still returns
    // true counts as loaded.
    const bool loaded = model.loadFile(file.c_str());
    out << terminalSafeLine(file) << ": ";
    if (!loaded) {
        out << "not loaded: " << whyNotLoaded(model) << "\n";
        // On failure only the file name and the reason are printed, and the rest of the report is
        // skipped.
        std::cout << terminalSafe(out.str()) << std::flush;
        return 1;
    }
    out << "3D Studio model, " << countText(model.meshCount(), "mesh", "meshes") << ", "
        << countText(model.materialCount(), "material", "materials") << ", "
        << countText(model.cameraCount(), "camera", "cameras") << ", "
        << countText(model.lightCount(), "light", "lights") << "\n";
    // A damaged file is still inspected: where reading stopped is printed, the sections below list
    // what was read, and the exit status stays 0.
    if (model.earlyStop().early)
        out << "damaged: reading stopped early: " << earlyStopText(model.earlyStop()) << "\n";
    for (const std::string& message : model.messages)
        out << "the loader says: " << message << "\n";
    printPlacement(out, modelBox(model));
    printMeshes(out, model);
    printMaterials(out, model);
    printCamerasAndLights(out, model);
    printTextures(out, model);
    // Runs last because it uses its own Engine and only the path, not the loader above.
    printParameters(out, file);
    std::cout << terminalSafe(out.str()) << std::flush;
    return 0;
}
