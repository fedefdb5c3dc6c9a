#pragma once
#include <cstdint>
#include <string>

#include "timeline/Curves.h"

// The engine's resource record; the script reader never looks inside it.
struct TextureRecord;

struct VideoSettings {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool fullscreen = false;
    const char* title = "";  // points into the Engine's title; valid while it lives
};

// Header field codes of setHeaderField.
enum HeaderField { HeaderTitle = 0, HeaderMusic = 1, HeaderFullscreen = 2, HeaderTracks = 3 };

// Everything the script reader hands to the engine. Times are milliseconds
// of timeline time. Operations that can fail write their own diagnostic
// line and return false.
class ScriptHost {
public:
    virtual void setHeaderField(int code, const std::string& text) = 0;
    virtual bool addImage(const std::string& name, const std::string& file, int filter, int wrap) = 0;
    virtual bool addReference(const std::string& name, const std::string& target) = 0;
    virtual bool addBuffer(const std::string& name, int width, int height, int filter, int wrap) = 0;
    // argv holds argc texts that stay valid for the rest of the process.
    virtual void createObject(const std::string& name, const std::string& kind, int argc, const char* const* argv) = 0;
    virtual bool setParameter(const std::string& object, const std::string& parameter, uint32_t time, float value) = 0;
    virtual bool rampParameter(const std::string& object, const std::string& parameter, uint32_t time, float value,
                               uint32_t endTime, float endValue) = 0;
    // A ramp that follows the curve instead of a straight line.
    virtual bool curveParameter(const std::string& object, const std::string& parameter, uint32_t time, float value,
                                uint32_t endTime, float endValue, const RampCurve& curve) = 0;
    virtual bool setEnabled(const std::string& object, uint32_t time, bool on, int track) = 0;
    virtual bool setTrackTarget(uint32_t time, int track, int width, int height) = 0;
    virtual bool resetObject(const std::string& object, uint32_t time) = 0;
    virtual void setStartTime(uint32_t time) = 0;
    virtual void setEndTime(uint32_t time) = 0;
    virtual TextureRecord findResource(const std::string& name) = 0;
    virtual VideoSettings getVideoSettings() = 0;

protected:
    ~ScriptHost() = default;
};
