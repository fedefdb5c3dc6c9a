#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "reading/AcceptedCommands.h"
#include "reading/CheckReport.h"
#include "script/ScriptHost.h"
#include "script/ScriptParser.h"

struct KeywordSlip;
struct SuggestionSources;
class CandidateNames;

// The host of the checker's script reader. Every call goes on to the show's
// Engine, so pictures, buffers, models and keys are made exactly as the
// player makes them; around each call it gathers what the engine reports
// into one problem of the line, adds what helps to fix it (the names that
// were probably meant, the line of a conflicting key, the lines that use a
// file that could not be loaded) and records what the checks of the whole
// show need. Its reader goes on after errors, so every line is read.
class CheckingHost final : public ScriptHost {
public:
    // A single texture larger than this gets a warning; the checker only
    // describes it, without making it.
    static constexpr uint64_t largeTextureBytes = uint64_t{256} << 20;

    // A file the show reads, and the first line that named it.
    struct NamedFile {
        std::string path;
        Diagnostic place;
    };

    explicit CheckingHost(Engine& show);
    ~CheckingHost();
    CheckingHost(const CheckingHost&) = delete;
    CheckingHost& operator=(const CheckingHost&) = delete;

    ScriptParser& reader() { return parser; }
    // Told of every timed command the engine accepts, from then on; the
    // observer outlives the reading.
    void observeCommands(AcceptedCommandObserver& commandObserver);
    CheckReport& problems() { return checkReport; }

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

    // Before the first block is read: block names and End lines one slip
    // from right are read as the keywords meant, each as one error, so that
    // the lines after them read as meant too.
    void takeKeywordsAsMeant();
    // Around the reading of each of the four blocks every script has: the
    // errors of its keyword slips (after the Script block, those of the
    // sub-scripts it runs), and where a missing block was expected.
    void beforeBlock(const std::string& name);
    void afterBlock(const std::string& name);

    // Did-you-mean notes for the header lines among the problems from
    // `firstProblem` on whose key is not a header key.
    void explainHeaderKeys(size_t firstProblem);
    // The music the header settled on, once the header is read.
    void noteMusicFile();
    // After the Script block: objects never enabled, tracks never used, keys
    // after the end, music shorter than the show (musicMs 0: unknown).
    void checkWholeShow(uint32_t musicMs);

    const std::optional<Diagnostic>& musicLine() const { return musicDeclaration; }
    const std::optional<Diagnostic>& tracksLine() const { return tracksDeclaration; }
    int objectCount() const { return engine.objectCount(); }
    int keyCount() const { return keys; }
    int curvedRampCount() const { return curvedRamps; }
    // The pictures, models and music the show reads, in the order first named.
    const std::vector<NamedFile>& namedFiles() const { return files; }
    std::string timeText(uint32_t ms) const;
    // For a file that could not be read: the file it probably meant.
    std::vector<DiagnosticNote> missingFileNotes(const std::string& file);

private:
    // A declaration line of a resource or an object.
    struct Declaration {
        Diagnostic place;
        int problem = -1;  // the warning the declaration got, or -1
        bool made = false;
    };
    struct ObjectFacts : Declaration {
        std::string kind;
        std::string modelFile;  // a 3ds object's
        uint32_t meshes = 0;
        uint32_t materials = 0;
        std::string damage;  // where reading a damaged model stopped; empty for a whole one
        bool enabled = false;
    };
    // A texture a 3ds model looks up when it is made.
    struct ModelTexture {
        std::string name;
        std::string about;  // "material 0 (HULL) of data/ship.3ds"
    };
    // The latest key of a parameter, a switch or a routing, and its line.
    struct LatestKey {
        uint32_t time;
        int32_t line;
    };
    // A line of the Script block or a sub-script that keyed something.
    struct KeyedLine {
        Diagnostic place;
        uint32_t latest = 0;  // its latest key time that is in range
    };

    Diagnostic at(const std::string& message) const { return parser.locate(message); }
    std::vector<DiagnosticNote> explainSyntaxError(StatementBlock block, const TokenList& tokens);
    void noteUnreadHeaderLine(const std::string& key, int32_t line);
    void reportSlip(const KeywordSlip& slip);
    void noteRun(const std::string& subScript);
    // The error of the declaration line that could not be read for a name
    // that is not declared otherwise; -1 when there is none.
    int unreadObject(const std::string& name);
    // Those errors for each name that finds no resource; empty unless every
    // such name has one.
    std::vector<int> unreadResources(const std::vector<std::string>& names);
    DiagnosticNote noteAt(const std::string& message, const Diagnostic& place) const;

    void declareResource(const std::string& name, int problem);
    void noteFilesSince(size_t noted);
    void noteFile(const std::string& file, const Diagnostic& place);
    void checkTextureSize(const std::string& what, uint64_t bytesBefore, std::vector<DiagnosticNote> notes = {});
    void declareObject(const std::string& name, const std::string& kind, const std::vector<std::string>& arguments,
                       int problem);
    std::vector<ModelTexture> modelTextures(const std::string& file, ObjectFacts& facts) const;
    std::vector<DiagnosticNote> resourceNotes(const std::vector<std::string>& names);
    DiagnosticNote modelTextureNote(const ModelTexture& texture, bool advise) const;
    std::optional<DiagnosticNote> failedDeclarationNote(const std::string& name);
    void noteUse(const Declaration& declaration);

    template <typename Call, typename Explain, typename Cause>
    bool command(Call call, Explain explain, Cause cause);
    // The error of the header line that could not be read for a track out
    // of range; -1 when there is none.
    int unreadTracks(int track) const;
    std::vector<DiagnosticNote> objectNotes(const std::string& object);
    std::vector<DiagnosticNote> parameterNotes(const std::string& object, const std::string& parameter);
    // The parameters of a made object, as its table names them.
    const CandidateNames& parameterNames(const std::string& object);
    std::vector<DiagnosticNote> trackNotes(int track) const;
    std::vector<DiagnosticNote> orderNotes(const std::string& keyed, uint32_t time);
    std::vector<DiagnosticNote> refusedKeyNotes(const std::string& object, const std::string* parameter,
                                                const std::string& keyed, uint32_t time);
    bool passRamp(const std::string& object, const std::string& parameter, uint32_t time, float value, uint32_t endTime,
                  float endValue, const RampCurve& curve);
    void checkCurveRange(const std::string& object, const std::string& parameter, float value, float endValue,
                         const RampCurve& curve);
    void checkFinite(const char* what, const std::string& keyed, const ValueSpan& span);
    void checkTime(uint32_t time);
    void keyAccepted(const std::string& keyed, uint32_t time, uint32_t latest, int count);
    void onScriptLine(const TokenList& tokens);
    // What an enable line switches on.
    struct Enables {
        int track = 0;
        std::vector<std::string> objects;
    };
    static std::optional<Enables> enabledBy(const TokenList& tokens);
    void lineFailed();
    void checkBarWithoutBeat(const std::string& token);
    void suggestSubScript(const std::string& name);

    void checkNeverShown();
    void checkKeysAfterEnd();

    Engine& engine;
    ScriptParser parser;
    CheckReport checkReport;
    AcceptedCommandObserver* observer = nullptr;
    std::vector<std::string> scriptText;  // the file's processed lines, keywords as meant
    std::vector<KeywordSlip> slips;
    std::set<std::string> slipKeywords;              // the keywords the slips were meant as
    std::unique_ptr<SuggestionSources> suggestions;  // the "Sub:" blocks, resources and objects made so far
    std::set<std::string> runBlocks;                 // "Sub:" blocks run
    // The run lines of a sub-script opened by a slip, each line once.
    std::map<std::string, std::vector<Diagnostic>> slipRuns;
    std::set<std::pair<std::string, int32_t>> slipRunLines;
    std::map<std::string, int32_t> unreadObjectLines;    // names of object lines that could not be read
    std::map<std::string, int> missingBlocks;            // the error of each of the four blocks not found
    std::map<std::string, int32_t> unreadResourceLines;  // the same for resource lines
    std::map<std::string, int32_t> unreadHeaderLines;    // the same for header lines, by the key meant
    std::optional<Enables> lineEnables;                  // of the Script line being read
    std::set<std::string> maybeEnabled;                  // by a line that failed
    std::set<int> maybeEnabledTracks;

    std::map<std::string, Declaration> resources;  // each name's first declaration
    std::map<std::string, ObjectFacts> objects;    // each name's first declaration
    std::vector<std::string> objectOrder;          // names, in declaration order
    std::optional<Diagnostic> musicDeclaration;
    std::optional<Diagnostic> tracksDeclaration;
    std::optional<Diagnostic> endCommand;  // the last one

    std::vector<NamedFile> files;
    std::set<std::string> fileNames;

    std::set<int> usedTracks;
    std::unordered_map<std::string, LatestKey> latestKeys;  // by "object.parameter", switch or routing
    std::map<int32_t, KeyedLine> keyedLines;                // by line number
    int keys = 0;
    int curvedRamps = 0;
};
