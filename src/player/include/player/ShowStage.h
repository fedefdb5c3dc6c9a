#pragma once
#include <memory>
#include <optional>
#include <string>

#include "base/Diagnostics.h"
#include "engine/Engine.h"
#include "player/MusicPlayer.h"
#include "player/ShowOverrides.h"

class HeadlessContext;

// Where a show is drawn.
enum class Surface {
    Window,    // a window of its own: the title as its caption, no cursor, fullscreen when asked
    Page,      // the web page's canvas: never fullscreen by itself; the page keeps its own title
    Headless,  // a framebuffer with no window and no X server; SDL and the music are not started
};

// How a show is opened. The zero values open it as the plain player does:
// in a window, as its script says, with diagnostics where they went before.
struct StageOptions {
    Surface surface = Surface::Window;
    ShowOverrides overrides;
    DiagnosticSink diagnostics;  // where diagnostics go while the stage lives; empty: unchanged
};

// What every mode plays a show on: SDL, the music, and the window, the
// page's canvas or the context without a display, with the OpenGL state
// every show starts from. Make it before the show's Engine and destroy it
// after: the engine's textures need its OpenGL context. Destroying it
// releases the music and the audio device, then SDL with the window, or
// the context.
class ShowStage {
public:
    explicit ShowStage(StageOptions options = {});
    ~ShowStage();
    ShowStage(const ShowStage&) = delete;
    ShowStage& operator=(const ShowStage&) = delete;

    // The whole start-up, in the player's order: the header, SDL, the music,
    // the surface, then the rest of the script and the start and end
    // overrides. False after the failure's diagnostic.
    bool open(Engine& engine);

    // Its steps, for modes that act between them.
    // SDL with its timer, audio and video; false after the "Unable to init
    // SDL: " line. A headless stage starts nothing.
    bool startSdl();
    // The show's video settings with the overrides: non-zero sizes replace
    // the show's, a true fullscreen sets fullscreen.
    VideoSettings videoFor(const VideoSettings& show) const;
    // Opens the surface with these settings and sets up the OpenGL state; a
    // window then shows one black frame. False after one line saying why.
    bool openSurface(const VideoSettings& video);
    // The Resources, Objects and Script blocks, then the start and end overrides.
    bool readBlocks(Engine& engine) const;

    MusicPlayer& music() { return musicPlayer; }
    // The settings the surface was opened with.
    const VideoSettings& video() const { return settings; }

private:
    bool openWindow();

    StageOptions options;
    std::optional<ScopedDiagnosticSink> sink;
    std::string title;  // what settings.title points to
    VideoSettings settings;
    MusicPlayer musicPlayer;
    std::unique_ptr<HeadlessContext> context;
    bool sdlStarted = false;
};
