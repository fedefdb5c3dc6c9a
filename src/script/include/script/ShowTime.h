#pragma once
#include <cstdint>
#include <string>

// Show time: timeline milliseconds, and the texts a show's author writes
// and reads for them ("#bar.beat" at the show's tempo, "@seconds").

// Beats per minute and beats per bar that "#" times are read with.
struct Tempo {
    float bpm = 60.0f;
    int32_t beatsPerBar = 4;
};

// The script's times are signed 32-bit milliseconds: a later time is held
// at this one, the latest a show can reach.
constexpr uint32_t latestShowTime = 0x7FFFFFFF;
// t held between 0 and latestShowTime.
uint32_t clampToShowTimes(int64_t t);

// A beat's length in milliseconds at the tempo (infinite at 0 bpm), and a
// number of beats in milliseconds, exactly as "#" times are read.
double msPerBeat(const Tempo& tempo);
int32_t beatsToMs(double beats, const Tempo& tempo);

// Milliseconds of a time token whose parts are numbers ("#bar.beat",
// "#beats" or "@seconds"); 0 for anything else.
int32_t timeToMs(const std::string& token, const Tempo& tempo);

// A time written as the script writes times, with plain numbers, at or
// after the show's beginning; the sign does not depend on the tempo.
bool isShowTime(const std::string& text);
// Such a time in milliseconds at the tempo; false for anything else.
bool readShowTime(const std::string& text, const Tempo& tempo, uint32_t& ms);

// "48", "1.5", "0.428": milliseconds as seconds, with at most three decimals.
std::string secondsNumber(uint64_t ms);
// "48 s", "1.5 s", "0.428 s": the same with its unit.
std::string secondsText(uint32_t ms);
// "#24.0", "#2.2.5": bar and beat at the tempo, the beat rounded to two
// decimals; empty at a tempo of 0.
std::string barsAndBeatsText(uint32_t ms, const Tempo& tempo);
// A duration in the same units: "24 bars 0 beats at 120 bpm"; empty at a
// tempo of 0.
std::string barsAndBeatsCount(uint32_t ms, const Tempo& tempo);
// "#24.0 (48 s)", or the seconds alone at a tempo of 0.
std::string timeText(uint32_t ms, const Tempo& tempo);

// How a show's author writes times.
enum class TimeNotation {
    BarsAndBeats,  // "#6.2", "#6.2.5"
    Seconds,       // "@12.5"
};
// A time token that the script reads back as exactly ms: in the notation
// when a beat with at most three decimals says it, else in seconds.
std::string scriptTimeToken(uint32_t ms, const Tempo& tempo, TimeNotation notation);

// The whole beat t lies in: the last one that starts at or before t, with
// beat times truncated to milliseconds as the script's are; and the time a
// beat starts, held between 0 and latestShowTime.
int64_t beatIndexAt(uint32_t t, const Tempo& tempo);
uint32_t beatStart(int64_t beat, const Tempo& tempo);
// "#12.3": bar and beat of the beat t lies in.
std::string beatPositionText(uint32_t t, const Tempo& tempo);
// The same and the seconds, cut to hundredths: "#12.3 24.50 s".
std::string describePosition(uint32_t t, const Tempo& tempo);

// The time `beats` whole beats from t at the tempo, on the beats as the
// script counts them ("#0.1" is beat 1): forward, the first beat after t
// and on; backward, the first beat before t and back. At most
// latestShowTime; beats before time 0 give 0.
uint32_t timeAfterBeats(uint32_t t, int64_t beats, const Tempo& tempo);
