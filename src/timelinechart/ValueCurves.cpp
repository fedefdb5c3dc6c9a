#include "ValueCurves.h"

#include <algorithm>
#include <cmath>

RampCubic rampCubic(const ParameterKey& ramp)
{
    const double a = ramp.value;
    const double b = ramp.endValue;
    switch (ramp.shape) {
    case RampShape::Bezier: return {a, ramp.p, ramp.q, b};
    case RampShape::Catmull:
        // Tangents (b - p) / 2 at the start and (q - a) / 2 at the end; a
        // Hermite tangent m is the control value a third of m away.
        return {a, a + (b - ramp.p) / 6.0, b - (ramp.q - a) / 6.0, b};
    case RampShape::Straight: break;
    }
    return {a, a + (b - a) / 3.0, b - (b - a) / 3.0, b};
}

double cubicValue(const RampCubic& c, double u)
{
    const double v = 1.0 - u;
    return v * v * v * c.a + 3.0 * v * v * u * c.c1 + 3.0 * v * u * u * c.c2 + u * u * u * c.b;
}

namespace {

// The part from 0 to u (de Casteljau).
RampCubic headPart(const RampCubic& c, double u)
{
    const auto mix = [u](double x, double y) { return x + (y - x) * u; };
    const double ab = mix(c.a, c.c1);
    const double bc = mix(c.c1, c.c2);
    const double cd = mix(c.c2, c.b);
    const double abc = mix(ab, bc);
    const double bcd = mix(bc, cd);
    return {c.a, ab, abc, mix(abc, bcd)};
}

// The part from u to 1.
RampCubic tailPart(const RampCubic& c, double u)
{
    const RampCubic reversed = headPart({c.b, c.c2, c.c1, c.a}, 1.0 - u);
    return {reversed.b, reversed.c2, reversed.c1, reversed.a};
}

}  // namespace

RampCubic cubicPart(const RampCubic& cubic, double u0, double u1)
{
    if (u1 <= u0) {
        const double value = cubicValue(cubic, u0);
        return {value, value, value, value};
    }
    const RampCubic tail = tailPart(cubic, u0);
    return headPart(tail, (u1 - u0) / (1.0 - u0));
}

void cubicRange(const RampCubic& c, double& low, double& high)
{
    low = std::min(c.a, c.b);
    high = std::max(c.a, c.b);
    // The derivative over 3 is A u^2 + B u + C.
    const double A = -c.a + 3.0 * c.c1 - 3.0 * c.c2 + c.b;
    const double B = 2.0 * (c.a - 2.0 * c.c1 + c.c2);
    const double C = c.c1 - c.a;
    const auto consider = [&](double u) {
        if (!(u > 0.0 && u < 1.0))
            return;
        const double value = cubicValue(c, u);
        low = std::min(low, value);
        high = std::max(high, value);
    };
    if (std::abs(A) < 1e-12) {
        if (std::abs(B) > 1e-12)
            consider(-C / B);
        return;
    }
    const double discriminant = B * B - 4.0 * A * C;
    if (discriminant < 0.0)
        return;
    const double root = std::sqrt(discriminant);
    consider((-B + root) / (2.0 * A));
    consider((-B - root) / (2.0 * A));
}
