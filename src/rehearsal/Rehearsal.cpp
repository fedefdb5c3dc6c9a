#include "rehearsal/Rehearsal.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <iterator>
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
#include "rehearsal/CameraFlight.h"
#include "rehearsal/ShowReader.h"
#include "rehearsal/Transport.h"

namespace {

// How long an idle loop sleeps.
constexpr uint32_t idleSleepMs = 5;
// A flown camera turns this many degrees for each pixel the mouse moves with
// the left button held, and slides this fraction of its distance to the
// target with the right; a turn of the wheel zooms by this factor.
constexpr double turnDegreesPerPixel = 0.25;
constexpr double slidePerPixel = 0.004;
constexpr double wheelZoom = 1.1;

void reportStatus(const std::string& message)
{
    Diagnostic status;
    status.level = Level::Status;
    status.message = message;
    report(status);
}

// What the held keys ask of a flown camera.
FlightControls heldControls()
{
    const Uint8* keys = SDL_GetKeyState(nullptr);
    const auto held = [keys](SDLKey key) { return keys[key] != 0; };
    const auto axis = [](bool towards, bool away) { return (towards ? 1 : 0) - (away ? 1 : 0); };
    FlightControls controls;
    controls.forward = axis(held(SDLK_w), held(SDLK_s));
    controls.right = axis(held(SDLK_d), held(SDLK_a));
    controls.up = axis(held(SDLK_e), held(SDLK_q));
    controls.turnLeft = axis(held(SDLK_LEFT), held(SDLK_RIGHT));
    controls.turnUp = axis(held(SDLK_UP), held(SDLK_DOWN));
    controls.zoomIn =
        axis(held(SDLK_PLUS) || held(SDLK_EQUALS) || held(SDLK_KP_PLUS), held(SDLK_MINUS) || held(SDLK_KP_MINUS));
    controls.fast = (SDL_GetModState() & KMOD_SHIFT) != 0;
    return controls;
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
    bool handleFlightEvent(const SDL_Event& event);
    void obey(const KeyCommand& command, uint32_t tick);
    void flyNextCamera(uint32_t tick);
    void flyCamera(int camera);
    void landCamera();
    void keepFlyingIn(Engine& show);
    void steerFlight(uint32_t tick);
    void printValues();
    void listValues();
    void printFlownKeys();
    void watchFiles();
    void takeReading(uint32_t tick);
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
    BackgroundReading reading;  // watches the files, and reads a changed show while the one before plays on
    std::string title;
    std::string scriptFile;
    std::unique_ptr<Engine> engine;     // null while no show could be read
    std::unique_ptr<Engine> firstShow;  // read at start-up, played once the clock starts
    Transport transport;
    ShowSources showSources;  // of the show playing, once asked for
    std::optional<CameraFlight> flight;
    uint32_t lastFlightTick = 0;
    bool flightMoved = false;
    bool reloadFailed = false;  // the last reading failed: the show playing is an older save

    MusicPlayer& music;
    std::string musicFile;  // what the music was loaded from
    FileSignature musicSignature;
    bool musicTaken = false;
    bool musicPaused = false;
    bool musicBehind = false;  // paused while the time jumped: it must move on resuming
    bool musicSeeks = true;
    bool unseekableNoted = false;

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
            steerFlight(tick);
            if (frameWanted(jumped)) {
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
        if (flight && handleFlightEvent(event))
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

// While a camera is flown its keys and the mouse steer it; the keys that
// move the show's time do nothing then.
bool Rehearsal::handleFlightEvent(const SDL_Event& event)
{
    if (event.type == SDL_MOUSEMOTION) {
        if (event.motion.state & SDL_BUTTON(SDL_BUTTON_LEFT))
            flight->turn(-event.motion.xrel * turnDegreesPerPixel, -event.motion.yrel * turnDegreesPerPixel);
        else if (event.motion.state & SDL_BUTTON(SDL_BUTTON_RIGHT))
            flight->slide(-event.motion.xrel * slidePerPixel, event.motion.yrel * slidePerPixel);
        else
            return true;
    } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_WHEELUP) {
        flight->zoom(wheelZoom);
    } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_WHEELDOWN) {
        flight->zoom(1 / wheelZoom);
    } else if (event.type == SDL_KEYDOWN) {
        const SDLKey key = event.key.keysym.sym;
        if (key == SDLK_ESCAPE)
            landCamera();
        else if (key == SDLK_p)
            printFlownKeys();
        return key != SDLK_c && key != SDLK_i && key != SDLK_r;
    } else {
        return false;
    }
    engine->overrideParameters(flight->object(), flight->values());
    flightMoved = true;
    return true;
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

// The next camera the show is drawn through now, after the one flown; past
// the last, the show's own view again.
void Rehearsal::flyNextCamera(uint32_t tick)
{
    if (!transport.paused())
        transport.togglePause(tick);
    const std::vector<int> cameras = camerasAt(*engine, transport.time());
    auto next = cameras.begin();
    if (flight) {
        const auto flown = std::find(cameras.begin(), cameras.end(), flight->object());
        next = flown == cameras.end() ? flown : std::next(flown);
    }
    if (next != cameras.end()) {
        flyCamera(*next);
        return;
    }
    if (!flight)
        reportStatus("no camera is on at " + timeText(transport.time(), transport.showSpan().tempo));
    landCamera();
}

void Rehearsal::flyCamera(int camera)
{
    std::vector<float> values;
    for (int k = 0; k < engine->parameterCount(camera); ++k)
        values.push_back(engine->parameterTrack(camera, k).valueAt(transport.time()));
    flight.emplace(camera, engine->parameterTableAt(camera), std::move(values));
    engine->overrideParameters(camera, flight->values());
    SDL_ShowCursor(SDL_ENABLE);
    flightMoved = true;
    statusEvent = true;
}

void Rehearsal::landCamera()
{
    if (!flight)
        return;
    flight.reset();
    engine->clearParameterOverride();
    SDL_ShowCursor(SDL_DISABLE);
    flightMoved = true;
    statusEvent = true;
}

// A show read again keeps the camera of the same name flying where it was,
// if that camera is on there.
void Rehearsal::keepFlyingIn(Engine& show)
{
    if (!flight)
        return;
    const std::string name = engine->objectName(flight->object());
    for (int camera : camerasAt(show, transport.time()))
        if (show.objectName(camera) == name &&
            show.parameterCount(camera) == static_cast<int>(flight->values().size())) {
            flight->moveTo(camera);
            show.overrideParameters(camera, flight->values());
            return;
        }
    reportStatus("the camera " + name + " is not on in the show as saved: the show's view again");
    flight.reset();
    SDL_ShowCursor(SDL_DISABLE);
}

void Rehearsal::steerFlight(uint32_t tick)
{
    const uint32_t elapsed = tick - lastFlightTick;
    lastFlightTick = tick;
    if (!flight)
        return;
    const FlightControls controls = heldControls();
    if (!controls.any())
        return;
    flight->fly(controls, elapsed / 1000.0);
    engine->overrideParameters(flight->object(), flight->values());
    flightMoved = true;
}

void Rehearsal::printFlownKeys()
{
    takeReading(SDL_GetTicks());
    const TimeNotation notation =
        !reloadFailed && showSources.read(reader) ? showSources.sources().notation() : TimeNotation::BarsAndBeats;
    watchFiles();
    std::cout << flownKeys(*engine, *flight, transport.time(), notation) << std::flush;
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
    if (!first)
        keepFlyingIn(*show);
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
    return !transport.paused() || jumped || newShow || exposed || flightMoved || transport.time() != lastFrameTime;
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
    flightMoved = false;
}

std::string Rehearsal::statusText() const
{
    const std::string name = title.empty() ? "vorn" : title;
    if (!engine)
        return name + " - waiting for a good save of " + scriptFile;
    std::string text = name + " - " + describePosition(transport.time(), transport.showSpan().tempo);
    if (flight)
        text += " - flying " + engine->objectName(flight->object());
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
