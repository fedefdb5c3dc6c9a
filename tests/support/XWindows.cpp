/*
 * Wraps one Xlib display connection for tests. It finds windows by exact name or prefix with a
 * depth-first search from the root window, repeated every 50 ms until a deadline. It sends key
 * events and window-manager close requests with XSendEvent. The constructor installs a
 * process-wide handler that swallows X errors, so errors about windows that have gone do not end
 * the test run.
 */
#include "support/XWindows.h"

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
    // Installed even when the display failed to open, and it applies to every Xlib connection in
    // the process.
    XSetErrorHandler(ignoreXError);
}

XConnection::~XConnection()
{
    if (display)
        XCloseDisplay(display);
}

Window XConnection::findWindow(Window parent, const std::string& name, bool wholeName)
{
    const std::string parentName = nameOf(parent);
    const bool named = wholeName ? parentName == name : parentName.compare(0, name.size(), name) == 0;
    // A window without a name never matches, even for an empty prefix.
    if (named && !parentName.empty())
        return parent;
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Fails for a window that has gone, and that subtree then counts as not found.
    if (!XQueryTree(display, parent, &root, &parentOfParent, &children, &count))
        return 0;
    Window found = 0;
    // The search stops at the first match, taken in the order XQueryTree lists the children.
    for (unsigned int i = 0; i < count && !found; ++i)
        found = findWindow(children[i], name, wholeName);
    if (children)
        XFree(children);
    return found;
}

std::string XConnection::nameOf(Window window)
{
    char* name = nullptr;
    std::string text;
    if (XFetchName(display, window, &name) && name) {
        text = name;
        XFree(name);
    }
    return text;
}

Window XConnection::waitForName(const std::string& name, bool wholeName, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A timeoutMs of 0 or less returns 0 without searching.
    while (std::chrono::steady_clock::now() < deadline) {
        if (const Window window = findWindow(DefaultRootWindow(display), name, wholeName))
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

Window XConnection::waitForWindow(const std::string& title, int timeoutMs)
{
    return waitForName(title, true, timeoutMs);
}

Window XConnection::waitForWindowNamedFrom(const std::string& prefix, int timeoutMs)
{
    return waitForName(prefix, false, timeoutMs);
}

void XConnection::sendKey(Window window, KeySym key, bool press)
{
    XKeyEvent event{};
    event.type = press ? KeyPress : KeyRelease;
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    // Steps of 10 make each event's time later than the one before: the first event gets 10, the
    // next 20.
    lastKeyTime += 10;
    event.time = lastKeyTime;
    event.same_screen = True;
    // A keysym with no key on this keyboard gets keycode 0.
    event.keycode = XKeysymToKeycode(display, key);
    XSendEvent(display, window, True, press ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
    XFlush(display);
}

void XConnection::sendCloseRequest(Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With NoEventMask the event goes to the client that created the window, the way a window
    // manager's close request arrives.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}
