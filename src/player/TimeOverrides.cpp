/*
 * Each text that readScriptTime accepts replaces the show's start or end time; others leave it.
 */
#include "player/TimeOverrides.h"

void overrideShowTimes(Engine& engine, const std::string& start, const std::string& end)
{
    uint32_t ms = 0;
    if (engine.readScriptTime(start, ms))
        engine.setStartTime(ms);
    if (engine.readScriptTime(end, ms))
        engine.setEndTime(ms);
}
