#pragma once
#include "timelinechart/TimelineModel.h"

// A ramp's value over its span as a cubic in u (0 at the start, 1 at the
// end): the Bezier values a, c1, c2, b. Straight and Catmull-Rom ramps are
// cubics too, so every ramp draws as one cubic segment.
struct RampCubic {
    double a = 0;
    double c1 = 0;
    double c2 = 0;
    double b = 0;
};

RampCubic rampCubic(const ParameterKey& ramp);
double cubicValue(const RampCubic& cubic, double u);
// The part of the cubic between u0 and u1, again as a cubic over 0 to 1.
RampCubic cubicPart(const RampCubic& cubic, double u0, double u1);
// The smallest and largest value the cubic takes between 0 and 1.
void cubicRange(const RampCubic& cubic, double& low, double& high);
