#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ObjectRegistry.h"
#include "engine/ScriptHost.h"
#include "objects/SceneObject.h"
#include "resources/ResourceStore.h"
#include "script/ScriptParser.h"
#include "timeline/KeyframeTrack.h"
#include "timeline/SwitchTrack.h"

// The whole state of a show, filled by the script at start-up and played
// back frame by frame.
class Engine : public ScriptHost {
public:
    // Where the engine reads the clock: SDL_GetTicks unless a test sets another.
    using TickSource = uint32_t (*)();

    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ScriptHost
    void setHeaderField(int code, const std::string& text) override;
    bool addImage(const std::string& name, const std::string& file, int filter, int wrap) override;
    bool addReference(const std::string& name, const std::string& target) override;
    bool addBuffer(const std::string& name, int width, int height, int filter, int wrap) override;
    void createObject(const std::string& name, const std::string& kind, int argc,
                      const char* const* argv) override;
    bool setParameter(const std::string& object, const std::string& parameter, uint32_t time,
                      float value) override;
    bool rampParameter(const std::string& object, const std::string& parameter, uint32_t time,
                       float value, uint32_t endTime, float endValue) override;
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

    // Playback
    void setTickSource(TickSource source);
    void startClock();
    bool isFinished();
    void updateFrame(const VideoSettings& video);

    // ... the engine helper completes this class (members, registry, tracks).
};
