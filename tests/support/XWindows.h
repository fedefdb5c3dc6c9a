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
    // The same for a name that begins with prefix.
    Window waitForWindowNamedFrom(const std::string& prefix, int timeoutMs);
    // The window's name now; empty for a window that has gone.
    std::string nameOf(Window window);
    // Key events carry increasing times, so that a release followed by a
    // press of the same key is never taken for the keyboard's auto-repeat.
    void sendKey(Window window, KeySym key, bool press);
    // What a window manager sends when the user closes the window.
    void sendCloseRequest(Window window);

private:
    Window findWindow(Window parent, const std::string& name, bool wholeName);
    Window waitForName(const std::string& name, bool wholeName, int timeoutMs);

    Display* display = nullptr;
    Time lastKeyTime = 0;
};
