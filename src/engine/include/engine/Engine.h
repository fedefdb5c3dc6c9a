#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ObjectRegistry.h"
#include "engine/ShowClock.h"
#include "objects/SceneObject.h"
#include "resources/ResourceStore.h"
#include "script/ScriptHost.h"
#include "script/ScriptParser.h"
#include "timeline/KeyframeTrack.h"
#include "timeline/SwitchTrack.h"

// The whole state of a show, filled by the script at start-up and drawn at
// any timeline time. Everything it acquires (textures, objects, tracks) is
// released when it is destroyed, so shows can be built and destroyed one
// after another in one OpenGL context.
class Engine final : public ScriptHost {
public:
    // Where the engine reads the clock: SDL_GetTicks unless a test sets another.
    using TickSource = uint32_t (*)();

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ScriptHost
    void setHeaderField(int code, const std::string& text) override;
    bool addImage(const std::string& name, const std::string& file, int filter, int wrap) override;
    bool addReference(const std::string& name, const std::string& target) override;
    bool addBuffer(const std::string& name, int width, int height, int filter, int wrap) override;
    void createObject(const std::string& name, const std::string& kind, int argc, const char* const* argv) override;
    bool setParameter(const std::string& object, const std::string& parameter, uint32_t time, float value) override;
    bool rampParameter(const std::string& object, const std::string& parameter, uint32_t time, float value,
                       uint32_t endTime, float endValue) override;
    bool curveParameter(const std::string& object, const std::string& parameter, uint32_t time, float value,
                        uint32_t endTime, float endValue, const RampCurve& curve) override;
    bool setEnabled(const std::string& object, uint32_t time, bool on, int track) override;
    bool setTrackTarget(uint32_t time, int track, int width, int height) override;
    bool resetObject(const std::string& object, uint32_t time) override;
    void setStartTime(uint32_t time) override;
    void setEndTime(uint32_t time) override;
    TextureRecord findResource(const std::string& name) override;
    VideoSettings getVideoSettings() override;

    // Start-up
    bool loadHeader();
    bool loadBlocks();
    const std::string& musicFile() const;
    uint32_t startOffset() const;
    uint32_t endTime() const;  // 0: the show does not end by itself

    // The tempo "#" times are read at: the header's, once loadHeader has read it.
    const Tempo& tempo() const;
    // For a show whose header another reader read (the checker's): that
    // reader's tempo stands for this engine's own from now on.
    void adoptTempo(const Tempo& headerTempo);

    // Every file the show has named for reading so far, whether or not it
    // could be read: the script, the music, the pictures and the files that
    // objects read (models), each once, in the order first named.
    std::vector<std::string> filesRead() const;
    // Adds a file to filesRead; objects name theirs through their host.
    void noteFileRead(const std::string& file);
    // The pictures and objects' files noted so far, in order, with repeats.
    const std::vector<std::string>& filesNoted() const { return filesNamed; }
    // Where the store gets its pictures (see ResourceStore); call before loadBlocks.
    void decodePicturesWith(ResourceStore::DecodePicture decode);
    // The picture files loadBlocks will decode, in order (ScriptParser::pictureFiles).
    std::vector<std::string> pictureFiles();

    // For a show read on a thread without the OpenGL context: see
    // ResourceStore::deferTextures; call before loadBlocks, and
    // uploadDeferredTextures on the context's thread before drawing.
    void deferTextures(std::vector<uint32_t>& names, int largestSide) { resources.deferTextures(names, largestSide); }
    void uploadDeferredTextures() { resources.uploadDeferred(); }
    bool deferredTextureNamesRanOut() const { return resources.deferredNamesRanOut(); }
    // The show's named textures (pictures, buffers and references).
    int textureCount() const { return resources.count(); }

    // What the show holds, for tools that check it. The parameter table of
    // the object declared under that name, with entry count -1 and index -1
    // when there is none; the number of objects made; whether a resource of
    // that name exists; the number of tracks createTracks made.
    ParameterTable parameterTableOf(const std::string& object) const;
    int objectCount() const { return registry.count(); }
    bool hasResource(const std::string& name) const;
    int createdTracks() const;
    // The memory the show's textures take; and, for tools that read a show
    // without drawing it, textures larger than `bytes` described, not made
    // (see ResourceStore; call before loadBlocks).
    uint64_t textureBytes() const { return resources.textureBytes(); }
    void describeTexturesOnlyAbove(uint64_t bytes) { resources.describeOnlyAbove(bytes); }

    // What the show holds, read-only, for tools that look at it while it
    // plays; objects by registry index, 0 to objectCount() - 1.
    const std::string& objectName(int object) const { return registry.nameAt(object); }
    const std::string& objectKind(int object) const { return registry.kindAt(object); }  // the declared kind word
    ParameterTable parameterTableAt(int object) const { return registry.parameterTableAt(object); }
    // The object's keyed parameters: the first parameterCount of its table.
    int parameterCount(int object) const { return static_cast<int>(parameterTracks[object].size()); }
    const KeyframeTrack& parameterTrack(int object, int parameter) const;
    // The tracks the object is on in at t, lowest first; none when it is off.
    std::vector<int> tracksOn(int object, uint32_t t) const;

    // Draws the object with these values of its parameters, in table order,
    // in place of its tracks' values, until cleared. For drawing only: the
    // tracks stay as the script made them.
    void overrideParameters(int object, std::vector<float> values);
    void clearParameterOverride();

    // A time written as the script writes times (see isShowTime) in
    // milliseconds at the tempo of this show's header; false for anything
    // else and for a time before the show's beginning.
    bool readScriptTime(const std::string& text, uint32_t& ms) const;

    // Draws the show as it is at timeline time t: every object that is on
    // in some track gets its parameters at t and `elapsedMs`, then the tracks
    // are drawn from the highest to track 0 for a display of width x height.
    void drawFrame(uint32_t t, uint32_t elapsedMs, int width, int height);

    // The player's clock: from startClock on, timeline time runs from the
    // start offset with the ticks.
    void setTickSource(TickSource source);
    void startClock();
    bool isFinished();
    void updateFrame(const VideoSettings& video);

    // loadHeader's second step: one set of per-track containers for each of
    // the header's tracks. For callers that set the header fields themselves;
    // call once, before any object is declared.
    bool createTracks();
    // createObject's steps after the kind lookup, for an object made
    // elsewhere: init, parameter tracks keyed with the defaults.
    void addObject(const std::string& name, const std::string& kind, std::unique_ptr<SceneObject> object, int argc,
                   const char* const* argv);

    // The most tracks a header may ask for.
    static constexpr int maxTracks = 1024;

private:
    // An object's switch track in one track of the show.
    struct ObjectSwitch {
        int object;  // registry index
        SwitchTrack events;
    };

    void addObjectTracks();
    bool trackInBounds(int track) const;
    KeyframeTrack* findParameterTrack(const std::string& object, const std::string& parameter);
    SwitchTrack& switchTrackOf(int object, int track);
    void applyParameters(uint32_t t, uint32_t elapsedMs);
    void renderTrack(uint32_t t, RenderPass pass, int width, int height, int track);

    // The parser and the object host are made after the other members and
    // released before them.
    std::unique_ptr<ScriptParser> parser;
    std::optional<Tempo> adoptedTempo;
    ResourceStore resources;
    std::string title;
    std::string musicFileName;
    std::vector<std::string> filesNamed;  // pictures and objects' files, as noted
    ObjectRegistry registry;
    std::vector<std::vector<KeyframeTrack>> parameterTracks;  // [object][parameter]
    // [track]: the objects ever switched in that track, by registry index in
    // increasing order; an object without an entry is off there all show.
    // Empty until createTracks, which makes trackCount of them.
    std::vector<std::vector<ObjectSwitch>> switchTracks;
    std::vector<KeyframeTrack> targetWidth;   // [track]
    std::vector<KeyframeTrack> targetHeight;  // [track]
    std::vector<char> objectOn;               // [object], this frame; sized at declaration so frames allocate nothing
    // The object drawn with other values than its tracks', and those values.
    struct ParameterOverride {
        int object = -1;
        std::vector<float> values;
    };

    ParameterOverride drawingOverride;
    ShowClock clock;
    uint32_t endTimeMs = 0;
    uint32_t lastFrameTime = 0;  // updateFrame's elapsed time is counted from here
    uint32_t startOffsetMs = 0;
    std::unique_ptr<ObjectHost> objectHost;
    bool fullscreen = false;
    int trackCount = 1;
    TickSource ticks;
};
