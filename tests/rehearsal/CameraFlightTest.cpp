// The flown camera of the rehearsal in-process: which cameras the show is
// drawn through, how the keys and the mouse move one, which one is flown,
// and the keys it prints.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "rehearsal/CameraFlight.h"
#include "rehearsal/FlightController.h"

namespace {

// Indices in the camera's table.
enum { posX, posY, posZ, lookatX, lookatY, lookatZ, upX, upY, upZ, fovy, aspect, clipNear, clipFar };

// Samples each parameter track of the object at t, in the order of the camera table that the enum
// above indexes.
std::vector<float> valuesAt(const Engine& show, int object, uint32_t t)
{
    std::vector<float> values;
    for (int k = 0; k < show.parameterCount(object); ++k)
        values.push_back(show.parameterTrack(object, k).valueAt(t));
    return values;
}

// Three cameras and a layer, created in this order, so far is object 0, near 1, gone 2 and bg 3.
class Flight : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three tracks, so far can be enabled on track 2.
        show.setHeaderField(HeaderTracks, "3");
        ASSERT_TRUE(show.createTracks());
        for (const char* name : {"far", "near", "gone"})
            show.createObject(name, "camera", 0, nullptr);
        show.createObject("bg", "layer", 0, nullptr);
        // far is on in track 2; near, gone and bg are on in track 0, and gone turns off at 1000
        // ms.
        ASSERT_TRUE(show.setEnabled("far", 0, true, 2));
        ASSERT_TRUE(show.setEnabled("near", 0, true, 0));
        ASSERT_TRUE(show.setEnabled("gone", 0, true, 0));
        ASSERT_TRUE(show.setEnabled("gone", 1000, false, 0));
        ASSERT_TRUE(show.setEnabled("bg", 0, true, 0));
        // near is keyed at (0, 0, 10); everything else keeps its defaults.
        ASSERT_TRUE(show.setParameter("near", "pos.z", 0, 10));
    }

    // Builds a flight from the object's parameter table and its values at t, so it starts where
    // the show has the camera.
    CameraFlight flightOf(int object, uint32_t t) const
    {
        return CameraFlight(object, show.parameterTableAt(object), valuesAt(show, object, t));
    }

    Engine show;
};

TEST_F(Flight, TheCamerasOnAreThoseOfTheLowestTrackFirstThenInDeclarationOrder)
{
    // At 500, near and gone (track 0, declaration order) come before far (track 2), and bg is left
    // out as a layer; at 2000 gone is off.
    EXPECT_EQ(camerasAt(show, 500), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(camerasAt(show, 2000), (std::vector<int>{1, 0}));
}

TEST_F(Flight, MovesAlongAndAcrossTheViewTurnsAboutTheEyeAndZooms)
{
    CameraFlight flight = flightOf(1, 0);  // at (0, 0, 10), looking at the origin
    const std::vector<float> start = flight.values();
    FlightControls forward;
    forward.forward = 1;
    // One second at half the distance of 10 a second moves the eye from z 10 to 5 and the target
    // from 0 to -5.
    flight.fly(forward, 1.0);  // half the distance a second; the target goes along
    EXPECT_FLOAT_EQ(flight.values()[posZ], 5);
    EXPECT_FLOAT_EQ(flight.values()[lookatZ], -5);

    // Turning left 90 degrees about the eye at (0, 0, 5) swings a view along -z to one along -x,
    // putting the target at (-10, 0, 5).
    flight.turn(90, 0);  // left, about y
    EXPECT_NEAR(flight.values()[lookatX], -10, 1e-4);
    EXPECT_NEAR(flight.values()[lookatZ], 5, 1e-4);
    const std::vector<float> level = flight.values();
    // A turn that would come too close to straight up is refused whole, leaving every value as it
    // was.
    flight.turn(0, 89);  // would come within 2 degrees of straight up
    EXPECT_EQ(flight.values(), level);

    // Half the distance of 10 moves the eye 5 along -z, from z 5 to 0.
    flight.slide(0.5, 0);  // right of a view along -x is -z
    EXPECT_NEAR(flight.values()[posZ], 0, 1e-4);
    EXPECT_NEAR(flight.values()[posX], 0, 1e-4);

    // Zooming divides the field of view: 60 / 2 = 30.
    flight.zoom(2);
    EXPECT_FLOAT_EQ(flight.values()[fovy], 30);
    // 30 / 1000 would be 0.03 degrees; the field of view stops at 1.
    flight.zoom(1000);
    EXPECT_FLOAT_EQ(flight.values()[fovy], 1);
    // What no key moved stays exactly as the show keyed it.
    for (int k : {upX, upY, upZ, aspect, clipNear, clipFar})
        EXPECT_EQ(flight.values()[k], start[k]) << k;
}

TEST_F(Flight, PrintsAKeyForEachValueThatDiffersFromTheShows)
{
    // At 13000 nothing is flown yet, so no key differs from the show's.
    CameraFlight flight = flightOf(1, 13000);
    EXPECT_EQ(flownKeys(show, flight, 13000, TimeNotation::BarsAndBeats),
              "// near flown at #3.1 (13 s): where the show has it, nothing to key\n");
    FlightControls forward;
    forward.forward = 1;
    // The eye moves to z 5 and the target to -5, and zoom(0.5) widens the view to 60 / 0.5 = 120;
    // only these three differ, so only they are printed.
    flight.fly(forward, 1.0);
    flight.zoom(0.5);
    // At the default tempo of 60 a bar is 4 s: 13 s is beat 1 of bar 3.
    EXPECT_EQ(flownKeys(show, flight, 13000, TimeNotation::BarsAndBeats),
              "// near flown at #3.1 (13 s): paste into the Script block\n"
              "#3.1 near.pos.z = 5\n"
              "#3.1 near.lookat.z = -5\n"
              "#3.1 near.fovy = 120\n");
    // In seconds notation the same key is written at @13.
    EXPECT_NE(flownKeys(show, flight, 13000, TimeNotation::Seconds).find("\n@13 near.pos.z = 5\n"), std::string::npos);
}

// C flies the cameras on at the time in turn, from where the show has them,
// then the show's own view again.
TEST_F(Flight, CFliesTheCamerasOnInTurnThenLands)
{
    FlightController controller;
    // Nothing is flown before the first flyNext.
    EXPECT_EQ(controller.flight(), nullptr);
    for (const char* camera : {"near", "gone", "far"}) {
        // Each successful flyNext returns nullopt and takes the next camera in camerasAt order,
        // starting from the show's values at 500.
        EXPECT_EQ(controller.flyNext(show, 500), std::nullopt);
        ASSERT_NE(controller.flight(), nullptr) << camera;
        EXPECT_EQ(controller.flownName(), camera);
        EXPECT_EQ(controller.flight()->values(), valuesAt(show, controller.flight()->object(), 500)) << camera;
        // takeMoved reports a change once, then clears it.
        EXPECT_TRUE(controller.takeMoved()) << camera;
        EXPECT_FALSE(controller.takeMoved()) << camera;
    }
    // Past the last camera flyNext lands: no flight, a change to report, and no message.
    EXPECT_EQ(controller.flyNext(show, 500), std::nullopt) << "past the last: landed, nothing to say";
    EXPECT_EQ(controller.flight(), nullptr);
    EXPECT_TRUE(controller.takeMoved());
    EXPECT_EQ(controller.flyNext(show, 500), std::nullopt);
    // After landing, the cycle starts again from the first camera.
    EXPECT_EQ(controller.flownName(), "near") << "and round again";

    Engine withoutCameras;
    ASSERT_TRUE(withoutCameras.createTracks());
    // Landing and clearing the change first shows that the failed flyNext below reports no change
    // of its own.
    controller.land();
    controller.takeMoved();
    // With no camera on, flyNext returns a message with the time in bars and beats, and flies
    // nothing.
    EXPECT_EQ(controller.flyNext(withoutCameras, 13000), "no camera is on at #3.1 (13 s)");
    EXPECT_EQ(controller.flight(), nullptr);
    EXPECT_FALSE(controller.takeMoved());
}

TEST_F(Flight, AShowReadAgainKeepsTheCameraOfTheSameNameIfItIsOn)
{
    FlightController controller;
    // With nothing flown there is nothing to keep, and no change is reported.
    EXPECT_EQ(controller.keepFlyingIn(show, 0), std::nullopt);
    EXPECT_FALSE(controller.takeMoved()) << "nothing flown, nothing kept";

    Engine saved;
    // The saved show declares gone before near, so near becomes object 1, and it is on only until
    // 5000.
    saved.setHeaderField(HeaderTracks, "1");
    ASSERT_TRUE(saved.createTracks());
    saved.createObject("gone", "camera", 0, nullptr);
    saved.createObject("near", "camera", 0, nullptr);
    ASSERT_TRUE(saved.setEnabled("gone", 0, true, 0));
    ASSERT_TRUE(saved.setEnabled("near", 0, true, 0));
    ASSERT_TRUE(saved.setEnabled("near", 5000, false, 0));
    // Flies near, the first camera at 0, and moves it by a wheel turn so its values differ from
    // the show's.
    controller.flyNext(show, 0);
    controller.turnWheel(true);
    const std::vector<float> flown = controller.flight()->values();
    controller.takeMoved();
    // At 4000 near is on in the saved show, so the flight carries over by name, keeping its flown
    // values.
    EXPECT_EQ(controller.keepFlyingIn(saved, 4000), std::nullopt);
    ASSERT_NE(controller.flight(), nullptr);
    EXPECT_EQ(controller.flight()->object(), 1) << "near, declared second in the show as saved";
    EXPECT_EQ(controller.flight()->values(), flown) << "where it was flown to";
    EXPECT_TRUE(controller.takeMoved()) << "the show read again draws it too";

    // At 5000 near is off, so the controller lands and says why.
    EXPECT_EQ(controller.keepFlyingIn(saved, 5000),
              "the camera near is not on in the show as saved: the show's view again");
    EXPECT_EQ(controller.flight(), nullptr);
    EXPECT_TRUE(controller.takeMoved());
}

// The camera near at (0, 0, 10), looking at the origin with a field of view
// of 60 degrees, moved by one input each.
TEST_F(Flight, TheMouseTheWheelAndTheHeldKeysMoveTheFlownCamera)
{
    // Each case applies at most one pointer move or wheel turn plus held keys, then lists only the
    // values expected to change.
    const struct {
        const char* what;
        std::optional<PointerMove> pointer;
        std::optional<bool> wheelUp;
        FlightControls held;                         // for a second
        std::vector<std::pair<int, float>> changed;  // the values that moved, and where to
    } cases[] = {
        {"dragged right 360 pixels with the left button: turned right a quarter",
         PointerMove{360, 0, true, false},
         {},
         {},
         {{lookatX, 10}, {lookatZ, 10}}},
        {"dragged right 100 pixels with the right button: slid left 0.4 of the distance",
         PointerMove{100, 0, false, true},
         {},
         {},
         {{posX, -4}, {lookatX, -4}}},
        {"dragged down 50 pixels with the right button: slid up 0.2 of the distance",
         PointerMove{0, 50, false, true},
         {},
         {},
         {{posY, 2}, {lookatY, 2}}},
        {"moved with no button held: nothing", PointerMove{100, 100, false, false}, {}, {}, {}},
        {"the wheel up: zoomed in", {}, true, {}, {{fovy, 60 / 1.1f}}},
        {"the wheel down: zoomed out", {}, false, {}, {{fovy, 66}}},
        {"W held: forward half the distance a second",
         {},
         {},
         FlightControls{1, 0, 0, 0, 0, 0, false},
         {{posZ, 5}, {lookatZ, -5}}},
        {"Shift and S held: back four times as fast",
         {},
         {},
         FlightControls{-1, 0, 0, 0, 0, 0, true},
         {{posZ, 30}, {lookatZ, 20}}},
        {"nothing held: nothing", {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new controller per case, so no case inherits the last one's flight.
        FlightController controller;
        controller.flyNext(show, 0);
        ASSERT_EQ(controller.flownName(), "near");
        // Steering with nothing held at 1000 sets the clock, so the case's held keys act over the
        // 1000 ms to the next steer; takeMoved then clears the change from starting to fly.
        controller.steer({}, 1000);
        controller.takeMoved();
        std::vector<float> expected = controller.flight()->values();
        for (const auto& [index, value] : c.changed)
            expected[index] = value;

        if (c.pointer)
            controller.move(*c.pointer);
        if (c.wheelUp)
            controller.turnWheel(*c.wheelUp);
        controller.steer(c.held, 2000);
        // Every value is compared, so a value the case should leave alone must also stay put.
        for (size_t k = 0; k < expected.size(); ++k)
            EXPECT_NEAR(controller.flight()->values()[k], expected[k], 1e-4) << "value " << k;
        // A change is reported exactly when the case expects some value to move.
        EXPECT_EQ(controller.takeMoved(), !c.changed.empty());
    }
}

TEST(FlightKeys, EscapeLandsPPrintsAndTheShowsCommandsStayTheShows)
{
    const struct {
        SDLKey key;
        FlightKey meaning;
    } keys[] = {
        {SDLK_ESCAPE, FlightKey::Land},  {SDLK_p, FlightKey::PrintKeys},  {SDLK_c, FlightKey::ForTheShow},
        {SDLK_i, FlightKey::ForTheShow}, {SDLK_r, FlightKey::ForTheShow}, {SDLK_SPACE, FlightKey::Steer},
        {SDLK_RIGHT, FlightKey::Steer},  {SDLK_HOME, FlightKey::Steer},   {SDLK_w, FlightKey::Steer},
    };
    for (const auto& k : keys)
        EXPECT_EQ(flightKeyFor(k.key), k.meaning) << SDL_GetKeyName(k.key);
}

// Opposite keys cancel on an axis; either Shift sets fast, Ctrl does not, and =, + and keypad +
// all zoom in.
TEST(FlightKeys, HeldKeysAreAxesThatCancelOut)
{
    const struct {
        std::vector<SDLKey> held;
        SDLMod modifiers;
        FlightControls controls;
    } cases[] = {
        {{}, KMOD_NONE, {}},
        {{SDLK_w}, KMOD_NONE, {1, 0, 0, 0, 0, 0, false}},
        {{SDLK_w, SDLK_s}, KMOD_NONE, {0, 0, 0, 0, 0, 0, false}},
        {{SDLK_s, SDLK_a, SDLK_q}, KMOD_LSHIFT, {-1, -1, -1, 0, 0, 0, true}},
        {{SDLK_d, SDLK_e, SDLK_LEFT, SDLK_UP}, KMOD_NONE, {0, 1, 1, 1, 1, 0, false}},
        {{SDLK_RIGHT, SDLK_DOWN, SDLK_KP_MINUS}, KMOD_RSHIFT, {0, 0, 0, -1, -1, -1, true}},
        {{SDLK_EQUALS}, KMOD_NONE, {0, 0, 0, 0, 0, 1, false}},
        {{SDLK_PLUS, SDLK_MINUS}, KMOD_NONE, {0, 0, 0, 0, 0, 0, false}},
        {{SDLK_KP_PLUS}, KMOD_LCTRL, {0, 0, 0, 0, 0, 1, false}},
    };
    for (const auto& c : cases) {
        // SDLK_LAST entries, so any key's index is in range, as in SDL's key-state table.
        std::vector<Uint8> keys(SDLK_LAST, 0);
        for (SDLKey key : c.held)
            keys[key] = 1;
        const FlightControls controls = controlsHeld(keys.data(), c.modifiers);
        // Compares the seven fields as one vector, so a mismatch prints every axis at once.
        const auto axes = [](const FlightControls& f) {
            return std::vector<int>{f.forward, f.right, f.up, f.turnLeft, f.turnUp, f.zoomIn, f.fast ? 1 : 0};
        };
        EXPECT_EQ(axes(controls), axes(c.controls)) << c.held.size() << " keys held";
    }
}

}  // namespace
