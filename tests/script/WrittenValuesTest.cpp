// Numbers and times written as the script writes them, so that a line made
// by the program and pasted into a script keys exactly the value and the
// time it was made from.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "script/ScriptText.h"
#include "script/ShowTime.h"
#include "script/Tokenizer.h"

namespace {

TEST(WrittenNumbers, AreTheShortestScriptNumbersThatReadBackExactly)
{
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},          {-0.0f, "0"},
        {2.0f, "2"},          {-4.125f, "-4.125"},
        {0.1f, "0.1"},        {1.0f / 3, "0.33333334"},
        {1e-7f, "0.0000001"}, {123456792.0f, "123456792"},
        {60.0f, "60"},        {4.0f / 3, "1.3333334"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scriptNumberText(c.value), c.text) << c.value;
    for (float value : {1.17549435e-38f, 3.40282347e38f, -7.77e-12f, 0.3f, 16777217.0f, 1e10f}) {
        const std::string text = scriptNumberText(value);
        EXPECT_TRUE(isPlainNumber(text)) << text;
        EXPECT_EQ(readFloat(text), value) << text;
    }
}

TEST(WrittenTimes, ReadBackAsTheSameMillisecondInTheShowsNotation)
{
    const Tempo fast{120.0f, 4};  // a beat is 500 ms, a bar 2 s
    const struct {
        uint32_t ms;
        TimeNotation notation;
        Tempo tempo;
        const char* token;
    } cases[] = {
        {13000, TimeNotation::BarsAndBeats, fast, "#6.2"},
        {13250, TimeNotation::BarsAndBeats, fast, "#6.2.5"},
        {0, TimeNotation::BarsAndBeats, fast, "#0.0"},
        {13001, TimeNotation::BarsAndBeats, fast, "#6.2.002"},
        {13000, TimeNotation::Seconds, fast, "@13"},
        {12500, TimeNotation::Seconds, fast, "@12.5"},
        {1000, TimeNotation::BarsAndBeats, Tempo{0.0f, 4}, "@1"},
        {4000, TimeNotation::BarsAndBeats, Tempo{60.0f, 3}, "#1.1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scriptTimeToken(c.ms, c.tempo, c.notation), c.token) << c.ms;
    }
    // Whatever the tempo, every millisecond comes back.
    for (const Tempo& tempo : {Tempo{133.0f, 4}, Tempo{97.3f, 7}, Tempo{60.0f, 4}})
        for (uint32_t ms = 0; ms < 20000; ms += 37)
            for (TimeNotation notation : {TimeNotation::BarsAndBeats, TimeNotation::Seconds}) {
                const std::string token = scriptTimeToken(ms, tempo, notation);
                ASSERT_TRUE(isPlainTime(token)) << token;
                ASSERT_EQ(timeToMs(token, tempo), static_cast<int32_t>(ms)) << token << " at " << tempo.bpm;
            }
}

}  // namespace
