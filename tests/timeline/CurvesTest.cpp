#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "timeline/Curves.h"

namespace {

// The value of each form at u, written out from its definition.
double definedValue(const RampCurve& curve, double a, double b, double u)
{
    const double v = 1 - u;
    switch (curve.form) {
    case CurveForm::Bezier: return v * v * v * a + 3 * v * v * u * curve.p + 3 * v * u * u * curve.q + u * u * u * b;
    case CurveForm::Catmull: {
        // Hermite form of the uniform Catmull-Rom segment from a to b with
        // p before a and q after b.
        const double startTangent = (b - curve.p) / 2;
        const double endTangent = (curve.q - a) / 2;
        return (2 * u * u * u - 3 * u * u + 1) * a + (u * u * u - 2 * u * u + u) * startTangent +
               (-2 * u * u * u + 3 * u * u) * b + (u * u * u - u * u) * endTangent;
    }
    case CurveForm::Line: break;
    }
    return a + (b - a) * u;
}

}  // namespace

TEST(Curves, EveryFormIsTheCubicItsDefinitionGives)
{
    const struct {
        RampCurve curve;
        float a, b;
    } ramps[] = {
        {{}, 2, -3},
        {{CurveForm::Bezier, 2, -1}, 0, 1},  // overshoots both ways
        {{CurveForm::Bezier, 1, 1}, 1, 1},
        {{CurveForm::Catmull, -4, 6}, 0, 1},
        {{CurveForm::Catmull, 9, -3}, 5, 2},
    };
    for (const auto& ramp : ramps) {
        const int form = static_cast<int>(ramp.curve.form);
        const CubicCurve cubic = curveCubic(ramp.curve, ramp.a, ramp.b);
        for (int step = 0; step <= 1000; ++step) {
            const double u = step / 1000.0;
            const double defined = definedValue(ramp.curve, ramp.a, ramp.b, u);
            ASSERT_NEAR(cubicValue(cubic, u), defined, 1e-9) << form << " at " << u;
            ASSERT_NEAR(curveValue(ramp.curve, ramp.a, ramp.b, u), defined, 1e-9) << form << " at " << u;
        }
        // A part of the ramp, as the timeline picture draws one it cuts, follows the same values.
        const CubicCurve part = cubicPart(cubic, 0.25, 0.7);
        for (double v : {0.0, 0.3, 0.5, 1.0})
            EXPECT_NEAR(cubicValue(part, v), definedValue(ramp.curve, ramp.a, ramp.b, 0.25 + 0.45 * v), 1e-9) << form;
    }
}

// The span is exact where the extremes are known, also for the cubics whose
// slope has no square term or one that is rounding alone (a constant, a
// line, a parabola written as a cubic), and at any scale.
TEST(Curves, SpanHoldsTheExtremes)
{
    // bezier (-1 2) from 0 to 1: extremes at u = 1/2 -+ sqrt(2)/4
    const double overshoot = (std::sqrt(2.0) - 1) / 2;
    const struct {
        const char* name;
        CubicCurve cubic;
        double low, high;
    } cases[] = {
        {"straight", curveCubic({}, 2, -1), -1, 2},
        {"bezier inside its ends", curveCubic({CurveForm::Bezier, 0, 1}, 0, 1), 0, 1},
        {"bezier overshooting", curveCubic({CurveForm::Bezier, -1, 2}, 0, 1), -overshoot, 1 + overshoot},
        // greatest at u = 3/4
        {"bezier past one end", curveCubic({CurveForm::Bezier, 0, 3}, 0, 1), 0, 1.6875},
        // Bezier controls -1/6 and 7/6: extremes at u = 1/2 -+ sqrt(7)/6
        {"catmull overshooting", curveCubic({CurveForm::Catmull, 2, -1}, 0, 1), -0.014451643818114831,
         1.0144516438181148},
        {"catmull evenly spaced", curveCubic({CurveForm::Catmull, -1, 2}, 0, 1), 0, 1},
        {"constant", {0.3, 0.3, 0.3, 0.3}, 0.3, 0.3},
        {"straight through decimals", curveCubic({}, 0.1, 0.7), 0.1, 0.7},
        // The quadratic Bézier (0 1 0.3) is 2u - 1.7u^2: greatest at u = 10/17.
        {"parabola", {0, 2.0 / 3, 0.3 + 2.0 / 3 * 0.7, 0.3}, 0, 10.0 / 17},
        {"overshooting at 1e-13", {0, -1e-13, 2e-13, 1e-13}, -overshoot * 1e-13, (1 + overshoot) * 1e-13},
        {"overshooting at 1e20", {0, -1e20, 2e20, 1e20}, -overshoot * 1e20, (1 + overshoot) * 1e20},
    };
    for (const auto& c : cases) {
        const ValueSpan span = cubicSpan(c.cubic);
        const double tolerance = 1e-12 * std::max(std::abs(c.low), std::abs(c.high));
        EXPECT_NEAR(span.low, c.low, tolerance) << c.name;
        EXPECT_NEAR(span.high, c.high, tolerance) << c.name;
    }
}
