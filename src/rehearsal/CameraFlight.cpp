/*
 * Lets a camera of the show be moved by hand and turns where it ends into script keys. A
 * CameraFlight holds a copy of one camera object's parameter values and the indices of pos,
 * lookat, up and fovy within them, -1 where a name is missing or too few values follow; fly, turn,
 * slide and zoom change only that copy. camerasAt lists the cameras on at a time, sorted by their
 * first track and then by object, and flownKeys compares the copy with the show's tracks at t,
 * writing one script line for each value that differs. Vectors are worked in double and stored
 * back as float.
 */
#include "rehearsal/CameraFlight.h"

#include "script/ScriptText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr double degreesToRadians = 3.14159265358979323846 / 180.0;
// Per second: along the view, half the distance to the target; turning,
// 45 degrees; zooming, by a factor of e. Shift makes each four times as fast.
constexpr double movePerSecond = 0.5;
constexpr double turnDegreesPerSecond = 45.0;
constexpr double fastFactor = 4.0;
// The view never comes nearer than this to the up direction.
constexpr double closestToUpDegrees = 2.0;
// Bounds of fovy after a zoom, in degrees.
constexpr double narrowestView = 1.0;
constexpr double widestView = 170.0;
// Eye and target nearer than this move as if this far apart.
constexpr double shortestDistance = 0.01;

struct V {
    double x, y, z;
};
V operator+(V a, V b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V operator-(V a, V b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V operator*(V a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
double dot(V a, V b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V cross(V a, V b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(V a)
{
    return std::sqrt(dot(a, a));
}
// The unit vector along a, or `otherwise` for a vector of no length.
V unit(V a, V otherwise)
{
    const double l = length(a);
    // Lengths under 1e-12 count as none, so no division by a near zero length.
    return l > 1e-12 ? a * (1.0 / l) : otherwise;
}
// a turned by the angle about the unit axis, anticlockwise seen from its tip.
V rotated(V a, V axis, double radians)
{
    // Example: (0, 0, -1) turned 90 degrees about y up gives cos 0 and sin 1, so only cross(axis,
    // a) = (-1, 0, 0) is left: the view turns left.
    return a * std::cos(radians) + cross(axis, a) * std::sin(radians) + axis * (dot(axis, a) * (1 - std::cos(radians)));
}

// Three values from `first` on; nothing for a camera without them (-1).
V vectorAt(const std::vector<float>& values, int first, V otherwise)
{
    // The constructor kept only indices with three values from them, so i + 2 is in range.
    if (first < 0)
        return otherwise;
    const size_t i = static_cast<size_t>(first);
    return {values[i], values[i + 1], values[i + 2]};
}

void setVector(std::vector<float>& values, int first, V v)
{
    // A camera without the parameter is left alone: without lookat, flying moves pos only.
    if (first < 0)
        return;
    const size_t i = static_cast<size_t>(first);
    values[i] = static_cast<float>(v.x);
    values[i + 1] = static_cast<float>(v.y);
    values[i + 2] = static_cast<float>(v.z);
}

int indexOf(const ParameterTable& table, const char* name)
{
    // The first entry with the name wins.
    for (int i = 0; i < table.entryCount; ++i)
        if (std::strcmp(table.names[i], name) == 0)
            return i;
    return -1;
}

const V towardsMinusZ{0, 0, -1};
const V yUp{0, 1, 0};

}  // namespace

std::vector<int> camerasAt(const Engine& show, uint32_t t)
{
    // Pairs sort by track first, the object index breaking ties.
    std::vector<std::pair<int, int>> cameras;  // lowest track, object
    for (int object = 0; object < show.objectCount(); ++object) {
        if (show.objectKind(object) != "camera")
            continue;
        // Cameras with no track on at t are left out.
        const std::vector<int> tracks = show.tracksOn(object, t);
        if (!tracks.empty())
            cameras.emplace_back(tracks.front(), object);
    }
    std::sort(cameras.begin(), cameras.end());
    std::vector<int> objects;
    for (const auto& camera : cameras)
        objects.push_back(camera.second);
    return objects;
}

CameraFlight::CameraFlight(int object, const ParameterTable& table, std::vector<float> values)
    : flownObject(object), flown(std::move(values))
{
    // An index is kept only if count values fit from it: with 10 values and pos.x at 8, 8 + 3
    // exceeds 10, so pos counts as missing.
    const auto usable = [this](int index, int count) {
        return index >= 0 && index + count <= static_cast<int>(flown.size()) ? index : -1;
    };
    pos = usable(indexOf(table, "pos.x"), 3);
    lookat = usable(indexOf(table, "lookat.x"), 3);
    up = usable(indexOf(table, "up.x"), 3);
    fovy = usable(indexOf(table, "fovy"), 1);
}

// Each movement only where its keys are held: values left alone stay
// exactly as the show keyed them.
void CameraFlight::fly(const FlightControls& controls, double seconds)
{
    // Seconds times four with shift held.
    const double speed = seconds * (controls.fast ? fastFactor : 1.0);
    if (controls.forward != 0) {
        const V eye = vectorAt(flown, pos, {0, 0, 0});
        const V target = vectorAt(flown, lookat, {0, 0, 0});
        // Example: a target 10 away held for one second moves 5 units, from 5 away the next second
        // 2.5: the eye nears the target without reaching it, and at the target still moves 0.005 a
        // second.
        const double reach = std::max(length(target - eye), shortestDistance) * movePerSecond * speed;
        // Eye and target move alike, so the direction and the distance of the view are kept; with
        // both at one point the move is along -z.
        const V along = unit(target - eye, towardsMinusZ) * (reach * controls.forward);
        setVector(flown, pos, eye + along);
        setVector(flown, lookat, target + along);
    }
    if (controls.right != 0 || controls.up != 0)
        slide(movePerSecond * speed * controls.right, movePerSecond * speed * controls.up);
    if (controls.turnLeft != 0 || controls.turnUp != 0)
        turn(turnDegreesPerSecond * speed * controls.turnLeft, turnDegreesPerSecond * speed * controls.turnUp);
    // One second zooming in divides fovy by e: 60 degrees becomes about 22.
    if (controls.zoomIn != 0)
        zoom(std::exp(speed * controls.zoomIn));
}

void CameraFlight::turn(double leftDegrees, double upDegrees)
{
    // Turns left about the up direction first, then up about the side; the second turn is dropped
    // whole if it would bring the view within 2 degrees of up or down. Only lookat changes, and
    // the view keeps its length.
    const V eye = vectorAt(flown, pos, {0, 0, 0});
    const V view = vectorAt(flown, lookat, {0, 0, 0}) - eye;
    const V upward = unit(vectorAt(flown, up, yUp), yUp);
    V turned = rotated(view, upward, leftDegrees * degreesToRadians);
    // Falls back to +x when the view runs along up.
    const V side = unit(cross(turned, upward), {1, 0, 0});
    const V raised = rotated(turned, side, upDegrees * degreesToRadians);
    // Clamped so rounding cannot take acos out of its domain.
    const double fromUp = std::acos(std::clamp(dot(unit(raised, towardsMinusZ), upward), -1.0, 1.0));
    const double limit = closestToUpDegrees * degreesToRadians;
    if (fromUp > limit && fromUp < 3.14159265358979323846 - limit)
        turned = raised;
    setVector(flown, lookat, eye + turned);
}

void CameraFlight::slide(double right, double upwards)
{
    const V eye = vectorAt(flown, pos, {0, 0, 0});
    const V target = vectorAt(flown, lookat, {0, 0, 0});
    const double distance = std::max(length(target - eye), shortestDistance);
    const V view = unit(target - eye, towardsMinusZ);
    const V upward = unit(vectorAt(flown, up, yUp), yUp);
    // Lift is recomputed from side and view, so it is square to the view even where up is not.
    const V side = unit(cross(view, upward), {1, 0, 0});
    const V lift = unit(cross(side, view), yUp);
    // Example: with the target 10 away, right = 0.5 shifts eye and target 5 units.
    const V shift = side * (right * distance) + lift * (upwards * distance);
    setVector(flown, pos, eye + shift);
    setVector(flown, lookat, target + shift);
}

void CameraFlight::zoom(double factor)
{
    // Nothing without fovy, and nothing for a factor of zero, below zero or NaN.
    if (fovy < 0 || !(factor > 0))
        return;
    const size_t i = static_cast<size_t>(fovy);
    // A factor above 1 narrows the view, zooming in; the result stays within 1 to 170.
    flown[i] = static_cast<float>(std::clamp(flown[i] / factor, narrowestView, widestView));
}

std::string flownKeys(const Engine& show, const CameraFlight& flight, uint32_t t, TimeNotation notation)
{
    const int object = flight.object();
    const std::string& name = show.objectName(object);
    const ParameterTable table = show.parameterTableAt(object);
    // The smallest of the three counts, so no index runs past any of them.
    const int count =
        std::min({table.entryCount, show.parameterCount(object), static_cast<int>(flight.values().size())});
    const std::string time = scriptTimeToken(t, show.tempo(), notation);
    std::string keys;
    for (int k = 0; k < count; ++k) {
        const float value = flight.values()[static_cast<size_t>(k)];
        // Exact comparison: a value the flight never changed still equals the track's value at the
        // t it was copied at, so it is not keyed.
        if (value != show.parameterTrack(object, k).valueAt(t))
            keys += time + " " + name + "." + table.names[k] + " = " + scriptNumberText(value) + "\n";
    }
    const std::string heading = "// " + name + " flown at " + timeText(t, show.tempo());
    if (keys.empty())
        return heading + ": where the show has it, nothing to key\n";
    return heading + ": paste into the Script block\n" + keys;
}
