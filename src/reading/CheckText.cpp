#include "CheckText.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// A decimal number of `units` hundredths or thousandths, without trailing zeros.
std::string decimalText(uint64_t units, uint64_t perWhole)
{
    std::string text = std::to_string(units / perWhole);
    std::string fraction = std::to_string(perWhole + units % perWhole).substr(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return fraction.empty() ? text : text + "." + fraction;
}

struct BarAndBeat {
    std::string bar;
    std::string beat;
};

// Times are whole milliseconds, so a time written as a whole beat may lie a
// fraction of a millisecond short of it: beats are rounded to hundredths.
std::optional<BarAndBeat> barAndBeat(uint32_t ms, const Tempo& tempo)
{
    if (!(tempo.bpm > 0.0f) || tempo.beatsPerBar <= 0) return std::nullopt;
    const double beatHundredths = ms * static_cast<double>(tempo.bpm) / 600.0;
    if (!(beatHundredths < 1e15)) return std::nullopt;
    const uint64_t hundredths = static_cast<uint64_t>(std::llround(beatHundredths));
    const uint64_t perBar = 100 * static_cast<uint64_t>(tempo.beatsPerBar);
    return BarAndBeat{std::to_string(hundredths / perBar), decimalText(hundredths % perBar, 100)};
}

}  // namespace

std::string countText(uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string secondsNumber(uint64_t ms)
{
    return decimalText(ms, 1000);
}

std::string secondsText(uint32_t ms)
{
    return secondsNumber(ms) + " s";
}

std::string barsAndBeatsText(uint32_t ms, const Tempo& tempo)
{
    const std::optional<BarAndBeat> time = barAndBeat(ms, tempo);
    return time ? "#" + time->bar + "." + time->beat : "";
}

std::string barsAndBeatsCount(uint32_t ms, const Tempo& tempo)
{
    const std::optional<BarAndBeat> span = barAndBeat(ms, tempo);
    if (!span) return "";
    const auto thousandths = static_cast<uint64_t>(std::llround(static_cast<double>(tempo.bpm) * 1000.0));
    return span->bar + (span->bar == "1" ? " bar " : " bars ") + span->beat + (span->beat == "1" ? " beat" : " beats") +
           " at " + decimalText(thousandths, 1000) + " bpm";
}

std::string timeText(uint32_t ms, const Tempo& tempo)
{
    const std::string beats = barsAndBeatsText(ms, tempo);
    return beats.empty() ? secondsText(ms) : beats + " (" + secondsText(ms) + ")";
}

std::string hex(uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string chunkText(uint16_t id)
{
    const std::string name = Loader3ds::ChunkName(id);
    return "chunk " + hex(id, 4) + (name.empty() ? "" : " (" + name + ")");
}

std::string earlyStopText(const Loader3ds::ReadStop& stop)
{
    if (stop.fileEnds)
        return "the file ends at byte " + std::to_string(stop.limit) + " inside " + chunkText(stop.chunkId) +
               ", which claims to end at byte " + std::to_string(stop.chunkEnd) + "; what lies beyond reads as 0";
    if (stop.chunkEnd < uint64_t{stop.offset} + 6)
        return "at byte " + std::to_string(stop.offset) + ", " + chunkText(stop.chunkId) + " gives a length of " +
               std::to_string(stop.chunkEnd - stop.offset) + " bytes, less than its header; the rest of its parent, " +
               "up to byte " + std::to_string(stop.limit) + ", is not read";
    return "at byte " + std::to_string(stop.offset) + ", " + chunkText(stop.chunkId) + " claims to end at byte " +
           std::to_string(stop.chunkEnd) + ", beyond its parent, which ends at byte " + std::to_string(stop.limit) +
           "; the rest of the parent is not read";
}
