#include <gtest/gtest.h>

#include <cmath>

#include "ValueCurves.h"

namespace {

ParameterKey ramp(RampShape shape, float from, float to, float p, float q)
{
    ParameterKey key;
    key.ramp = true;
    key.time = 0;
    key.value = from;
    key.endTime = 1000;
    key.endValue = to;
    key.shape = shape;
    key.p = p;
    key.q = q;
    return key;
}

// The value of each kind of ramp at u, written out from its definition.
double definedValue(const ParameterKey& key, double u)
{
    const double a = key.value;
    const double b = key.endValue;
    const double v = 1 - u;
    switch (key.shape) {
    case RampShape::Bezier: return v * v * v * a + 3 * v * v * u * key.p + 3 * v * u * u * key.q + u * u * u * b;
    case RampShape::Catmull: {
        // Hermite form of the uniform Catmull-Rom segment from a to b with
        // p before a and q after b.
        const double startTangent = (b - key.p) / 2;
        const double endTangent = (key.q - a) / 2;
        return (2 * u * u * u - 3 * u * u + 1) * a + (u * u * u - 2 * u * u + u) * startTangent +
               (-2 * u * u * u + 3 * u * u) * b + (u * u * u - u * u) * endTangent;
    }
    case RampShape::Straight: break;
    }
    return a + (b - a) * u;
}

}  // namespace

TEST(ValueCurves, EveryRampIsTheCubicItsDefinitionGives)
{
    const ParameterKey ramps[] = {
        ramp(RampShape::Straight, 2, -3, 0, 0), ramp(RampShape::Bezier, 0, 1, 2, -1),  // overshoots both ways
        ramp(RampShape::Bezier, 1, 1, 1, 1),    ramp(RampShape::Catmull, 0, 1, -4, 6),
        ramp(RampShape::Catmull, 5, 2, 9, -3),
    };
    for (const ParameterKey& key : ramps) {
        const RampCubic cubic = rampCubic(key);
        double lowest = HUGE_VAL;
        double highest = -HUGE_VAL;
        for (int step = 0; step <= 1000; ++step) {
            const double u = step / 1000.0;
            ASSERT_NEAR(cubicValue(cubic, u), definedValue(key, u), 1e-9) << static_cast<int>(key.shape) << " at " << u;
            lowest = std::min(lowest, definedValue(key, u));
            highest = std::max(highest, definedValue(key, u));
        }
        double low = 0;
        double high = 0;
        cubicRange(cubic, low, high);
        EXPECT_NEAR(low, lowest, 1e-5) << static_cast<int>(key.shape);
        EXPECT_NEAR(high, highest, 1e-5) << static_cast<int>(key.shape);
        EXPECT_LE(low, lowest + 1e-12);
        EXPECT_GE(high, highest - 1e-12);

        // A part of the ramp, as drawn when the picture cuts it, follows the same values.
        const RampCubic part = cubicPart(cubic, 0.25, 0.7);
        for (double v : {0.0, 0.3, 0.5, 1.0})
            EXPECT_NEAR(cubicValue(part, v), definedValue(key, 0.25 + 0.45 * v), 1e-9) << static_cast<int>(key.shape);
    }
}
