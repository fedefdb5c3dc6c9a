// The flown camera of the rehearsal in-process: which cameras the show is
// drawn through, how the keys move one, and the keys it prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "rehearsal/CameraFlight.h"

namespace {

// Indices in the camera's table.
enum { posX, posY, posZ, lookatX, lookatY, lookatZ, upX, upY, upZ, fovy, aspect, clipNear, clipFar };

std::vector<float> valuesAt(const Engine& show, int object, uint32_t t)
{
    std::vector<float> values;
    for (int k = 0; k < show.parameterCount(object); ++k)
        values.push_back(show.parameterTrack(object, k).valueAt(t));
    return values;
}

class Flight : public ::testing::Test {
protected:
    void SetUp() override
    {
        show.setHeaderField(HeaderTracks, "3");
        ASSERT_TRUE(show.createTracks());
        for (const char* name : {"far", "near", "gone"})
            show.createObject(name, "camera", 0, nullptr);
        show.createObject("bg", "layer", 0, nullptr);
        ASSERT_TRUE(show.setEnabled("far", 0, true, 2));
        ASSERT_TRUE(show.setEnabled("near", 0, true, 0));
        ASSERT_TRUE(show.setEnabled("gone", 0, true, 0));
        ASSERT_TRUE(show.setEnabled("gone", 1000, false, 0));
        ASSERT_TRUE(show.setEnabled("bg", 0, true, 0));
        ASSERT_TRUE(show.setParameter("near", "pos.z", 0, 10));
    }

    CameraFlight flightOf(int object, uint32_t t) const
    {
        return CameraFlight(object, show.parameterTableAt(object), valuesAt(show, object, t));
    }

    Engine show;
};

TEST_F(Flight, TheCamerasOnAreThoseOfTheLowestTrackFirstThenInDeclarationOrder)
{
    EXPECT_EQ(camerasAt(show, 500), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(camerasAt(show, 2000), (std::vector<int>{1, 0}));
}

TEST_F(Flight, MovesAlongAndAcrossTheViewTurnsAboutTheEyeAndZooms)
{
    CameraFlight flight = flightOf(1, 0);  // at (0, 0, 10), looking at the origin
    const std::vector<float> start = flight.values();
    FlightControls forward;
    forward.forward = 1;
    flight.fly(forward, 1.0);  // half the distance a second; the target goes along
    EXPECT_FLOAT_EQ(flight.values()[posZ], 5);
    EXPECT_FLOAT_EQ(flight.values()[lookatZ], -5);

    flight.turn(90, 0);  // left, about y
    EXPECT_NEAR(flight.values()[lookatX], -10, 1e-4);
    EXPECT_NEAR(flight.values()[lookatZ], 5, 1e-4);
    const std::vector<float> level = flight.values();
    flight.turn(0, 89);  // would come within 2 degrees of straight up
    EXPECT_EQ(flight.values(), level);

    flight.slide(0.5, 0);  // right of a view along -x is -z
    EXPECT_NEAR(flight.values()[posZ], 0, 1e-4);
    EXPECT_NEAR(flight.values()[posX], 0, 1e-4);

    flight.zoom(2);
    EXPECT_FLOAT_EQ(flight.values()[fovy], 30);
    flight.zoom(1000);
    EXPECT_FLOAT_EQ(flight.values()[fovy], 1);
    // What no key moved stays exactly as the show keyed it.
    for (int k : {upX, upY, upZ, aspect, clipNear, clipFar})
        EXPECT_EQ(flight.values()[k], start[k]) << k;
}

TEST_F(Flight, PrintsAKeyForEachValueThatDiffersFromTheShows)
{
    CameraFlight flight = flightOf(1, 13000);
    EXPECT_EQ(flownKeys(show, flight, 13000, TimeNotation::BarsAndBeats),
              "// near flown at #3.1 (13 s): where the show has it, nothing to key\n");
    FlightControls forward;
    forward.forward = 1;
    flight.fly(forward, 1.0);
    flight.zoom(0.5);
    // At the default tempo of 60 a bar is 4 s: 13 s is beat 1 of bar 3.
    EXPECT_EQ(flownKeys(show, flight, 13000, TimeNotation::BarsAndBeats),
              "// near flown at #3.1 (13 s): paste into the Script block\n"
              "#3.1 near.pos.z = 5\n"
              "#3.1 near.lookat.z = -5\n"
              "#3.1 near.fovy = 120\n");
    EXPECT_NE(flownKeys(show, flight, 13000, TimeNotation::Seconds).find("\n@13 near.pos.z = 5\n"), std::string::npos);
}

}  // namespace
