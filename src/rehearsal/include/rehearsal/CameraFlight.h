#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "script/ShowTime.h"

// The cameras the show is drawn through at t: those that are on in some
// track, by the lowest track they are on in (track 0 reaches the screen),
// then in declaration order.
std::vector<int> camerasAt(const Engine& show, uint32_t t);

// What the held keys ask of a flown camera, each -1, 0 or 1.
struct FlightControls {
    int forward = 0;   // 1: forward, -1: back
    int right = 0;     // 1: slide right, -1: left
    int up = 0;        // 1: slide up, -1: down
    int turnLeft = 0;  // -1: right
    int turnUp = 0;    // -1: down
    int zoomIn = 0;    // -1: out
    bool fast = false;

    bool any() const { return forward || right || up || turnLeft || turnUp || zoomIn; }
};

// A camera moved by hand as a 3D editor's fly mode moves it: forward and
// back along the view, sideways and up across it (the target goes along),
// turned about its eye, zoomed by its field of view. Holds the values of
// all the camera's parameters, in its table's order.
class CameraFlight {
public:
    // Starts where the camera's values put it.
    CameraFlight(int object, const ParameterTable& table, std::vector<float> values);

    // Moves, turns and zooms as the held keys ask, for `seconds`.
    void fly(const FlightControls& controls, double seconds);
    // Turns the view about the eye: left about the camera's up direction, up
    // about its right-hand side; never up to the up direction itself.
    void turn(double leftDegrees, double upDegrees);
    // Moves eye and target sideways and up by fractions of their distance.
    void slide(double right, double up);
    // Narrows the field of view by the factor (widens it below 1).
    void zoom(double factor);

    int object() const { return flownObject; }
    void moveTo(int object) { flownObject = object; }
    const std::vector<float>& values() const { return flown; }

private:
    int flownObject;
    std::vector<float> flown;
    int pos = -1;  // table index of pos.x; pos.y and pos.z follow
    int lookat = -1;
    int up = -1;
    int fovy = -1;
};

// The lines of the Script block that key the flown camera where it is, at
// t, for each parameter whose flown value differs from the show's there,
// after a comment line that says what they are:
//   // cam flown at #6.2 (12.5 s): paste into the Script block
//   #6.2 cam.pos.x = -4.125
std::string flownKeys(const Engine& show, const CameraFlight& flight, uint32_t t, TimeNotation notation);
