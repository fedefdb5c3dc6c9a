// The web page's entry point. The page (page/) loads the show's files into
// the virtual file system before main runs; main loads the show and tells the
// page it is ready, and the viewer's click on the page calls vornStart, from
// where the browser's frame callback plays the show. The page's controls and
// keys pause, resume and move the show through the other vorn functions.
// With ?time=MS in the page's address, main draws the show as it is at that
// time instead, once.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "WebPlayer.h"
#include "base/Diagnostics.h"

namespace {

// clang-format off
EM_JS(void, showTitleOnPage, (const char* title), { Module.page.showTitle(UTF8ToString(title)); });
EM_JS(void, showDiagnosticOnPage, (const char* text), { Module.page.showDiagnostic(UTF8ToString(text)); });
EM_JS(void, logOnConsole, (const char* text, bool warning), { Module.page.log(UTF8ToString(text), warning); });
EM_JS(void, setPageState, (const char* state), { Module.page.setState(UTF8ToString(state)); });
EM_JS(void, askForFullscreenOnStart, (), { Module.page.fullscreenOnStart = true; });
EM_JS(void, describeShowOnPage, (double start, double end), { Module.page.describeShow(start, end); });
EM_JS(void, showTimeOnPage, (double ms), { Module.page.showTime(ms); });
// clang-format on

WebPlayer player;
bool looping = false;  // the browser's frame callback is set

// A whole number of milliseconds, as the page's time parameter gives it.
bool readMilliseconds(const std::string& text, uint32_t& ms)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long value = std::stoull(text);
    if (value > UINT32_MAX)
        return false;
    ms = static_cast<uint32_t>(value);
    return true;
}

// The viewer sees under the canvas what stops the show, in the player's
// words; whatever the show goes on after is for its author, on the console.
void showOrLog(const Diagnostic& diagnostic)
{
    const std::string lines = formatDiagnostic(diagnostic);
    if (diagnostic.level == Level::Error)
        showDiagnosticOnPage(lines.c_str());
    else
        logOnConsole(lines.c_str(), diagnostic.level == Level::Warning);
}

void playFrame()
{
    const bool goesOn = player.playFrame();
    showTimeOnPage(player.time());
    if (goesOn)
        return;
    emscripten_pause_main_loop();
    setPageState("ended");
}

// The frame callback runs only while the show plays.
void followPlayer()
{
    if (!player.playing()) {
        emscripten_pause_main_loop();
        return;
    }
    if (!looping) {
        looping = true;
        emscripten_set_main_loop(playFrame, 0, 0);
    }
    emscripten_resume_main_loop();
}

}  // namespace

// The page's controls. Times are timeline milliseconds.

// Starts the show at ms, or at its start when ms is negative; plays it again after its end.
extern "C" EMSCRIPTEN_KEEPALIVE void vornStart(double ms)
{
    player.start(ms < 0 ? player.startTime() : static_cast<uint32_t>(std::min<double>(ms, UINT32_MAX)));
    showTimeOnPage(player.time());
    setPageState("playing");
    followPlayer();
}

extern "C" EMSCRIPTEN_KEEPALIVE void vornPause()
{
    player.pause();
    showTimeOnPage(player.time());
    setPageState("paused");
    followPlayer();
}

extern "C" EMSCRIPTEN_KEEPALIVE void vornResume()
{
    player.resume();
    setPageState("playing");
    followPlayer();
}

// Draws the frame at ms at once; a playing show plays on from there, an
// ended one waits there, paused.
extern "C" EMSCRIPTEN_KEEPALIVE void vornSeek(double ms)
{
    player.seek(static_cast<uint32_t>(std::clamp<double>(ms, 0, UINT32_MAX)));
    showTimeOnPage(player.time());
    if (!player.playing())
        setPageState("paused");
}

// Moves by a number of beats, or of bars, from the time shown.
extern "C" EMSCRIPTEN_KEEPALIVE void vornStep(int count, int bars)
{
    vornSeek(player.timeAfterBeats(player.time(), bars ? count * player.beatsPerBar() : count));
}

// ms as "#bar.beat" at the script's tempo; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vornBeatPosition(double ms)
{
    static std::string text;
    text = player.beatPosition(static_cast<uint32_t>(std::clamp<double>(ms, 0, UINT32_MAX)));
    return text.c_str();
}

// A time as the script writes it, the length bytes at text (no terminator),
// in ms; -1 for anything else. A time is a few characters: longer text is
// refused unread.
extern "C" EMSCRIPTEN_KEEPALIVE double vornReadTime(const char* text, int length)
{
    constexpr int kLongestTime = 32;
    uint32_t ms = 0;
    if (!text || length < 0 || length > kLongestTime)
        return -1.0;
    return player.readTime(std::string(text, static_cast<size_t>(length)), ms) ? ms : -1.0;
}

// argv[1], when there, is the page's time parameter.
int main(int argc, char** argv)
{
    setDiagnosticSink(showOrLog);
    uint32_t stillTime = 0;
    if (argc > 1 && !readMilliseconds(argv[1], stillTime)) {
        report(std::string("time=") + argv[1] + " is not a time in milliseconds");
        setPageState("failed");
        return 0;
    }
    const bool loaded = player.load();
    showTitleOnPage(player.title().c_str());
    if (!loaded) {
        setPageState("failed");
        return 0;
    }
    if (argc > 1) {
        player.drawStill(stillTime);
        setPageState("still");
        return 0;
    }
    if (player.wantsFullscreen())
        askForFullscreenOnStart();
    describeShowOnPage(player.startTime(), player.endTime());
    setPageState("ready");
    return 0;
}
