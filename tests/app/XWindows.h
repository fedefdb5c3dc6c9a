#pragma once
#include <X11/Xlib.h>

#include <string>

// A connection to the X server named by DISPLAY, for acting on the player's
// window the way a user or a window manager would.
class XConnection {
public:
    XConnection();
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool open() const { return display != nullptr; }
    // The window whose name is title, waiting up to timeoutMs for it to appear; 0 if none.
    Window waitForWindow(const std::string& title, int timeoutMs);
    void sendKey(Window window, KeySym key, bool press);
    // What a window manager sends when the user closes the window.
    void sendCloseRequest(Window window);

private:
    Window findWindow(Window parent, const std::string& title);

    Display* display = nullptr;
};
