#pragma once
#include <cstdint>

// The path a ramp takes from its first value A to its second value B, with u
// running from 0 to 1 over the ramp's time.
enum class CurveForm : int32_t {
    Line = 0,  // a straight line
    Bezier,    // a cubic Bézier with the control values p and q
    Catmull,   // the Catmull-Rom segment whose neighbours are p (before A) and q (after B)
};

// The zero record is the straight line.
struct RampCurve {
    CurveForm form = CurveForm::Line;
    float p = 0.0f;
    float q = 0.0f;
};

double bezierValue(double a, double p, double q, double b, double u);
double catmullValue(double before, double a, double b, double after, double u);
// The curve's value at u, for any form.
double curveValue(const RampCurve& curve, double a, double b, double u);

struct ValueSpan {
    double low;
    double high;
};
// The lowest and the highest value the curve takes for u from 0 to 1.
ValueSpan curveSpan(const RampCurve& curve, double a, double b);
