#pragma once
#include "timelinechart/TimelineModel.h"

// Small models of shows for the picture's tests.

inline Origin scriptLine(int line, std::vector<int> runLines = {})
{
    std::vector<SourcePlace> runs;
    for (int run : runLines)
        runs.push_back({"data/script.txt", run});
    return Origin{{"data/script.txt", line}, runs};
}

inline ParameterKey heldKey(uint32_t time, float value, Origin origin)
{
    ParameterKey key;
    key.time = time;
    key.value = value;
    key.origin = std::move(origin);
    return key;
}

inline ParameterKey rampKey(uint32_t time, float value, uint32_t endTime, float endValue, Origin origin)
{
    ParameterKey key = heldKey(time, value, std::move(origin));
    key.ramp = true;
    key.endTime = endTime;
    key.endValue = endValue;
    return key;
}

// Four bars at 120 beats per minute (a bar lasts 2000 ms), ending at 8000:
//   track 0: logo on from 2000 (line 20) to 6000 (line 30); track 1 to a
//   buffer of 256x128 at 4000 (line 22);
//   logo.alpha: 0 to 1 from 2000 to 4000 (line 12, in the run of fade on
//   line 25), then 0.5 at 6000 (line 31).
inline TimelineModel smallShow()
{
    TimelineModel show;
    show.title = "Small";
    show.tempo = {120.0f, 4};
    show.endMs = 8000;
    show.tracks.resize(2);
    EnabledSpan logo;
    logo.object = "logo";
    logo.from = 2000;
    logo.to = 6000;
    logo.enabledAt = scriptLine(20);
    logo.disabledAt = scriptLine(30);
    show.tracks[0].spans.push_back(logo);
    show.tracks[1].routing.push_back({4000, 256, 128, scriptLine(22)});
    ParameterRow alpha{"alpha", 1.0f, {}};
    alpha.keys.push_back(rampKey(2000, 0.0f, 4000, 1.0f, scriptLine(12, {25})));
    alpha.keys.push_back(heldKey(6000, 0.5f, scriptLine(31)));
    show.objects.push_back({"logo", {alpha}});
    show.runs.push_back({"fade", 2000, 4000, scriptLine(25)});
    return show;
}
