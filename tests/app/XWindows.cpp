/*
 * Gives tests one Xlib connection for finding a window by its name and sending it the key and
 * close events a user or window manager would send. The constructor opens the display named by
 * DISPLAY and installs a process-wide error handler. waitForWindow runs the depth-first search in
 * findWindow from the root window every 50 ms until it finds the window or the deadline passes.
 * Each send method fills in one event, passes it to XSendEvent and flushes, so the event has left
 * the client's buffer when the call returns.
 */
#include "XWindows.h"

#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace {

// Xlib's default handler ends the process; a window that has gone away
// while the test acts on it is no reason to stop the test run.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

XConnection::XConnection() : display(XOpenDisplay(nullptr))
{
    // The handler is set even when the display failed to open. It also covers a window that
    // disappears between the XFetchName and XQueryTree calls in findWindow.
    XSetErrorHandler(ignoreXError);
}

XConnection::~XConnection()
{
    if (display)
        XCloseDisplay(display);
}

Window XConnection::findWindow(Window parent, const std::string& title)
{
    char* name = nullptr;
    // A window with no name leaves name null, so the comparison needs both checks. The returned
    // copy is freed before the function returns on either path.
    if (XFetchName(display, parent, &name) && name) {
        const bool found = title == name;
        XFree(name);
        if (found)
            return parent;
    }
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // If the tree query fails, for example because the window has gone, this branch yields 0 and
    // the search of the other branches continues.
    if (!XQueryTree(display, parent, &root, &parentOfParent, &children, &count))
        return 0;
    Window found = 0;
    // The loop stops at the first match, so when several windows share a title the first one found
    // in this depth-first order wins.
    for (unsigned int i = 0; i < count && !found; ++i)
        found = findWindow(children[i], title);
    if (children)
        XFree(children);
    return found;
}

Window XConnection::waitForWindow(const std::string& title, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // If timeoutMs is 0 or less, the loop never runs and 0 is returned at once.
    while (std::chrono::steady_clock::now() < deadline) {
        if (const Window window = findWindow(DefaultRootWindow(display), title))
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

void XConnection::sendKey(Window window, KeySym key, bool press)
{
    XKeyEvent event{};
    event.type = press ? KeyPress : KeyRelease;
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.time = CurrentTime;
    event.same_screen = True;
    // A keysym that has no key in the current keyboard map gives keycode 0.
    event.keycode = XKeysymToKeycode(display, key);
    XSendEvent(display, window, True, press ? KeyPressMask : KeyReleaseMask,
               reinterpret_cast<XEvent*>(&event));
    XFlush(display);
}

void XConnection::sendCloseRequest(Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // With format 32 the data is read as longs: the first long holds the WM_DELETE_WINDOW atom and
    // the second holds the timestamp.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}
