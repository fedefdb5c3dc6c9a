#include "rehearsal/Rehearsal.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "StatusLine.h"
#include "base/Diagnostics.h"
#include "player/GlSetup.h"
#include "player/Interrupts.h"
#include "player/ShowStage.h"
#include "rehearsal/ShowReader.h"
#include "rehearsal/Transport.h"

namespace {

// How often the files are looked at, and how long an idle loop sleeps.
constexpr uint32_t watchIntervalMs = 5;
constexpr uint32_t idleSleepMs = 5;

// Holds back every diagnostic reported while it lives, to be passed on
// once it is known what they belong to.
class HeldDiagnostics {
public:
    HeldDiagnostics() : holding(std::in_place, [this](const Diagnostic& diagnostic) { held.push_back(diagnostic); }) {}

    // Reports the held diagnostics where they would have gone, after a
    // heading line when there is one.
    void passOn(const std::string& heading = "")
    {
        holding.reset();
        if (!heading.empty())
            report(heading);
        for (const Diagnostic& diagnostic : held)
            report(diagnostic);
        held.clear();
    }

private:
    std::vector<Diagnostic> held;
    std::optional<ScopedDiagnosticSink> holding;
};

class Rehearsal {
public:
    explicit Rehearsal(const RehearsalOptions& rehearsalOptions);
    ~Rehearsal();
    Rehearsal(const Rehearsal&) = delete;
    Rehearsal& operator=(const Rehearsal&) = delete;

    // SDL, the window and the first show (which may fail without ending
    // the rehearsal); false when SDL or the window cannot start.
    bool startUp();
    int run();

private:
    bool handleEvents(uint32_t tick);
    void obey(const KeyCommand& command, uint32_t tick);
    void reload(uint32_t tick);
    void adoptShow(std::unique_ptr<Engine> show, uint32_t tick);
    void takeMusicOf(const Engine& show);
    void followWithMusic(bool jumped);
    void playMusicAt(uint32_t t);
    bool frameWanted(bool jumped) const;
    void drawFrame(bool afresh);
    std::string statusText() const;

    RehearsalOptions options;
    StatusLine status;  // outlives the stage, whose diagnostics sink writes around it
    ShowStage stage;
    ShowReader reader;
    std::string title;
    std::string scriptFile;
    std::unique_ptr<Engine> engine;     // null while no show could be read
    std::unique_ptr<Engine> firstShow;  // read at start-up, played once the clock starts
    Transport transport;

    MusicPlayer& music;
    std::string musicFile;  // what the music was loaded from
    FileSignature musicSignature;
    bool musicTaken = false;
    bool musicPaused = false;
    bool musicBehind = false;  // paused while the time jumped: it must move on resuming
    bool musicSeeks = true;
    bool unseekableNoted = false;

    bool reloadAsked = false;
    bool newShow = false;  // the next frame is the first of a show read anew
    bool exposed = false;
    bool statusEvent = true;
    uint32_t lastFrameTime = 0;
    uint32_t lastWatchTick = 0;
};

Rehearsal::Rehearsal(const RehearsalOptions& rehearsalOptions)
    : options(rehearsalOptions),
      stage(StageOptions{Surface::Window, rehearsalOptions.show,
                         [this](const Diagnostic& diagnostic) {
                             status.makeRoomForDiagnostic();
                             writeToStandardError(diagnostic);
                         }}),
      reader(rehearsalOptions.show.startTime, rehearsalOptions.show.endTime),
      music(stage.music())
{
}

// The shows with their textures go while the window's context is there;
// then the stage.
Rehearsal::~Rehearsal()
{
    engine.reset();
    firstShow.reset();
}

// In the player's order: header, SDL, music, window, the rest of the show.
bool Rehearsal::startUp()
{
    std::unique_ptr<Engine> show = reader.begin();
    scriptFile = show->filesRead().front();
    const bool headerRead = show->loadHeader();
    if (!stage.startSdl())
        return false;
    if (headerRead)
        takeMusicOf(*show);
    title = show->getVideoSettings().title;
    if (!stage.openSurface(stage.videoFor(show->getVideoSettings())))
        return false;
    SDL_EnableKeyRepeat(SDL_DEFAULT_REPEAT_DELAY, SDL_DEFAULT_REPEAT_INTERVAL);
    const bool read = headerRead && reader.readBlocks(*show);
    reader.finish(*show, read);
    if (read)
        firstShow = std::move(show);
    return true;
}

int Rehearsal::run()
{
    startHonouringInterruptsGracefully(0);
    if (firstShow)
        adoptShow(std::move(firstShow), SDL_GetTicks());
    for (;;) {
        const uint32_t tick = SDL_GetTicks();
        if (!handleEvents(tick) || interruptRequested())
            return 0;
        if (reloadAsked || (tick - lastWatchTick >= watchIntervalMs && reader.filesChanged())) {
            reload(tick);
            lastWatchTick = tick;
        }
        bool drew = false;
        if (engine) {
            const bool wasPaused = transport.paused();
            transport.update(tick);
            statusEvent = statusEvent || transport.paused() != wasPaused;
            const bool jumped = transport.takeJump();
            followWithMusic(jumped);
            if (frameWanted(jumped)) {
                drawFrame(jumped || newShow);
                drew = true;
            }
        }
        status.show(statusText(), statusEvent, tick);
        statusEvent = false;
        if (!drew)
            SDL_Delay(idleSleepMs);
    }
}

// Drains the event queue; false when the rehearsal is to end.
bool Rehearsal::handleEvents(uint32_t tick)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT)
            return false;
        if (event.type == SDL_VIDEOEXPOSE)
            exposed = true;
        if (event.type != SDL_KEYDOWN)
            continue;
        const KeyCommand command =
            commandForKey(event.key.keysym.sym, event.key.keysym.mod, transport.showSpan().tempo.beatsPerBar);
        if (command.kind == KeyCommand::Quit)
            return false;
        obey(command, tick);
    }
    return true;
}

void Rehearsal::obey(const KeyCommand& command, uint32_t tick)
{
    if (command.kind == KeyCommand::Reload)
        reloadAsked = true;
    if (!engine || command.kind == KeyCommand::None)
        return;
    statusEvent = true;
    if (command.kind == KeyCommand::Pause)
        transport.togglePause(tick);
    else if (command.kind == KeyCommand::Step)
        transport.stepBeats(command.beats, tick);
    else if (command.kind == KeyCommand::Start)
        transport.goToStart(tick);
}

// The diagnostics of a reading that fails follow a line that says so; the
// show before plays on.
void Rehearsal::reload(uint32_t tick)
{
    reloadAsked = false;
    statusEvent = true;
    setUpGlState(stage.video().width, stage.video().height);
    HeldDiagnostics held;
    std::unique_ptr<Engine> show = reader.read();
    if (!show) {
        held.passOn("reload failed:");
        return;
    }
    held.passOn();
    adoptShow(std::move(show), tick);
}

void Rehearsal::adoptShow(std::unique_ptr<Engine> show, uint32_t tick)
{
    const bool first = !engine;
    engine = std::move(show);  // the show before goes now, with its textures
    title = engine->getVideoSettings().title;
    const ShowSpan span = showSpanOf(*engine, options.loopFrom, options.loopTo, !options.show.startTime.empty());
    if (first)
        transport.begin(span, tick);
    else
        transport.replaceShow(span, tick);
    takeMusicOf(*engine);
    newShow = true;
}

// Music is loaded again only when the show names another file, or the file
// changed; what the old show played is freed.
void Rehearsal::takeMusicOf(const Engine& show)
{
    const FileSignature signature = signatureOf(show.musicFile());
    if (musicTaken && show.musicFile() == musicFile && signature == musicSignature)
        return;
    musicTaken = true;
    musicFile = show.musicFile();
    musicSignature = signature;
    music.load(musicFile);
    musicSeeks = true;
    unseekableNoted = false;
    musicPaused = false;
    musicBehind = true;
}

// Pausing pauses the music; resuming, seeking and a new music file play it
// from the show's time.
void Rehearsal::followWithMusic(bool jumped)
{
    if (!music.loaded())
        return;
    if (transport.paused()) {
        if (!musicPaused)
            music.pause();
        musicPaused = true;
        musicBehind = musicBehind || jumped;
        return;
    }
    const bool resuming = musicPaused;
    musicPaused = false;
    if (jumped || musicBehind || (resuming && musicSeeks))
        playMusicAt(transport.time());
    else if (resuming)
        music.resume();
    musicBehind = false;
}

void Rehearsal::playMusicAt(uint32_t t)
{
    if (music.playFrom(t))
        return;
    musicSeeks = false;
    if (!unseekableNoted)
        report(std::string("Unable to seek the music, so it restarts from its beginning after each seek: ") +
               SDL_GetError());
    unseekableNoted = true;
}

// A paused show is drawn again only when something changed: the picture
// stays as it is.
bool Rehearsal::frameWanted(bool jumped) const
{
    return !transport.paused() || jumped || newShow || exposed || transport.time() != lastFrameTime;
}

// After a jump or a reading the first frame receives the whole time as its
// elapsed time, as the first frame of a fresh start does.
void Rehearsal::drawFrame(bool afresh)
{
    const uint32_t t = transport.time();
    engine->drawFrame(t, afresh ? t : t - lastFrameTime, stage.video().width, stage.video().height);
    SDL_GL_SwapBuffers();
    lastFrameTime = t;
    newShow = false;
    exposed = false;
}

std::string Rehearsal::statusText() const
{
    const std::string name = title.empty() ? "vorn" : title;
    if (!engine)
        return name + " - waiting for a good save of " + scriptFile;
    std::string text = name + " - " + describePosition(transport.time(), transport.showSpan().tempo);
    if (transport.paused())
        text += transport.atEnd() ? " - paused at the end" : " - paused";
    return text;
}

}  // namespace

int rehearse(const RehearsalOptions& options)
{
    Rehearsal rehearsal(options);
    if (!rehearsal.startUp())
        return 1;
    return rehearsal.run();
}
