#include "timeline/KeyframeTrack.h"

#include <algorithm>

KeyframeTrack::KeyframeTrack()
{
    keys.push_back({0, 0.0f, 0.0f});
    curves.emplace_back();
}

bool KeyframeTrack::addKey(uint32_t time, float value)
{
    if (time < lastTime())
        return false;
    reach.push_back(reach.empty() ? time : std::max(reach.back(), time));
    keys.push_back({time, value, 0.0f});
    curves.emplace_back();
    return true;
}

bool KeyframeTrack::addRamp(uint32_t time, float value, uint32_t endTime, float endValue)
{
    return addCurve(time, value, endTime, endValue, RampCurve());
}

bool KeyframeTrack::addCurve(uint32_t time, float value, uint32_t endTime, float endValue, const RampCurve& curve)
{
    if (!addKey(time, value))
        return false;
    curves.back() = curve;
    // The span is a signed millisecond count; an empty span leaves an empty
    // segment whose slope is never used.
    const int32_t span = static_cast<int32_t>(endTime - time);
    if (curve.form == CurveForm::Line && span != 0)
        keys.back().slope = static_cast<float>((endValue - value) / static_cast<double>(span));
    // The end key is not checked against the start: a ramp may end before it starts.
    reach.push_back(std::max(reach.back(), endTime));
    keys.push_back({endTime, endValue, 0.0f});
    curves.emplace_back();
    return true;
}

// A key's segment runs from its time up to the next key's time. The key in
// use at t is the first whose successor starts after t: every key before it
// has started and ended by t. With no such key the last one holds for ever.
// A segment in use is never empty, so key.time <= t < next.time.
int KeyframeTrack::keyIndexAt(uint32_t t) const
{
    return static_cast<int>(std::upper_bound(reach.begin(), reach.end(), t) - reach.begin());
}

float KeyframeTrack::valueAt(uint32_t t) const
{
    const size_t index = static_cast<size_t>(keyIndexAt(t));
    const Keyframe& key = keys[index];
    if (index == reach.size())
        return key.value;
    const RampCurve& curve = curves[index];
    if (curve.form == CurveForm::Line)
        return static_cast<float>(key.value + static_cast<double>(t - key.time) * key.slope);
    const Keyframe& end = keys[index + 1];
    const double u = static_cast<double>(t - key.time) / static_cast<double>(end.time - key.time);
    return static_cast<float>(curveValue(curve, key.value, end.value, u));
}
