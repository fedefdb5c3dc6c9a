#include "timeline/Curves.h"

#include <algorithm>
#include <cmath>

namespace {

// A Catmull-Rom segment is the Bézier whose control values lie a sixth of
// the neighbours' difference beyond its ends: it leaves A with slope
// (B - before) / 2 and arrives at B with slope (after - A) / 2.
struct BezierControls {
    double p;
    double q;
};

BezierControls catmullControls(double before, double a, double b, double after)
{
    return {a + (b - before) / 6.0, b - (after - a) / 6.0};
}

// A straight line is the Bézier with its controls at a third and two thirds.
BezierControls bezierControls(const RampCurve& curve, double a, double b)
{
    switch (curve.form) {
    case CurveForm::Bezier: return {curve.p, curve.q};
    case CurveForm::Catmull: return catmullControls(curve.p, a, b, curve.q);
    case CurveForm::Line: break;
    }
    return {a + (b - a) / 3.0, b - (b - a) / 3.0};
}

}  // namespace

double bezierValue(double a, double p, double q, double b, double u)
{
    const double v = 1.0 - u;
    return v * v * v * a + 3.0 * v * v * u * p + 3.0 * v * u * u * q + u * u * u * b;
}

double catmullValue(double before, double a, double b, double after, double u)
{
    const BezierControls controls = catmullControls(before, a, b, after);
    return bezierValue(a, controls.p, controls.q, b, u);
}

double curveValue(const RampCurve& curve, double a, double b, double u)
{
    switch (curve.form) {
    case CurveForm::Bezier: return bezierValue(a, curve.p, curve.q, b, u);
    case CurveForm::Catmull: return catmullValue(curve.p, a, b, curve.q, u);
    case CurveForm::Line: break;
    }
    return a + (b - a) * u;
}

// The extremes lie at the ends or where the slope, a quadratic in u, is zero.
ValueSpan curveSpan(const RampCurve& curve, double a, double b)
{
    const BezierControls controls = bezierControls(curve, a, b);
    const double d0 = controls.p - a;
    const double d1 = controls.q - controls.p;
    const double d2 = b - controls.q;
    // slope / 3 = (1 - u)^2 d0 + 2 (1 - u) u d1 + u^2 d2 = k2 u^2 + k1 u + k0
    const double k2 = d0 - 2.0 * d1 + d2;
    const double k1 = 2.0 * (d1 - d0);
    const double k0 = d0;
    ValueSpan span{std::min(a, b), std::max(a, b)};
    const auto include = [&](double u) {
        if (!(u > 0.0 && u < 1.0))
            return;
        const double value = bezierValue(a, controls.p, controls.q, b, u);
        span.low = std::min(span.low, value);
        span.high = std::max(span.high, value);
    };
    if (k2 == 0.0) {
        if (k1 != 0.0)
            include(-k0 / k1);
        return span;
    }
    const double discriminant = k1 * k1 - 4.0 * k2 * k0;
    if (discriminant < 0.0)
        return span;
    const double root = std::sqrt(discriminant);
    include((-k1 + root) / (2.0 * k2));
    include((-k1 - root) / (2.0 * k2));
    return span;
}
