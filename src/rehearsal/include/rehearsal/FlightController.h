#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "rehearsal/CameraFlight.h"

// A movement of the mouse over the window, in pixels, with the buttons held.
struct PointerMove {
    int right = 0;
    int down = 0;
    bool leftHeld = false;
    bool rightHeld = false;
};

// What a key pressed while a camera is flown asks for.
enum class FlightKey {
    Steer,      // nothing now: the keys that fly the camera act while held
    Land,       // Escape: back to the show's view
    PrintKeys,  // P: print the keys that put the camera where it is
    ForTheShow  // C, I and R: the rehearsal's command as ever
};
FlightKey flightKeyFor(SDLKey key);

// What the held keys ask of a flown camera: W and S forward and back, D
// and A right and left, E and Q up and down, the arrows turn, plus and
// minus zoom, Shift hurries. `keys` is SDL's key state, indexed by SDLKey.
FlightControls controlsHeld(const Uint8* keys, SDLMod modifiers);

// The rehearsal's flown camera: which camera is flown, from where, and how
// the mouse and the held keys move it. The show is drawn with the flown
// camera's values in place of its tracks' (Engine::overrideParameters):
// they are flight()'s values, and change when takeMoved says so.
class FlightController {
public:
    // The camera flown; null while the show's own view is drawn.
    const CameraFlight* flight() const { return flown ? &*flown : nullptr; }
    const std::string& flownName() const { return name; }

    // Flies the next camera the show is drawn through at t (see camerasAt)
    // after the one flown, from where the show has it; past the last, lands.
    // A note for the status when the show has no camera on at t.
    std::optional<std::string> flyNext(const Engine& show, uint32_t t);
    void land();
    // For a show read again: the camera of the same name flies on where it
    // was, if it is on there at t; otherwise the flight lands, with a note
    // that says so.
    std::optional<std::string> keepFlyingIn(const Engine& show, uint32_t t);

    // The mouse turns the camera about its eye with the left button held,
    // slides it with the right; the wheel zooms (up: in).
    void move(const PointerMove& pointer);
    void turnWheel(bool up);
    // Each frame: flies as the held keys ask for the ticks since the last call.
    void steer(const FlightControls& controls, uint32_t tick);

    // Whether the flight moved, started or landed since the last call.
    bool takeMoved();

private:
    std::optional<CameraFlight> flown;
    std::string name;  // of the camera flown
    uint32_t lastSteerTick = 0;
    bool moved = false;
};
