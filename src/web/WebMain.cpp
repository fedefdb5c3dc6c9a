// The web page's entry point. The page (page/) loads the show's files into
// the virtual file system before main runs; main loads the show and tells the
// page it is ready, and the viewer's click on the page calls vornStart, from
// where the browser's frame callback plays the show. With ?time=MS in the
// page's address, main draws the show as it is at that time instead, once.
#include <emscripten.h>

#include <cstdint>
#include <string>

#include "WebPlayer.h"
#include "base/Diagnostics.h"

namespace {

// clang-format off
EM_JS(void, showTitleOnPage, (const char* title), { Module.page.showTitle(UTF8ToString(title)); });
EM_JS(void, showDiagnosticOnPage, (const char* text), { Module.page.showDiagnostic(UTF8ToString(text)); });
EM_JS(void, setPageState, (const char* state), { Module.page.setState(UTF8ToString(state)); });
EM_JS(void, askForFullscreenOnStart, (), { Module.page.fullscreenOnStart = true; });
// clang-format on

WebPlayer player;
bool playing = false;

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

void playFrame()
{
    if (player.playFrame())
        return;
    emscripten_cancel_main_loop();
    playing = false;
    setPageState("ended");
}

}  // namespace

// Called by the page when the viewer starts the show, or plays it again.
extern "C" EMSCRIPTEN_KEEPALIVE void vornStart()
{
    if (playing)
        return;
    playing = true;
    player.start();
    setPageState("playing");
    emscripten_set_main_loop(playFrame, 0, 0);
}

// argv[1], when there, is the page's time parameter.
int main(int argc, char** argv)
{
    setDiagnosticSink([](const Diagnostic& diagnostic) { showDiagnosticOnPage(formatDiagnostic(diagnostic).c_str()); });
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
    setPageState("ready");
    return 0;
}
