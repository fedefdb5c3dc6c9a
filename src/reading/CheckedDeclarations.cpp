/*
 * Passes each declaration from the Resources and Objects blocks on to the engine and records what
 * came of it. Each engine call runs inside a report group, so the engine's own warnings land under
 * that declaration line, and the group is closed with notes: suggested files, failed declarations
 * a line depends on, or the closest declared name. The resources and objects maps remember every
 * first declaration, its place and its problem index. Later uses read these maps through
 * resourceNotes, unreadResources and failedDeclarationNote, and noteUse adds a "used here" note to
 * the declaration's warning. Texture memory is measured around each call to catch large textures,
 * and each file the engine reads is recorded once.
 */
#include "reading/CheckingHost.h"

#include <cstring>

#include "CheckWords.h"
#include "NameSuggestions.h"
#include "base/Files.h"
#include "loader3ds/Loader3ds.h"
#include "reading/CheckText.h"
#include "resources/ResourceStore.h"

// What the checker's host records and explains of the declarations of the
// Resources and Objects blocks.

namespace {

// n & (n - 1) clears the lowest set bit, so it is zero only for a single bit: 8 & 7 is 0, 12 & 11
// is 8. The n > 0 test rules out 0 and negatives.
bool isPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

}  // namespace

// ---- Resources

bool CheckingHost::addImage(const std::string& name, const std::string& file, int filter, int wrap)
{
    // Only files noted after this count belong to this line; noteFilesSince starts from it.
    const size_t noted = engine.filesNoted().size();
    // Taken before the engine call so that checkTextureSize measures only what this picture added.
    const uint64_t bytesBefore = engine.textureBytes();
    checkReport.beginGroup(Level::Warning);
    const bool added = engine.addImage(name, file, filter, wrap);
    // The group's index becomes the declaration's problem, so later uses of a picture that failed
    // to load can be noted on this warning.
    declareResource(name, checkReport.endGroup(added ? std::vector<DiagnosticNote>() : missingFileNotes(file)));
    noteFilesSince(noted);
    checkTextureSize("picture " + name, bytesBefore);
    return added;
}

bool CheckingHost::addReference(const std::string& name, const std::string& target)
{
    checkReport.beginGroup(Level::Warning);
    const bool added = engine.addReference(name, target);
    // If the target is missing only because its own line could not be read, or the Resources block
    // was not found, the warnings are reported as a consequence of those errors, and the
    // declaration keeps -1, so noteUse adds nothing to it.
    const std::vector<int> causes = unreadResources({target});
    if (causes.empty()) {
        declareResource(name, checkReport.endGroup(resourceNotes({target})));
    } else {
        checkReport.endGroupAsUseOf(causes);
        declareResource(name, -1);
    }
    return added;
}

bool CheckingHost::addBuffer(const std::string& name, int width, int height, int filter, int wrap)
{
    const uint64_t bytesBefore = engine.textureBytes();
    checkReport.beginGroup(Level::Warning);
    const bool added = engine.addBuffer(name, width, height, filter, wrap);
    // The index is taken before the size checks, so uses are later noted on the engine's warnings
    // and not on the size warnings.
    const int problem = checkReport.endGroup();
    // For 300 x 200 the larger side is 300, so the side is the power of two at or above it, and
    // the note is attached because neither side equals that.
    const int textureSide = nextPowerOfTwo(std::max(width, height));
    std::vector<DiagnosticNote> sizeNotes;
    if (width != textureSide || height != textureSide)
        sizeNotes.emplace_back(
            "a buffer's texture is square, its side the power of two at or above the buffer's "
            "larger side");
    checkTextureSize("buffer " + name, bytesBefore, sizeNotes);
    const VideoSettings window = engine.getVideoSettings();
    // A buffer the size of the window is never warned about for its sides. Any other buffer with a
    // side such as 640 gets the warning.
    const bool windowSized = width == window.width && height == window.height;
    if (!windowSized && (!isPowerOfTwo(width) || !isPowerOfTwo(height))) {
        const std::string side = std::to_string(nextPowerOfTwo(std::max(width, height)));
        const std::string size = std::to_string(width) + " x " + std::to_string(height);
        checkReport.add(Level::Warning, at("buffer " + name + " is " + size +
                                           ", not a power of two a side: it fills "
                                           "only part of its " +
                                           side + " x " + side + " texture"));
    }
    declareResource(name, problem);
    return added;
}

// A texture that takes more memory than a show can count on.
void CheckingHost::checkTextureSize(const std::string& what, uint64_t bytesBefore, std::vector<DiagnosticNote> notes)
{
    // The growth caused by the current call alone. A texture exactly at largeTextureBytes passes.
    const uint64_t bytes = engine.textureBytes() - bytesBefore;
    if (bytes <= largeTextureBytes)
        return;
    Diagnostic large = at(what + " takes " + memoryText(bytes) + " of texture memory, more than " +
                          memoryText(largeTextureBytes) + " for one texture");
    // The caller's notes, such as the buffer's square-texture note, are shown only when the
    // warning is raised.
    large.notes = std::move(notes);
    checkReport.add(Level::Warning, large);
}

// The files the engine noted while serving the current line.
void CheckingHost::noteFilesSince(size_t noted)
{
    const std::vector<std::string>& all = engine.filesNoted();
    // Every file is placed at the line being read, since the engine noted them while serving it.
    for (size_t n = noted; n < all.size(); ++n)
        noteFile(all[n], at(""));
}

// A copy of the show folder, or its web page, has only what lies inside it.
void CheckingHost::noteFile(const std::string& file, const Diagnostic& place)
{
    // A file read again is skipped, so it is listed and warned about only at its first place.
    if (!fileNames.insert(file).second)
        return;
    // files keeps the order in which files were first read.
    files.push_back(NamedFile{file, place});
    if (!liesInWorkingFolder(file))
        checkReport.add(Level::Warning,
                        withMessage(place, file + " is read from outside the show folder: a copy of the show, or "
                                                  "its web page, will not have it"));
}

void CheckingHost::declareResource(const std::string& name, int problem)
{
    // A second declaration of a name is only warned about. The first stays in the map and the
    // second never reaches the suggestions.
    const auto first = resources.find(name);
    if (first != resources.end()) {
        Diagnostic twice = at(quoted(name) + " is declared already: every use finds the first declaration");
        twice.notes.push_back(noteAt("the first declaration", first->second.place));
        checkReport.add(Level::Warning, twice);
        return;
    }
    // made asks the engine rather than trusting a return value, so a failed load is still
    // recorded, with its problem index.
    const Declaration declaration{at(""), problem, engine.hasResource(name)};
    resources.emplace(name, declaration);
    // Only names that were made are suggested, so closest never proposes a resource that failed to
    // load.
    if (declaration.made)
        suggestions->resources.add(name, declaration.place.line);
}

// For each name that finds no resource: the declaration that failed to load
// it, or the declared name it probably meant.
std::vector<DiagnosticNote> CheckingHost::resourceNotes(const std::vector<std::string>& names)
{
    std::vector<DiagnosticNote> notes;
    for (const std::string& name : names) {
        // Empty names and names the engine has need no note.
        if (name.empty() || engine.hasResource(name))
            continue;
        // A failed declaration explains the name better than a spelling guess, so the guess is
        // skipped.
        if (const std::optional<DiagnosticNote> failed = failedDeclarationNote(name)) {
            notes.push_back(*failed);
            continue;
        }
        const std::string close = suggestions->resources.closest(name, parser.lineBeingRead());
        if (!close.empty())
            notes.push_back(DiagnosticNote{quoted(name) + " is not declared; did you mean " + quoted(close) + "?"});
    }
    return notes;
}

// Returns the earlier errors that explain every missing name. If any missing name has no such
// error, the result is empty, and callers treat the line as a problem of its own.
std::vector<int> CheckingHost::unreadResources(const std::vector<std::string>& names)
{
    std::vector<int> causes;
    for (const std::string& name : names) {
        if (name.empty() || engine.hasResource(name))
            continue;
        const auto unread = unreadResourceLines.find(name);
        const auto missing = missingBlocks.find("Resources");
        int cause = -1;
        // Only names never declared qualify; a declared but unmade name is left to
        // failedDeclarationNote. The parse error of the name's own line is preferred over the
        // missing Resources block.
        if (resources.count(name) == 0 && unread != unreadResourceLines.end())
            cause = checkReport.errorAt(unread->second);
        else if (resources.count(name) == 0 && missing != missingBlocks.end())
            cause = missing->second;
        if (cause < 0)
            return {};
        causes.push_back(cause);
    }
    return causes;
}

// A resource declared but not made: its declaration, which in turn notes this use.
std::optional<DiagnosticNote> CheckingHost::failedDeclarationNote(const std::string& name)
{
    const auto declared = resources.find(name);
    if (declared == resources.end() || declared->second.made)
        return std::nullopt;
    // This also adds a "used here" note to the declaration's warning, which is a side effect of
    // building the note.
    noteUse(declared->second);
    return noteAt(quoted(name) + " is declared here, but could not be loaded", declared->second.place);
}

// The declaration's warning lists the lines that use what it could not make.
void CheckingHost::noteUse(const Declaration& declaration)
{
    // A negative problem means there is no report entry to add the note to.
    if (declaration.problem >= 0)
        checkReport.addNote(declaration.problem, noteAt("used here", at("")));
}

// ---- Objects

void CheckingHost::createObject(const std::string& name, const std::string& kind, int argc, const char* const* argv)
{
    // String copies of the arguments, for the resource-name checks made on layers.
    const std::vector<std::string> arguments(argv, argv + argc);
    ObjectFacts facts;
    facts.kind = kind;
    std::vector<ModelTexture> textures;
    // A 3ds object with one argument is read here with the model loader first, which fills the
    // mesh, material and damage facts and lists the texture names before the engine makes the
    // object.
    if (kind == "3ds" && argc == 1) {
        facts.modelFile = arguments[0];
        textures = modelTextures(facts.modelFile, facts);
    }
    const int madeBefore = engine.objectCount();
    const size_t noted = engine.filesNoted().size();
    checkReport.beginGroup(Level::Warning);
    engine.createObject(name, kind, argc, argv);
    // Success is judged by the engine's object count growing.
    facts.made = engine.objectCount() > madeBefore;
    std::vector<DiagnosticNote> notes;
    // A layer's arguments are resource names; other kinds get no resource checks.
    const std::vector<int> causes = kind == "layer" ? unreadResources(arguments) : std::vector<int>();
    if (kind == "layer")
        notes = resourceNotes(arguments);
    // For a model that was not made, the notes become file suggestions for its model file.
    if (!facts.modelFile.empty() && !facts.made)
        notes = missingFileNotes(facts.modelFile);
    for (const ModelTexture& texture : textures) {
        if (engine.hasResource(texture.name))
            continue;
        const std::optional<DiagnosticNote> failed = failedDeclarationNote(texture.name);
        // With no failed declaration, the note advises what to declare. Otherwise it names the
        // texture and is followed by the declaration's note.
        notes.push_back(modelTextureNote(texture, !failed));
        if (failed)
            notes.push_back(*failed);
    }
    if (causes.empty())
        facts.problem = checkReport.endGroup(notes);
    else
        checkReport.endGroupAsUseOf(causes);
    facts.place = at("");
    noteFilesSince(noted);
    if (!facts.damage.empty())
        checkReport.add(Level::Warning,
                        at(facts.modelFile + " is damaged: " + facts.damage +
                           "; only what was read before is drawn (vorn --inspect " + facts.modelFile + " shows it)"));
    // The first declaration is recorded in order. A first one that was not made is replaced,
    // because the engine holds only this one. A made first one wins, and this one is warned about
    // and dropped, so it is not added to the suggestions.
    const auto first = objects.find(name);
    if (first == objects.end()) {
        objects.emplace(name, facts);
        objectOrder.push_back(name);
    } else if (!first->second.made) {
        first->second = facts;  // the engine has only this one
    } else {
        Diagnostic twice = at("an object named " + quoted(name) +
                              " is declared already: commands reach that one, and this one is never drawn");
        twice.notes.push_back(noteAt("the first declaration", first->second.place));
        checkReport.add(Level::Warning, twice);
        return;
    }
    if (facts.made)
        suggestions->objects.add(name, facts.place.line);
}

// The texture names the model's materials look up, read with the loader the
// model object uses; none when it cannot be read.
std::vector<CheckingHost::ModelTexture> CheckingHost::modelTextures(const std::string& file, ObjectFacts& facts) const
{
    Loader3ds model;
    // A file the loader cannot read leaves facts unchanged and yields no textures.
    if (!model.loadFile(file.c_str()))
        return {};
    facts.meshes = model.meshCount();
    facts.materials = model.materialCount();
    if (model.earlyStop().early)
        facts.damage = earlyStopText(model.earlyStop());
    std::vector<ModelTexture> textures;
    // There is one entry per material, including those whose map name is empty.
    for (uint32_t n = 0; n < model.materialCount(); ++n) {
        const Material& material = model.materialAt(n);
        const TextureMap& map = material.textureMap1;
        // fileName is a fixed array. strnlen stops at its end, so a name filling the array without
        // a terminator is still read within bounds.
        textures.push_back(ModelTexture{std::string(map.fileName, strnlen(map.fileName, sizeof map.fileName)),
                                        "material " + std::to_string(n) + " (" + material.name() + ") of " + file});
    }
    return textures;
}

// `advise`: say what to declare; otherwise a note on the declaration follows.
DiagnosticNote CheckingHost::modelTextureNote(const ModelTexture& texture, bool advise) const
{
    // An empty map name is reported as a material drawn without a picture, never as a missing
    // resource.
    if (texture.name.empty())
        return DiagnosticNote{texture.about + " has no texture map: it is drawn without a picture"};
    const std::string found = texture.about + " has the texture map " + quoted(texture.name);
    if (!advise)
        return DiagnosticNote{found};
    const std::string close = suggestions->resources.closest(texture.name, parser.lineBeingRead());
    return DiagnosticNote{found + (close.empty() ? "; declare a resource of exactly that name"
                                                 : "; did you mean " + quoted(close) + "?")};
}
