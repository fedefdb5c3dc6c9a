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

// Every form is a cubic Bézier in u: its values at u = 0 and 1 and its two
// control values.
struct CubicCurve {
    double a = 0.0;
    double c1 = 0.0;
    double c2 = 0.0;
    double b = 0.0;
};

CubicCurve curveCubic(const RampCurve& curve, double a, double b);
double cubicValue(const CubicCurve& cubic, double u);
// The part of the cubic between u0 and u1, again as a cubic over 0 to 1.
CubicCurve cubicPart(const CubicCurve& cubic, double u0, double u1);

struct ValueSpan {
    double low;
    double high;
};
// The lowest and the highest value the cubic takes for u from 0 to 1.
ValueSpan cubicSpan(const CubicCurve& cubic);

// The ramp's value at u, as the player's tracks take it.
double curveValue(const RampCurve& curve, double a, double b, double u);
// The lowest and the highest value the ramp takes.
ValueSpan curveSpan(const RampCurve& curve, double a, double b);
