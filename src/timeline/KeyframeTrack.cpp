#include "timeline/KeyframeTrack.h"

#include "TimeOrder.h"

KeyframeTrack::KeyframeTrack()
{
    addKey(0, 0.0f);
}

bool KeyframeTrack::addKey(uint32_t time, float value)
{
    if (time < lastTime) {
        reportTimeOrder();
        return false;
    }
    keys.push_back({time, value, 0, 0.0f});
    lastTime = time;
    return true;
}

bool KeyframeTrack::addRamp(uint32_t time, float value, uint32_t endTime, float endValue)
{
    if (!addKey(time, value)) {
        reportTimeOrder();
        return false;
    }
    // The span is a signed millisecond count; an empty span leaves an empty
    // segment whose slope is never used.
    const int32_t span = static_cast<int32_t>(endTime - time);
    keys.back().slope = span != 0 ? static_cast<float>((endValue - value) / static_cast<double>(span))
                                  : 0.0f;
    keys.push_back({endTime, endValue, 0, 0.0f});
    lastTime = endTime;
    return true;
}

float KeyframeTrack::valueAt(uint32_t t)
{
    const int last = count() - 1;
    if (last < 0)
        return 0.0f;
    while (cursor < last) {
        const Keyframe& k = keys[cursor];
        const Keyframe& n = keys[cursor + 1];
        if (k.flag == 0 && k.time <= t && t < n.time)
            return static_cast<float>(k.value + static_cast<double>(t - k.time) * k.slope);
        ++cursor;
    }
    return keys[last].value;
}
