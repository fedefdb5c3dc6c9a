/*
 * Turns keys and the mouse into moves of a flown camera and keeps the flight across shows read
 * anew. flyNext steps through the cameras on in camerasAt order, keepFlyingIn binds the flight to
 * the camera of the same name in a new show, and move, turnWheel and steer change the copy of its
 * values. Each change sets moved, which takeMoved reports once, so the caller knows when to give
 * the engine the flown values again.
 */
#include "rehearsal/FlightController.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "script/ShowTime.h"

namespace {

// A flown camera turns this many degrees for each pixel the mouse moves with
// the left button held, and slides this fraction of its distance to the
// target with the right; a turn of the wheel zooms by this factor.
constexpr double turnDegreesPerPixel = 0.25;
// Example: 100 pixels slide 0.4 of the distance; a notch of the wheel up divides fovy by 1.1.
constexpr double slidePerPixel = 0.004;
constexpr double wheelZoom = 1.1;

// The values at t of every parameter, in the object's order, become the flight's first copy.
std::vector<float> valuesAt(const Engine& show, int object, uint32_t t)
{
    std::vector<float> values;
    for (int k = 0; k < show.parameterCount(object); ++k)
        values.push_back(show.parameterTrack(object, k).valueAt(t));
    return values;
}

}  // namespace

FlightKey flightKeyFor(SDLKey key)
{
    // Escape lands, p prints keys, c, i and r go on to the show; every other key steers or does
    // nothing.
    switch (key) {
    case SDLK_ESCAPE: return FlightKey::Land;
    case SDLK_p: return FlightKey::PrintKeys;
    case SDLK_c:
    case SDLK_i:
    case SDLK_r: return FlightKey::ForTheShow;
    default: return FlightKey::Steer;
    }
}

FlightControls controlsHeld(const Uint8* keys, SDLMod modifiers)
{
    const auto held = [keys](SDLKey key) { return keys[key] != 0; };
    // 1 when only the towards key is held, -1 for only the away key, 0 for both or neither.
    const auto axis = [](bool towards, bool away) { return (towards ? 1 : 0) - (away ? 1 : 0); };
    FlightControls controls;
    controls.forward = axis(held(SDLK_w), held(SDLK_s));
    controls.right = axis(held(SDLK_d), held(SDLK_a));
    controls.up = axis(held(SDLK_e), held(SDLK_q));
    controls.turnLeft = axis(held(SDLK_LEFT), held(SDLK_RIGHT));
    controls.turnUp = axis(held(SDLK_UP), held(SDLK_DOWN));
    controls.zoomIn =
        axis(held(SDLK_PLUS) || held(SDLK_EQUALS) || held(SDLK_KP_PLUS), held(SDLK_MINUS) || held(SDLK_KP_MINUS));
    controls.fast = (modifiers & KMOD_SHIFT) != 0;
    return controls;
}

std::optional<std::string> FlightController::flyNext(const Engine& show, uint32_t t)
{
    const std::vector<int> cameras = camerasAt(show, t);
    auto next = cameras.begin();
    if (flown) {
        const auto current = std::find(cameras.begin(), cameras.end(), flown->object());
        // No flight starts at the first camera, a flight goes on to the next; a flown camera no
        // longer on gives end, and lands.
        next = current == cameras.end() ? current : std::next(current);
    }
    if (next != cameras.end()) {
        flown.emplace(*next, show.parameterTableAt(*next), valuesAt(show, *next, t));
        name = show.objectName(*next);
        moved = true;
        return std::nullopt;
    }
    // Past the last camera it lands quietly; the message comes only when nothing was flown and no
    // camera is on.
    const bool wasFlying = flown.has_value();
    land();
    if (wasFlying)
        return std::nullopt;
    return "no camera is on at " + timeText(t, show.tempo());
}

void FlightController::land()
{
    if (!flown)
        return;
    flown.reset();
    moved = true;
}

std::optional<std::string> FlightController::keepFlyingIn(const Engine& show, uint32_t t)
{
    if (!flown)
        return std::nullopt;
    moved = true;
    // Matched by name and parameter count, as the object's index may differ in the new show.
    for (int camera : camerasAt(show, t))
        if (show.objectName(camera) == name &&
            show.parameterCount(camera) == static_cast<int>(flown->values().size())) {
            flown->moveTo(camera);
            return std::nullopt;
        }
    flown.reset();
    return "the camera " + name + " is not on in the show as saved: the show's view again";
}

void FlightController::move(const PointerMove& pointer)
{
    if (!flown)
        return;
    // Dragging right turns right and slides the camera left, dragging down turns down and slides
    // it up: the scene follows the mouse.
    if (pointer.leftHeld)
        flown->turn(-pointer.right * turnDegreesPerPixel, -pointer.down * turnDegreesPerPixel);
    else if (pointer.rightHeld)
        flown->slide(-pointer.right * slidePerPixel, pointer.down * slidePerPixel);
    else
        return;
    moved = true;
}

void FlightController::turnWheel(bool up)
{
    if (!flown)
        return;
    flown->zoom(up ? wheelZoom : 1 / wheelZoom);
    moved = true;
}

void FlightController::steer(const FlightControls& controls, uint32_t tick)
{
    // The tick is noted on every call, so time with nothing held never counts as a flight's
    // elapsed time.
    const uint32_t elapsed = tick - lastSteerTick;
    lastSteerTick = tick;
    if (!flown || !controls.any())
        return;
    flown->fly(controls, elapsed / 1000.0);
    moved = true;
}

bool FlightController::takeMoved()
{
    const bool result = moved;
    moved = false;
    return result;
}
