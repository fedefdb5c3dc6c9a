/*
 * Implements `ScriptHost` for tests by turning each callback into one text line in `calls`: the
 * call name, then its arguments separated by spaces, with filter and wrap written in hex. Tests
 * can therefore compare whole call sequences as string vectors. Image, reference and buffer
 * declarations always succeed. The timed parameter, enable and reset commands always record first,
 * then fail with a reported "Undeclared object" when the object is in `refused`. `setTrackTarget`
 * accepts only tracks 0 to 3. Video settings are fixed at 800x600, which is where a buffer with no
 * size gets its size.
 */
#pragma once
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/Diagnostics.h"
#include "resources/TextureRecord.h"
#include "script/ScriptHost.h"

// A host that writes every call it receives as one line of text. Objects in
// `refused` make the timed commands fail the way the engine does, with the
// engine's own message first.
class RecordingHost : public ScriptHost {
public:
    std::vector<std::string> calls;
    std::set<std::string> refused;

    void setHeaderField(int code, const std::string& text) override { record("header", code, text); }
    bool addImage(const std::string& name, const std::string& file, int filter, int wrap) override
    {
        record("image", name, file, hex(filter), hex(wrap));
        return true;
    }
    bool addReference(const std::string& name, const std::string& target) override
    {
        record("reference", name, target);
        return true;
    }
    bool addBuffer(const std::string& name, int width, int height, int filter, int wrap) override
    {
        record("buffer", name, width, height, hex(filter), hex(wrap));
        return true;
    }
    void createObject(const std::string& name, const std::string& kind, int argc, const char* const* argv) override
    {
        // The line is built by hand so that each argument sits in brackets, making empty arguments
        // and arguments with spaces visible, as in "object bg layer 2 [sky] [clouds]".
        std::string line = "object " + name + " " + kind + " " + std::to_string(argc);
        for (int at = 0; at < argc; ++at)
            line += " [" + std::string(argv[at]) + "]";
        calls.push_back(line);
    }
    bool setParameter(const std::string& object, const std::string& parameter, uint32_t time, float value) override
    {
        // The call is recorded before the refusal check, so `calls` lists attempts as well as
        // accepted commands. Floats print in the stream's default form, so 3.0f appears as "3".
        record("set", object, parameter, time, value);
        return accepts(object);
    }
    bool rampParameter(const std::string& object, const std::string& parameter, uint32_t time, float value,
                       uint32_t endTime, float endValue) override
    {
        record("ramp", object, parameter, time, value, endTime, endValue);
        return accepts(object);
    }
    bool curveParameter(const std::string& object, const std::string& parameter, uint32_t time, float value,
                        uint32_t endTime, float endValue, const RampCurve& curve) override
    {
        static const char* const forms[] = {"line", "bezier", "catmull"};
        // The curve's form is turned into a name by indexing `forms` with its numeric value.
        record("curve", object, parameter, time, value, endTime, endValue, forms[static_cast<int>(curve.form)], curve.p,
               curve.q);
        return accepts(object);
    }
    bool setEnabled(const std::string& object, uint32_t time, bool on, int track) override
    {
        record(on ? "enable" : "disable", object, time, track);
        return accepts(object);
    }
    bool setTrackTarget(uint32_t time, int track, int width, int height) override
    {
        record("target", time, track, width, height);
        // Tracks outside 0 to 3 are recorded, then reported and refused.
        if (track >= 0 && track < 4)
            return true;
        report("track id out of bounds");
        return false;
    }
    bool resetObject(const std::string& object, uint32_t time) override
    {
        record("reset", object, time);
        return accepts(object);
    }
    void setStartTime(uint32_t time) override { record("start", time); }
    void setEndTime(uint32_t time) override { record("end", time); }
    TextureRecord findResource(const std::string&) override { return TextureRecord(); }
    VideoSettings getVideoSettings() override
    {
        VideoSettings video;
        video.width = 800;
        video.height = 600;
        video.bitsPerPixel = 24;
        return video;
    }

private:
    static std::string hex(int value)
    {
        std::ostringstream text;
        // Writes lowercase hex with no padding, for example 0x2601.
        text << "0x" << std::hex << value;
        return text.str();
    }

    template <typename... Values>
    void record(const char* name, const Values&... values)
    {
        std::ostringstream line;
        line << name;
        ((line << ' ' << values), ...);
        calls.push_back(line.str());
    }

    bool accepts(const std::string& object)
    {
        if (refused.count(object) == 0)
            return true;
        // The message is reported through the diagnostics, so tests see it before any message the
        // parser adds.
        report("Undeclared object: " + object);
        return false;
    }
};
