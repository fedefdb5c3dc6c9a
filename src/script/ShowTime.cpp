/*
 * Converts between show times in whole milliseconds and the script's notations, "@seconds" and
 * "#bar.beat", at a Tempo of bpm and beats per bar. timeToMs reads a token, and readShowTime and
 * isShowTime wrap it in plain-number, digit and sign checks. Text output goes through decimalText:
 * barAndBeat rounds beats to hundredths for display, while scriptTimeToken searches for the
 * shortest token that timeToMs reads back as the same millisecond. beatIndexAt, beatStart and
 * timeAfterBeats step along beat starts as beatsToMs places them, so stepping agrees with how
 * script times are read.
 */
#include "script/ShowTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "base/Numbers.h"
#include "script/ScriptText.h"
#include "script/Tokenizer.h"

namespace {

// Beats shorter than a millisecond are counted by milliseconds.
constexpr double shortestCountedBeat = 1.0;
// Caps the beat index when beats are shorter than shortestCountedBeat.
constexpr double mostBeatsCounted = 1e15;

// A decimal number of `units` hundredths or thousandths, without trailing zeros.
std::string decimalText(uint64_t units, uint64_t perWhole)
{
    // perWhole is a power of ten, and adding it pads the remainder with leading zeros before the
    // leading 1 is cut. Example: units 1045 with perWhole 1000 gives "1" and "045", so "1.045";
    // units 1500 gives "1.5".
    std::string text = std::to_string(units / perWhole);
    std::string fraction = std::to_string(perWhole + units % perWhole).substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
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
    // Written as !(bpm > 0) so that a NaN bpm is refused too.
    if (!(tempo.bpm > 0.0f) || tempo.beatsPerBar <= 0)
        return std::nullopt;
    // ms / 60000 minutes times bpm gives beats, and times 100 gives hundredths, hence ms * bpm /
    // 600. Example: 2000 ms at 120 bpm and 4 beats a bar gives 400 hundredths, so bar "1" and beat
    // "0".
    const double beatHundredths = ms * static_cast<double>(tempo.bpm) / 600.0;
    // Keeps llround and the uint64 in range; NaN fails this test too.
    if (!(beatHundredths < 1e15))
        return std::nullopt;
    const uint64_t hundredths = static_cast<uint64_t>(std::llround(beatHundredths));
    const uint64_t perBar = 100 * static_cast<uint64_t>(tempo.beatsPerBar);
    return BarAndBeat{std::to_string(hundredths / perBar), decimalText(hundredths % perBar, 100)};
}

// The script reads "-" or "." as the number 0; a time given outside the
// script ("@-", "#1.") is taken only with a digit in each of its numbers.
bool numbersHaveDigits(std::string_view time)
{
    const auto hasDigit = [](std::string_view number) {
        return std::any_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string_view rest = time.substr(1);
    // Only a "#" time is split at its point; the digits after "@" are tested as one number.
    const size_t point = time[0] == '#' ? rest.find('.') : std::string_view::npos;
    if (point == std::string_view::npos)
        return hasDigit(rest);
    return hasDigit(rest.substr(0, point)) && hasDigit(rest.substr(point + 1));
}

}  // namespace

// A bpm of 0 gives an infinite beat, which beatIndexAt and timeAfterBeats treat as no tempo.
double msPerBeat(const Tempo& tempo)
{
    // Single precision, as the tempo itself.
    return static_cast<double>(60000.0f / tempo.bpm);
}

int32_t beatsToMs(double beats, const Tempo& tempo)
{
    return truncateToInt32(beats * msPerBeat(tempo));
}

int32_t timeToMs(const std::string& token, const Tempo& tempo)
{
    // "@" or "#" alone reads as 0.
    if (token.size() < 2)
        return 0;
    const std::string_view rest = std::string_view(token).substr(1);
    // "@1.5" gives 1500.
    if (token[0] == '@')
        return truncateToInt32(readDouble(rest) * 1000.0);
    if (token[0] != '#')
        return 0;
    const size_t point = rest.find('.');
    const float bar = readFloat(rest.substr(0, point));
    // Without a point the same number is both the bar and the beat. Example at 120 bpm (500 ms a
    // beat) and 4 beats a bar: "#1.2" is 6 beats, or 3000 ms; "#2" is 10 beats, or 5000 ms.
    const float beat = point == std::string::npos ? bar : readFloat(rest.substr(point + 1));
    return beatsToMs(static_cast<double>(tempo.beatsPerBar) * bar + beat, tempo);
}

bool isShowTime(const std::string& text)
{
    // The sign test uses a default Tempo, not the script's.
    return isPlainTime(text) && numbersHaveDigits(text) && timeToMs(text, Tempo()) >= 0;
}

bool readShowTime(const std::string& text, const Tempo& tempo, uint32_t& ms)
{
    if (!isPlainTime(text) || !numbersHaveDigits(text))
        return false;
    const int32_t time = timeToMs(text, tempo);
    if (time < 0)
        return false;
    // time is at least 0 here, so it fits the unsigned result.
    ms = static_cast<uint32_t>(time);
    return true;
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
    if (!span)
        return "";
    // The bpm is shown to at most three decimals: 120.5 gives 120500 thousandths and so "120.5".
    const auto thousandths = static_cast<uint64_t>(std::llround(static_cast<double>(tempo.bpm) * 1000.0));
    // The singular is used only for exactly "1"; a beat count of "1.5" stays plural.
    return span->bar + (span->bar == "1" ? " bar " : " bars ") + span->beat + (span->beat == "1" ? " beat" : " beats") +
           " at " + decimalText(thousandths, 1000) + " bpm";
}

std::string timeText(uint32_t ms, const Tempo& tempo)
{
    const std::string beats = barsAndBeatsText(ms, tempo);
    // Without a usable tempo the beat part is empty, and only seconds are shown.
    return beats.empty() ? secondsText(ms) : beats + " (" + secondsText(ms) + ")";
}

namespace {

// "#6.2.25": the beat at `decimals` decimals, rounded; empty when out of reach.
std::string barAndBeatToken(uint32_t ms, const Tempo& tempo, int decimals)
{
    uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // The value is beats times ten to the power of decimals. Example: 1250 ms, 500 ms a beat, 4
    // beats a bar and 1 decimal give 25 units and perBar 40, so "#0.2.5".
    const double units = ms / msPerBeat(tempo) * static_cast<double>(scale);
    if (!(units >= 0.0 && units < 1e15))
        return "";
    const uint64_t beatUnits = static_cast<uint64_t>(std::llround(units));
    const uint64_t perBar = scale * static_cast<uint64_t>(tempo.beatsPerBar);
    return "#" + std::to_string(beatUnits / perBar) + "." + decimalText(beatUnits % perBar, scale);
}

bool readsBackAs(const std::string& token, uint32_t ms, const Tempo& tempo)
{
    // Compared as int64, so an ms above the int32 range never matches.
    return !token.empty() && timeToMs(token, tempo) == static_cast<int64_t>(ms);
}

}  // namespace

std::string scriptTimeToken(uint32_t ms, const Tempo& tempo, TimeNotation notation)
{
    // Fewest decimals first, from 0 to 3, so a whole beat comes out as "#bar.beat" with no
    // fraction.
    if (notation == TimeNotation::BarsAndBeats && tempo.bpm > 0.0f && tempo.beatsPerBar > 0)
        for (int decimals = 0; decimals <= 3; ++decimals) {
            const std::string token = barAndBeatToken(ms, tempo, decimals);
            if (readsBackAs(token, ms, tempo))
                return token;
        }
    // 1500 ms gives "@1.5". In the fallback below, 7 ms becomes 75 over 10000, so "@0.0075".
    const std::string seconds = "@" + secondsNumber(ms);
    if (readsBackAs(seconds, ms, tempo))
        return seconds;
    // Half a millisecond more is read as the same millisecond, whatever the
    // rounding of the decimal.
    return "@" + decimalText(static_cast<uint64_t>(ms) * 10 + 5, 10000);
}

uint32_t beatStart(int64_t beat, const Tempo& tempo)
{
    const int64_t t = beatsToMs(static_cast<double>(beat), tempo);
    // Negative and overlong results are clamped into the show's time range.
    return static_cast<uint32_t>(std::clamp<int64_t>(t, 0, latestShowTime));
}

int64_t beatIndexAt(uint32_t t, const Tempo& tempo)
{
    const double length = msPerBeat(tempo);
    if (std::isinf(length))
        return 0;
    // Beats under a millisecond, which means above 60000 bpm, are counted as t / length capped at
    // mostBeatsCounted; the negated test sends NaN here too.
    if (!(length >= shortestCountedBeat))
        return static_cast<int64_t>(std::min(t / length, mostBeatsCounted));
    // The truncated estimate may be one off from the starts that beatsToMs gives. It is corrected
    // down while the beat starts after t, and up, at most to estimate + 2, while the next beat
    // starts at or before t. Example: 120 bpm and t 1499 give estimate 2; beat 2 starts at 1000,
    // which is not after 1499, and beat 3 starts at 1500, which is after it, so the result is beat
    // 2.
    int64_t beat = static_cast<int64_t>(t / length);
    const int64_t latest = beat + 2;
    while (beat > 0 && beatStart(beat, tempo) > t)
        --beat;
    while (beat < latest && beatStart(beat + 1, tempo) <= t)
        ++beat;
    return beat;
}

uint32_t clampToShowTimes(int64_t t)
{
    return static_cast<uint32_t>(std::clamp<int64_t>(t, 0, latestShowTime));
}

std::string beatPositionText(uint32_t t, const Tempo& tempo)
{
    const int64_t beat = beatIndexAt(t, tempo);
    // Fewer than 1 beat a bar counts as 1.
    const int64_t perBar = std::max<int64_t>(tempo.beatsPerBar, 1);
    return "#" + std::to_string(beat / perBar) + "." + std::to_string(beat % perBar);
}

std::string describePosition(uint32_t t, const Tempo& tempo)
{
    // Example: t 4499 gives " 4.49 s".
    char seconds[32];
    // Hundredths cut off, not rounded, as the beat is: 4.499 s is still in beat 0 of bar 2.
    std::snprintf(seconds, sizeof seconds, " %u.%02u s", t / 1000, t % 1000 / 10);
    return beatPositionText(t, tempo) + seconds;
}

uint32_t timeAfterBeats(uint32_t t, int64_t beats, const Tempo& tempo)
{
    // A t past the latest show time is first pulled back to it.
    t = std::min(t, latestShowTime);
    const double length = msPerBeat(tempo);
    if (beats == 0)
        return t;
    if (std::isinf(length))  // no tempo: the first beat lasts for ever
        return beats > 0 ? latestShowTime : 0;
    // With beats under a millisecond, each beat step moves one millisecond.
    if (!(length >= shortestCountedBeat))
        return clampToShowTimes(static_cast<int64_t>(t) + beats);
    const int64_t beat = beatIndexAt(t, tempo);
    const bool betweenBeats = beatStart(beat, tempo) < t;
    // Stepping back from between two beats lands first on the start of the current beat. Example
    // with 500 ms beats: t 1200 and beats -1 give beat 2, which starts at 1000 < 1200, so the
    // target is 2 and the result 1000; from t 1000 the target is 1 and the result 500.
    const int64_t target = beat + beats + (beats < 0 && betweenBeats ? 1 : 0);
    // Any target at or before beat 0 gives time 0.
    return target <= 0 ? 0 : beatStart(target, tempo);
}
