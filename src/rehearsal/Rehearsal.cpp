#include "rehearsal/Rehearsal.h"

#include <SDL.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ShowSources.h"
#include "StatusLine.h"
#include "base/Diagnostics.h"
#include "player/GlSetup.h"
#include "player/Interrupts.h"
#include "player/ShowStage.h"
#include "reading/ValueListing.h"
#include "rehearsal/BackgroundReading.h"
#include "rehearsal/FlightController.h"
#include "rehearsal/MusicFollower.h"
#include "rehearsal/ShowReader.h"
#include "rehearsal/Transport.h"

namespace {

// How long an idle loop sleeps.
constexpr uint32_t idleSleepMs = 5;

void reportStatus(const std::string& message)
{
    Diagnostic status;
    status.level = Level::Status;
    status.message = message;
    report(status);
}

void reportStatus(const std::optional<std::string>& message)
{
    if (message)
        reportStatus(*message);
}

// Reports held diagnostics where they would have gone, after a heading
// line when there is one.
void passOn(const std::vector<Diagnostic>& held, const std::string& heading = "")
{
    if (!heading.empty())
        report(heading);
    for (const Diagnostic& diagnostic : held)
        report(diagnostic);
}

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
    bool steerWith(const SDL_Event& event);
    void obey(const KeyCommand& command, uint32_t tick);
    void flyNextCamera(uint32_t tick);
    bool showFlight();
    void printValues();
    void listValues();
    void printFlownKeys();
    void watchFiles();
    void takeReading(uint32_t tick);
    void adoptShow(std::unique_ptr<Engine> show, uint32_t tick);
    void takeMusicOf(const Engine& show);
    void followWithMusic(bool jumped);
    bool frameWanted(bool jumped, bool viewMoved) const;
    void drawFrame(bool afresh);
    std::string statusText() const;

    RehearsalOptions options;
    StatusLine status;  // outlives the stage, whose diagnostics sink writes around it
    ShowStage stage;
    ShowReader reader;
    BackgroundReading reading;  // watches the files, and reads a changed show while the one before plays on
    std::string title;
    std::string scriptFile;
    std::unique_ptr<Engine> engine;     // null while no show could be read
    std::unique_ptr<Engine> firstShow;  // read at start-up, played once the clock starts
    Transport transport;
    ShowSources showSources;  // of the show playing, once asked for
    FlightController flight;
    bool reloadFailed = false;  // the last reading failed: the show playing is an older save
    MusicPlayer& music;
    MusicFollower musicFollower;

    bool newShow = false;  // the next frame is the first of a show read anew
    bool exposed = false;
    bool statusEvent = true;
    uint32_t lastFrameTime = 0;
};

Rehearsal::Rehearsal(const RehearsalOptions& rehearsalOptions)
    : options(rehearsalOptions),
      stage(StageOptions{Surface::Window, rehearsalOptions.show,
                         [this](const Diagnostic& diagnostic) {
                             status.makeRoomForDiagnostic();
                             writeToStandardError(diagnostic);
                         }}),
      reader(rehearsalOptions.show.startTime, rehearsalOptions.show.endTime),
      reading(reader),
      music(stage.music())
{
}

// The shows with their textures go while the window's context is there;
// then the stage.
Rehearsal::~Rehearsal()
{
    showSources.forget();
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
    watchFiles();
    for (;;) {
        const uint32_t tick = SDL_GetTicks();
        if (!handleEvents(tick) || interruptRequested())
            return 0;
        if (reading.finished()) {
            takeReading(tick);
            watchFiles();
        }
        bool drew = false;
        if (engine) {
            const bool wasPaused = transport.paused();
            transport.update(tick);
            statusEvent = statusEvent || transport.paused() != wasPaused;
            const bool jumped = transport.takeJump();
            followWithMusic(jumped);
            flight.steer(controlsHeld(SDL_GetKeyState(nullptr), SDL_GetModState()), tick);
            const bool viewMoved = showFlight();
            if (frameWanted(jumped, viewMoved)) {
                drawFrame(jumped || newShow);
                drew = true;
            }
        }
        status.show(statusText(), statusEvent, tick);
        statusEvent = false;
        if (!drew)
            reading.waitForEnd(idleSleepMs);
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
        if (flight.flight() && steerWith(event))
            continue;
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

// While a camera is flown the mouse and the keys steer it; the keys that
// move the show's time do nothing then. False for an event left to the show.
bool Rehearsal::steerWith(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEMOTION:
        flight.move(PointerMove{event.motion.xrel, event.motion.yrel,
                                (event.motion.state & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0,
                                (event.motion.state & SDL_BUTTON(SDL_BUTTON_RIGHT)) != 0});
        return true;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_WHEELUP || event.button.button == SDL_BUTTON_WHEELDOWN)
            flight.turnWheel(event.button.button == SDL_BUTTON_WHEELUP);
        return true;
    case SDL_KEYDOWN:
        switch (flightKeyFor(event.key.keysym.sym)) {
        case FlightKey::Steer: return true;
        case FlightKey::Land:
            flight.land();
            statusEvent = true;
            return true;
        case FlightKey::PrintKeys: printFlownKeys(); return true;
        case FlightKey::ForTheShow: return false;
        }
        return false;
    default: return false;
    }
}

void Rehearsal::obey(const KeyCommand& command, uint32_t tick)
{
    if (command.kind == KeyCommand::Reload)
        reading.readNow();
    if (!engine || command.kind == KeyCommand::None)
        return;
    statusEvent = true;
    if (command.kind == KeyCommand::FlyCamera)
        flyNextCamera(tick);
    else if (command.kind == KeyCommand::PrintValues)
        printValues();
    else if (command.kind == KeyCommand::Pause)
        transport.togglePause(tick);
    else if (command.kind == KeyCommand::Step)
        transport.stepBeats(command.beats, tick);
    else if (command.kind == KeyCommand::Start)
        transport.goToStart(tick);
}

// Flying pauses the show.
void Rehearsal::flyNextCamera(uint32_t tick)
{
    if (!transport.paused())
        transport.togglePause(tick);
    reportStatus(flight.flyNext(*engine, transport.time()));
}

// The flown camera's values are drawn in place of its tracks', and the
// cursor is shown, while it flies. True when the view changed.
bool Rehearsal::showFlight()
{
    if (!flight.takeMoved())
        return false;
    const CameraFlight* flown = flight.flight();
    if (flown)
        engine->overrideParameters(flown->object(), flown->values());
    else
        engine->clearParameterOverride();
    SDL_ShowCursor(flown ? SDL_ENABLE : SDL_DISABLE);
    return true;
}

void Rehearsal::printFlownKeys()
{
    takeReading(SDL_GetTicks());
    const TimeNotation notation =
        !reloadFailed && showSources.read(reader) ? showSources.sources().notation() : TimeNotation::BarsAndBeats;
    watchFiles();
    if (const CameraFlight* flown = flight.flight())  // the show read may have landed it
        std::cout << flownKeys(*engine, *flown, transport.time(), notation) << std::flush;
}

void Rehearsal::printValues()
{
    takeReading(SDL_GetTicks());
    listValues();
    watchFiles();
}

void Rehearsal::listValues()
{
    if (reloadFailed) {
        reportStatus("the show playing is not " + scriptFile +
                     " as saved, which did not read: no values until a save reads");
        return;
    }
    if (!showSources.read(reader)) {
        reportStatus("no values: " + scriptFile + " did not read as the show playing did");
        return;
    }
    std::cout << valueListing(showSources.show(), showSources.sources(), transport.time(), scriptFile) << std::flush;
}

// The files are watched, and a changed show read, on a thread of its own;
// the show before plays on.
void Rehearsal::watchFiles()
{
    reading.start(engine ? engine->textureCount() : 0);
}

// Stops the watching, for what needs the reader here, and takes a reading
// up. The diagnostics of a reading that fails follow a line that says so;
// the show before plays on. A reading that succeeds says so, and how long
// it took from the change seen to the show taken up, between two frames.
void Rehearsal::takeReading(uint32_t tick)
{
    reading.stop();
    if (reading.finished()) {
        statusEvent = true;
        setUpGlState(stage.video().width, stage.video().height);
    }
    std::optional<BackgroundReading::Result> read = reading.take();
    if (!read)
        return;
    if (!read->show) {
        passOn(read->diagnostics, "reload failed:");
        reloadFailed = true;
        return;
    }
    passOn(read->diagnostics);
    reloadFailed = false;
    reportStatus("reloaded " + scriptFile + " (" + std::to_string(read->milliseconds) + " ms)");
    adoptShow(std::move(read->show), tick);
}

void Rehearsal::adoptShow(std::unique_ptr<Engine> show, uint32_t tick)
{
    const bool first = !engine;
    showSources.forget();
    reportStatus(flight.keepFlyingIn(*show, transport.time()));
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
    if (musicFollower.wantsLoad(show.musicFile(), signatureOf(show.musicFile())))
        musicFollower.loaded(music.load(show.musicFile()));
}

void Rehearsal::followWithMusic(bool jumped)
{
    const MusicMove move = musicFollower.follow(transport.paused(), transport.time(), jumped);
    switch (move.kind) {
    case MusicMove::None: break;
    case MusicMove::Pause: music.pause(); break;
    case MusicMove::Resume: music.resume(); break;
    case MusicMove::Restart: music.playFrom(0); break;
    case MusicMove::PlayFrom:
        if (musicFollower.playedFrom(music.playFrom(move.from)))
            report(std::string("Unable to seek the music, so it restarts from its beginning after each seek: ") +
                   SDL_GetError());
        break;
    }
}

// A paused show is drawn again only when something changed: the picture
// stays as it is.
bool Rehearsal::frameWanted(bool jumped, bool viewMoved) const
{
    return !transport.paused() || jumped || newShow || exposed || viewMoved || transport.time() != lastFrameTime;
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
    if (flight.flight())
        text += " - flying " + flight.flownName();
    else if (transport.paused())
        text += transport.atEnd() ? " - paused at the end" : " - paused";
    return reloadFailed ? text + " - reload failed" : text;
}

}  // namespace

int rehearse(const RehearsalOptions& options)
{
    Rehearsal rehearsal(options);
    if (!rehearsal.startUp())
        return 1;
    return rehearsal.run();
}
