/*
 * Gives FrameTest a SceneObject that logs every applyParameter, advance and render call into a
 * vector shared by all probes of a ProbeShow. On entry to render it can also take a snapshot of
 * the OpenGL state. ProbeShow wires an Engine to a track count, to probeTicks for its clock and to
 * that log, and addProbe hands the engine a probe made by makeProbe. Options set the parameter
 * table, init's result and hooks, and the out pointers a test reads.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "objects/SceneObject.h"

// OpenGL state as an object finds it on entry to render.
struct GlSnapshot {
    GLint viewport[4];
    GLfloat color[4];
    GLint blendSrc, blendDst;
    bool blend, texture2d, depthTest, lighting, cullFace, texGenS, texGenT;
    bool vertexArray, normalArray, colorArray, texCoordArray;
    GLfloat modelview[16];
    GLfloat projection[16];
};

inline GlSnapshot takeGlSnapshot()
{
    GlSnapshot s{};
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetFloatv(GL_CURRENT_COLOR, s.color);
    glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
    glGetIntegerv(GL_BLEND_DST, &s.blendDst);
    s.blend = glIsEnabled(GL_BLEND);
    s.texture2d = glIsEnabled(GL_TEXTURE_2D);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    s.lighting = glIsEnabled(GL_LIGHTING);
    s.cullFace = glIsEnabled(GL_CULL_FACE);
    s.texGenS = glIsEnabled(GL_TEXTURE_GEN_S);
    s.texGenT = glIsEnabled(GL_TEXTURE_GEN_T);
    s.vertexArray = glIsEnabled(GL_VERTEX_ARRAY);
    s.normalArray = glIsEnabled(GL_NORMAL_ARRAY);
    s.colorArray = glIsEnabled(GL_COLOR_ARRAY);
    s.texCoordArray = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
    return s;
}

// One call an object received, in the order of all probes sharing a log.
struct ProbeCall {
    // Only the fields commented for a kind are set; the others stay 0, and gl stays zero unless a
    // snapshot is taken.
    enum Kind { Apply, Advance, Render } kind;
    std::string object;
    int index;      // Apply: parameter index
    float value;    // Apply: value
    int elapsed;    // Advance
    int toBuffer;   // Render
    GlSnapshot gl;  // Render, when the probe takes snapshots
};

// A scene object that records what the engine asks of it.
class ProbeObject : public SceneObject {
public:
    struct Options {
        // The default two parameters, a and b with defaults 1 and 2, are the "p.0=1 p.1=2" of most
        // expected logs.
        std::vector<std::string> names{"a", "b"};
        std::vector<float> defaults{1.0f, 2.0f};
        bool initResult = true;
        bool snapshot = false;       // take a GlSnapshot in render
        std::function<void()> draw;  // run in render after the snapshot
        std::function<void(ObjectHost&)> onInit;
        // Point to the test's own variables, which must outlive the probe.
        bool* destroyed = nullptr;
        int* initCalls = nullptr;
    };

    // opts is initialised before namePointers, by declaration order, so the pointers are taken
    // into the probe's own strings after the move. They stay valid while opts.names is unchanged.
    ProbeObject(std::string objectTag, std::vector<ProbeCall>* callLog, Options options)
        : tag(std::move(objectTag)), log(callLog), opts(std::move(options))
    {
        for (const std::string& name : opts.names)
            namePointers.push_back(name.c_str());
    }
    ~ProbeObject() override
    {
        if (opts.destroyed)
            *opts.destroyed = true;
    }

    // Counts the call and runs the hook before returning initResult; the last two arguments are
    // ignored.
    bool init(ObjectHost& host, int, const char* const*) override
    {
        if (opts.initCalls)
            ++*opts.initCalls;
        if (opts.onInit)
            opts.onInit(host);
        return opts.initResult;
    }
    void render(RenderPass pass) override
    {
        // RenderPass::Buffer logs 1; any other pass logs 0.
        const int toBuffer = pass == RenderPass::Buffer ? 1 : 0;
        ProbeCall call{ProbeCall::Render, tag, 0, 0.0f, 0, toBuffer, {}};
        // The snapshot comes before draw, so it records what the engine set, not what draw
        // changes.
        if (opts.snapshot)
            call.gl = takeGlSnapshot();
        // Without a log, the probe still draws but records nothing.
        if (log)
            log->push_back(call);
        if (opts.draw)
            opts.draw();
    }
    void advance(int elapsedMs) override
    {
        if (log)
            log->push_back({ProbeCall::Advance, tag, 0, 0.0f, elapsedMs, 0, {}});
    }
    void applyParameter(int index, float value) override
    {
        if (log)
            log->push_back({ProbeCall::Apply, tag, index, value, 0, 0, {}});
    }
    ParameterTable parameterTable() const override
    {
        // The count comes from names. The table points into the probe, so it is valid only while
        // the probe lives.
        return {static_cast<int32_t>(namePointers.size()), namePointers.data(), opts.defaults.data(), 0};
    }
    ParameterTable namedValues() const override { return {}; }

private:
    std::string tag;
    std::vector<ProbeCall>* log;
    Options opts;
    std::vector<const char*> namePointers;
};

inline std::unique_ptr<SceneObject> makeProbe(const std::string& tag, std::vector<ProbeCall>* log,
                                              ProbeObject::Options options = {})
{
    return std::unique_ptr<SceneObject>(new ProbeObject(tag, log, std::move(options)));
}

// The clock the tests hand to the engine.
inline uint32_t probeNow = 0;
// A plain function, so it can serve as the engine's tick source. It returns whatever probeNow
// holds, a single variable shared by every file that includes this header.
inline uint32_t probeTicks()
{
    return probeNow;
}

// An engine with the header's track count, its clock on probeNow, and probes
// that share one call log.
struct ProbeShow {
    Engine engine;
    std::vector<ProbeCall> log;

    explicit ProbeShow(const char* tracks = "1")
    {
        // The track count is set as header text before createTracks, so the tracks created follow
        // it; "0" leaves the engine with none.
        engine.setHeaderField(HeaderTracks, tracks);
        EXPECT_TRUE(engine.createTracks());
        engine.setTickSource(&probeTicks);
    }
    void addProbe(const std::string& name, ProbeObject::Options options = {}, const std::string& tag = "")
    {
        // A probe's tag defaults to its name, so the log names it as the engine does, unless a
        // test gives two objects one name.
        engine.addObject(name, "probe", makeProbe(tag.empty() ? name : tag, &log, std::move(options)), 0, nullptr);
    }
};
