#include "timeline/Curves.h"

#include <algorithm>
#include <cmath>

namespace {

// The part from 0 to u (de Casteljau).
CubicCurve headPart(const CubicCurve& c, double u)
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
CubicCurve tailPart(const CubicCurve& c, double u)
{
    const CubicCurve reversed = headPart({c.b, c.c2, c.c1, c.a}, 1.0 - u);
    return {reversed.b, reversed.c2, reversed.c1, reversed.a};
}

}  // namespace

CubicCurve curveCubic(const RampCurve& curve, double a, double b)
{
    switch (curve.form) {
    case CurveForm::Bezier: return {a, curve.p, curve.q, b};
    case CurveForm::Catmull:
        // It leaves A with slope (B - before) / 2 and arrives at B with slope
        // (after - A) / 2; a Bézier's control value lies a third of its
        // end's slope away.
        return {a, a + (b - curve.p) / 6.0, b - (curve.q - a) / 6.0, b};
    case CurveForm::Line: break;
    }
    return {a, a + (b - a) / 3.0, b - (b - a) / 3.0, b};
}

double cubicValue(const CubicCurve& c, double u)
{
    const double v = 1.0 - u;
    return v * v * v * c.a + 3.0 * v * v * u * c.c1 + 3.0 * v * u * u * c.c2 + u * u * u * c.b;
}

CubicCurve cubicPart(const CubicCurve& cubic, double u0, double u1)
{
    if (u1 <= u0) {
        const double value = cubicValue(cubic, u0);
        return {value, value, value, value};
    }
    const CubicCurve tail = tailPart(cubic, u0);
    return headPart(tail, (u1 - u0) / (1.0 - u0));
}

// The extremes lie at the ends or where the slope, a quadratic in u, is
// zero. Its roots are q / k2 and k0 / q with q = -(k1 + sign(k1) sqrt(D)) / 2,
// which cancels no digits: a square term that is zero or rounding alone, as
// for a line or a parabola written as a cubic, needs no threshold, and the
// span is as exact at 1e-13 as at 1e20.
ValueSpan cubicSpan(const CubicCurve& c)
{
    // slope / 3 = k2 u^2 + k1 u + k0
    const double k2 = -c.a + 3.0 * c.c1 - 3.0 * c.c2 + c.b;
    const double k1 = 2.0 * (c.a - 2.0 * c.c1 + c.c2);
    const double k0 = c.c1 - c.a;
    ValueSpan span{std::min(c.a, c.b), std::max(c.a, c.b)};
    const auto include = [&](double u) {
        if (!(u > 0.0 && u < 1.0))
            return;
        const double value = cubicValue(c, u);
        span.low = std::min(span.low, value);
        span.high = std::max(span.high, value);
    };
    const double discriminant = k1 * k1 - 4.0 * k2 * k0;
    if (!(discriminant >= 0.0))
        return span;
    const double q = -0.5 * (k1 + std::copysign(std::sqrt(discriminant), k1));
    if (k2 != 0.0)
        include(q / k2);
    if (q != 0.0)
        include(k0 / q);
    return span;
}

double curveValue(const RampCurve& curve, double a, double b, double u)
{
    if (curve.form == CurveForm::Line)
        return a + (b - a) * u;
    return cubicValue(curveCubic(curve, a, b), u);
}

ValueSpan curveSpan(const RampCurve& curve, double a, double b)
{
    return cubicSpan(curveCubic(curve, a, b));
}
