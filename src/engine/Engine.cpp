#include "engine/Engine.h"

#include <SDL.h>

#include <algorithm>
#include <unordered_set>

#include "EngineObjectHost.h"
#include "base/Diagnostics.h"
#include "base/Files.h"
#include "script/ScriptText.h"

namespace {

const int kWindowWidth = 800;
const int kWindowHeight = 600;
const int kBitsPerPixel = 24;
const int kBufferComponents = 4;

uint32_t sdlTicks()
{
    return SDL_GetTicks();
}

void reportUndeclaredObject(const std::string& object)
{
    report("Undeclared object: " + object);
}

// Tracks refuse an entry that goes back in time; the engine says so, once
// for every refused key, with a note naming what was keyed and when. A
// refused entry leaves its track as it was, so lastTime is the latest key.
void reportOutOfOrder(const std::string& keyed, uint32_t lastTime, uint32_t time, int refusedKeys = 1)
{
    Diagnostic diagnostic;
    diagnostic.message = "Script is not in time order";
    diagnostic.notes.push_back(DiagnosticNote{keyed + " at " + std::to_string(lastTime) +
                                              " ms already; this one is at " + std::to_string(time) + " ms"});
    for (int i = 0; i < refusedKeys; ++i)
        report(diagnostic);
}

}  // namespace

Engine::Engine() : resources([](const std::string& line) { report(line); }), ticks(&sdlTicks)
{
    objectHost.reset(new EngineObjectHost(*this));
    parser.reset(new ScriptParser(*this));
    registry.setHost(*objectHost);
}

Engine::~Engine()
{
    objectHost.reset();
    parser.reset();
}

void Engine::setHeaderField(int code, const std::string& text)
{
    switch (code) {
    case HeaderTitle: title = text; break;
    case HeaderMusic: musicFileName = text; break;
    case HeaderFullscreen: fullscreen = true; break;
    case HeaderTracks: trackCount = readInt(text); break;
    default: break;
    }
}

bool Engine::addImage(const std::string& name, const std::string& file, int filter, int wrap)
{
    noteFileRead(file);
    // A FIFO would block the decoder for ever; anything but a file fails as a missing one does.
    if (existsButIsNotRegularFile(file)) {
        report("Unable to load an image: " + file + ": not a regular file");
        return false;
    }
    return resources.addImage(name, file, filter, wrap);
}

bool Engine::addReference(const std::string& name, const std::string& target)
{
    return resources.addReference(name, target);
}

bool Engine::addBuffer(const std::string& name, int width, int height, int filter, int wrap)
{
    return resources.addBuffer(name, width, height, kBufferComponents, filter, wrap);
}

void Engine::createObject(const std::string& name, const std::string& kind, int argc, const char* const* argv)
{
    if (registry.create(name, kind, argc, argv))
        addObjectTracks();
}

void Engine::addObject(const std::string& name, const std::string& kind, std::unique_ptr<SceneObject> object, int argc,
                       const char* const* argv)
{
    if (registry.add(name, kind, std::move(object), argc, argv))
        addObjectTracks();
}

// Tracks for the object the registry has just accepted: its parameters keyed
// with their defaults from time 0. It is off in every track until enabled.
void Engine::addObjectTracks()
{
    const ParameterTable table = registry.parameterTableAt(registry.count() - 1);
    std::vector<KeyframeTrack> tracks(table.entryCount > 0 ? table.entryCount : 0);
    for (size_t i = 0; i < tracks.size(); ++i)
        tracks[i].addKey(0, table.values[i]);
    parameterTracks.push_back(std::move(tracks));
    objectOn.push_back(0);
}

// The track of the object's parameter, or null after the diagnostic.
KeyframeTrack* Engine::findParameterTrack(const std::string& object, const std::string& parameter)
{
    const ParameterTable table = registry.parameterTable(object);
    if (table.reserved < 0) {
        reportUndeclaredObject(object);
        return nullptr;
    }
    std::vector<KeyframeTrack>& tracks = parameterTracks[table.reserved];
    // The table is asked afresh; an object must keep it unchanged, but its
    // track list is never indexed past what was keyed at creation.
    const int usable = std::min<int>(table.entryCount, static_cast<int>(tracks.size()));
    for (int i = 0; i < usable; ++i)
        if (parameter == table.names[i])
            return &tracks[i];
    report("Undeclared parameter '" + parameter + "' for object " + object);
    return nullptr;
}

bool Engine::setParameter(const std::string& object, const std::string& parameter, uint32_t time, float value)
{
    KeyframeTrack* track = findParameterTrack(object, parameter);
    if (!track)
        return false;
    if (track->addKey(time, value))
        return true;
    reportOutOfOrder(object + "." + parameter + " has a key", track->lastTime(), time);
    return false;
}

bool Engine::rampParameter(const std::string& object, const std::string& parameter, uint32_t time, float value,
                           uint32_t endTime, float endValue)
{
    return curveParameter(object, parameter, time, value, endTime, endValue, RampCurve());
}

bool Engine::curveParameter(const std::string& object, const std::string& parameter, uint32_t time, float value,
                            uint32_t endTime, float endValue, const RampCurve& curve)
{
    KeyframeTrack* track = findParameterTrack(object, parameter);
    if (!track)
        return false;
    if (track->addCurve(time, value, endTime, endValue, curve))
        return true;
    // A refused ramp is reported for its start key and again for the ramp.
    reportOutOfOrder(object + "." + parameter + " has a key", track->lastTime(), time, 2);
    return false;
}

// After createTracks the containers hold exactly trackCount tracks (none when
// it is 0 or negative); before it, none.
bool Engine::trackInBounds(int track) const
{
    if (track >= 0 && track < static_cast<int>(switchTracks.size()))
        return true;
    report("track id out of bounds");
    return false;
}

bool Engine::setEnabled(const std::string& object, uint32_t time, bool on, int track)
{
    if (!trackInBounds(track))
        return false;
    const int index = registry.indexOf(object);
    if (index < 0) {
        reportUndeclaredObject(object);
        return false;
    }
    SwitchTrack& events = switchTrackOf(index, track);
    if (events.addEvent(time, on ? 1 : 0))
        return true;
    reportOutOfOrder(object + " is switched in track " + std::to_string(track), events.lastTime(), time);
    return false;
}

// The object's switch track in that track, made (off from the start) when
// the object is first switched there.
SwitchTrack& Engine::switchTrackOf(int object, int track)
{
    std::vector<ObjectSwitch>& switches = switchTracks[static_cast<size_t>(track)];
    const auto before = [](const ObjectSwitch& entry, int index) { return entry.object < index; };
    auto found = std::lower_bound(switches.begin(), switches.end(), object, before);
    if (found == switches.end() || found->object != object)
        found = switches.insert(found, ObjectSwitch{object, SwitchTrack()});
    return found->events;
}

bool Engine::setTrackTarget(uint32_t time, int track, int width, int height)
{
    if (!trackInBounds(track))
        return false;
    // Both tracks always receive their keys together, so both succeed or
    // both fail, and a refusal is reported for each.
    const bool widthKeyed = targetWidth[track].addKey(time, static_cast<float>(width));
    const bool heightKeyed = targetHeight[track].addKey(time, static_cast<float>(height));
    if (widthKeyed && heightKeyed)
        return true;
    reportOutOfOrder("track " + std::to_string(track) + " is routed", targetWidth[track].lastTime(), time, 2);
    return false;
}

bool Engine::resetObject(const std::string& object, uint32_t time)
{
    const ParameterTable table = registry.parameterTable(object);
    if (table.reserved < 0) {
        reportUndeclaredObject(object);
        return false;
    }
    for (int i = 0; i < table.entryCount; ++i)
        if (!setParameter(object, table.names[i], time, table.values[i]))
            return false;
    return true;
}

void Engine::setStartTime(uint32_t time)
{
    startOffsetMs = time;
}

void Engine::setEndTime(uint32_t time)
{
    endTimeMs = time;
}

TextureRecord Engine::findResource(const std::string& name)
{
    return resources.findResource(name);
}

VideoSettings Engine::getVideoSettings()
{
    VideoSettings video;
    video.width = kWindowWidth;
    video.height = kWindowHeight;
    video.bitsPerPixel = kBitsPerPixel;
    video.fullscreen = fullscreen;
    video.title = title.c_str();
    return video;
}

bool Engine::loadHeader()
{
    return parser->readHeader() && createTracks();
}

bool Engine::createTracks()
{
    if (trackCount > maxTracks) {
        report("Too many tracks in header: " + std::to_string(trackCount) + " (at most " + std::to_string(maxTracks) +
               ")");
        return false;
    }
    for (int track = 0; track < trackCount; ++track) {
        switchTracks.emplace_back();
        targetWidth.emplace_back();
        targetHeight.emplace_back();
    }
    return true;
}

bool Engine::loadBlocks()
{
    return parser->readResources() && parser->readObjects() && parser->readScript();
}

ParameterTable Engine::parameterTableOf(const std::string& object) const
{
    return registry.parameterTable(object);
}

const KeyframeTrack& Engine::parameterTrack(int object, int parameter) const
{
    return parameterTracks[static_cast<size_t>(object)][static_cast<size_t>(parameter)];
}

bool Engine::hasResource(const std::string& name) const
{
    return resources.contains(name);
}

int Engine::createdTracks() const
{
    return static_cast<int>(switchTracks.size());
}

const std::string& Engine::musicFile() const
{
    return musicFileName;
}

uint32_t Engine::startOffset() const
{
    return startOffsetMs;
}

uint32_t Engine::endTime() const
{
    return endTimeMs;
}

const Tempo& Engine::tempo() const
{
    return adoptedTempo ? *adoptedTempo : parser->tempo();
}

void Engine::adoptTempo(const Tempo& headerTempo)
{
    adoptedTempo = headerTempo;
}

std::vector<std::string> Engine::filesRead() const
{
    std::vector<std::string> files;
    std::unordered_set<std::string> listed;
    const auto list = [&](const std::string& file) {
        if (listed.insert(file).second)
            files.push_back(file);
    };
    list(parser->scriptFile());
    if (!musicFileName.empty())
        list(musicFileName);
    for (const std::string& file : filesNamed)
        list(file);
    return files;
}

void Engine::noteFileRead(const std::string& file)
{
    filesNamed.push_back(file);
}

std::vector<std::string> Engine::pictureFiles()
{
    return parser->pictureFiles();
}

void Engine::decodePicturesWith(ResourceStore::DecodePicture decode)
{
    resources.decodePicturesWith(std::move(decode));
}

bool Engine::readScriptTime(const std::string& text, uint32_t& ms) const
{
    return readShowTime(text, tempo(), ms);
}

void Engine::setTickSource(TickSource source)
{
    ticks = source;
}

// The first frame's elapsed time is its whole timeline time, start offset
// included, as if the show had played from time 0.
void Engine::startClock()
{
    clock.start(startOffsetMs, ticks());
    lastFrameTime = 0;
}

bool Engine::isFinished()
{
    return endTimeMs != 0 && clock.timeAt(ticks()) > endTimeMs;
}
