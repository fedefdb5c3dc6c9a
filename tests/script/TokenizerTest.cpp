/*
 * Tests the script text layer directly: splitTokens and trimText, the number and time checkers,
 * timeToMs under different tempos, the pattern matcher and its non-drawing one-word check, and the
 * saturating decimal readers. The checkers come in two kinds. The DrawingRand ones may rewrite a
 * rand form into a drawn number and draw from the shared random sequence, while the isPlain ones
 * accept plain text only. Decimal reading is compared bit for bit with strtod on fixed texts and
 * on generated ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/Numbers.h"
#include "base/Random.h"
#include "script/ScriptText.h"
#include "script/Tokenizer.h"

namespace {

// One input text and the tokens splitTokens must produce for it.
struct SplitCase {
    const char* text;
    TokenList tokens;
};

TEST(SplitTokens, SeparatorsQuotesGroupsAndEscapes)
{
    // Blanks and commas separate tokens. Quotes join text that has spaces, and a group keeps its
    // inner text trimmed, with nested groups and quotes verbatim. An empty group gives an empty
    // token, but an empty quote gives none, and an unclosed group or quote runs to the end of the
    // text. After a backslash, a quote, paren or backslash is kept literally and any other
    // character is dropped with it. An escaped paren or blank ends the token, and so does a
    // closing quote, as in pq"r s"t.
    const SplitCase cases[] = {
        {"x  y,z", {"x", "y", "z"}},
        {", x ,", {"x"}},
        {"title = \"My Show\"", {"title", "=", "My Show"}},
        {"title = My Show", {"title", "=", "My", "Show"}},
        {"x = ()", {"x", "=", ""}},
        {"x = \"\"", {"x", "="}},
        {"(p (q r) s)", {"p (q r) s"}},
        {"pq\"r s\"t", {"pqr s", "t"}},
        {"a ( b , c ) d", {"a", "b , c", "d"}},
        {"\"a, b\"c", {"a, b", "c"}},
        {"()()", {"", ""}},
        {"x = (abc def", {"x", "=", "abc def"}},
        {"x = \"abc def", {"x", "=", "abc def"}},
        {"x (abc ", {"x", "abc "}},        // the text's end closes the group without trimming
        {"\\\"quoted\\\"", {"quoted\""}},  // a lone escaped quote trims away
        {"a\\(b", {"a(", "b"}},
        {"a\\\\b", {"a\\b"}},
        {"a\\bc", {"ac"}},
        {"a\\ b", {"a", "b"}},
        // The guide's examples.
        {"title = \"The \\\"Best\\\" Show\"", {"title", "=", "The \"Best\" Show"}},
        {"q\\(r", {"q(", "r"}},
        {"data/x\\yz.png", {"data/xz.png"}},
        {"x) y", {"x)", "y"}},
        {"(a \"b c\" d)", {"a \"b c\" d"}},
        {"(a (b) c) (d)", {"a (b) c", "d"}},
        {"\"(x)\"", {"(x)"}},
        {"", {}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(splitTokens(c.text), c.tokens) << c.text;
}

TEST(TrimText, BlanksAndOnePairOfQuotes)
{
    // Blanks, including CR and LF, go first, then one outer pair of quotes; inner quotes stay, and
    // a lone quote trims to nothing.
    EXPECT_EQ(trimText(" \t\"a b\"\r\n"), "a b");
    EXPECT_EQ(trimText("\"\"x\"\""), "\"x\"");
    EXPECT_EQ(trimText("\""), "");
    EXPECT_EQ(trimText(" \r "), "");
    // processLine cuts at the first //, even inside quotes, and the unmatched quote that is left
    // is kept.
    EXPECT_EQ(processLine("  \"a//b\" // c"), "\"a");
    EXPECT_EQ(processLine("\t\"Header\"  // x\r"), "Header");
}

TEST(CheckNumberDrawingRand, PlainNumbers)
{
    // A plain number is an optional minus, digits and at most one dot, so a lone - or . passes
    // while signs, exponents and blanks fail. The checker leaves a plain number as it is.
    for (const std::string yes : {"-3", "0.5", ".5", "7.", "-", ".", "0012"}) {
        EXPECT_TRUE(isPlainNumber(yes)) << yes;
        std::string token = yes;
        EXPECT_TRUE(checkNumberDrawingRand(token)) << yes;
        EXPECT_EQ(token, yes);
    }
    for (std::string no : {"", "+3", "1e3", "1.2.3", "--1", " 1", "1-", "rand", "abc"}) {
        EXPECT_FALSE(isPlainNumber(no)) << no;
        EXPECT_FALSE(checkNumberDrawingRand(no)) << no;
    }
    EXPECT_FALSE(isPlainNumber("rand (0 10)"));  // only the checking test draws
}

TEST(CheckNumberDrawingRand, RandFormsBecomeTheirDrawnNumber)
{
    std::string empty = "rand ()";  // low 0, high 0: always 0
    EXPECT_TRUE(checkNumberDrawingRand(empty));
    EXPECT_EQ(empty, "0");
    std::string noRange = "rand (5 3)";  // n = 3 - 5 + 1 = -1: draws k in 0..0
    EXPECT_TRUE(checkNumberDrawingRand(noRange));
    EXPECT_EQ(noRange, "5");
    std::string none = "rand (5 4)";  // n = 0: no draw
    EXPECT_TRUE(checkNumberDrawingRand(none));
    EXPECT_EQ(none, "0");
    std::string zeroStep = "rand (0 10 0)";
    EXPECT_TRUE(checkNumberDrawingRand(zeroStep));
    EXPECT_EQ(zeroStep, "0");
    // A step below float range must still yield a finite value.
    std::string tinyStep = "rand (-1 1 1e-45)";
    EXPECT_TRUE(checkNumberDrawingRand(tinyStep));
    EXPECT_TRUE(std::isfinite(readFloat(tinyStep)));
    // Since exponent forms are not plain numbers, reading the written text again shows that huge
    // draws are written without an exponent.
    for (const char* huge : {"rand (-1e38 1e38)", "rand (0 1e39)", "rand (1e30 1e30 1e-30)"}) {
        std::string token = huge;
        EXPECT_TRUE(checkNumberDrawingRand(token)) << huge;
        std::string again = token;
        EXPECT_TRUE(checkNumberDrawingRand(again)) << token;  // what was written reads as a number again
        EXPECT_EQ(again, token);
    }
    // Only the word rand followed by one group counts.
    std::string notRand = "random (1 2)";
    EXPECT_FALSE(checkNumberDrawingRand(notRand));
    std::string threeWords = "rand 1 2";
    EXPECT_FALSE(checkNumberDrawingRand(threeWords));
}

TEST(CheckNumberDrawingRand, DrawnValuesAreWrittenToFiveSignificantDigits)
{
    // Each drawn value must be a whole number of float steps of 0.37, within the relative 1e-4
    // that five significant digits allow.
    for (int draw = 0; draw < 50; ++draw) {
        std::string token = "rand (0 200000 0.37)";
        ASSERT_TRUE(checkNumberDrawingRand(token));
        std::string again = token;
        ASSERT_TRUE(checkNumberDrawingRand(again)) << token;
        const double value = readDouble(token);
        const double step = static_cast<double>(0.37f);
        const double steps = value / step;
        EXPECT_NEAR(steps, std::round(steps), std::fabs(steps) * 1e-4 + 1e-4) << token;
        EXPECT_GE(value, 0.0);
        EXPECT_LE(value, 200000.5);
    }
}

TEST(CheckTimeDrawingRand, BarsBeatsAndSeconds)
{
    // # forms take one to three dot-separated parts, each an optional minus and digits, and @
    // takes seconds. No part may be empty, and a rand form passes only the drawing checker.
    for (const char* yes : {"#1.0", "#4", "@0.5", "@-2", "#-1.-2", "#2.2.5", "@rand (1 2)"})
        EXPECT_TRUE(checkTimeDrawingRand(yes)) << yes;
    for (const char* no : {"12", "#", "@", "#a.b", "#.5", "#5.", "@x", "", "$1"})
        EXPECT_FALSE(checkTimeDrawingRand(no)) << no;
    const std::string token = "@rand (1 2)";
    // The check is called on a const token, so its text stays as written.
    checkTimeDrawingRand(token);
    EXPECT_EQ(token, "@rand (1 2)");
    // The same test without rand forms.
    for (const char* yes : {"#1.0", "#4", "@0.5", "@-2", "#-1.-2", "#2.2.5"})
        EXPECT_TRUE(isPlainTime(yes)) << yes;
    for (const char* no : {"12", "#", "@", "#a.b", "#.5", "#5.", "@x", "", "$1", "@rand (1 2)"})
        EXPECT_FALSE(isPlainTime(no)) << no;
}

TEST(TimeToMs, TempoAndPrecision)
{
    // At the default tempo #0.1 is 1000 ms and #1.0 is 4000, so #2.2.5 is 8000 + 2000 + 500.
    // Results truncate toward zero: at 7 bpm a beat is 8571.4 ms, @±0.0015 gives ±1, and 0.7 of a
    // beat lands on 699 while @0.7 is exactly 700. A rand form and a non-time both give 0, and
    // seconds beyond int32 saturate.
    const Tempo standard;
    Tempo fast;
    fast.bpm = 120.0f;
    Tempo odd;
    odd.bpm = 7.0f;
    Tempo nine;  // 60000 / 9 held as a float lies below 6666.67: three beats stay under 20000
    nine.bpm = 9.0f;
    struct Case {
        const char* token;
        const Tempo& tempo;
        int32_t ms;
    } cases[] = {
        {"#0.0", standard, 0},
        {"#0.1", standard, 1000},
        {"#1.0", standard, 4000},
        {"#2.2.5", standard, 10500},
        {"@1.25", standard, 1250},
        {"#0.6", standard, 6000},
        {"#4", standard, 20000},
        {"#0.1", fast, 500},
        {"#-1.0", standard, -4000},
        {"@-2", standard, -2000},
        {"@0.0015", standard, 1},
        {"@-0.0015", standard, -1},
        {"#0.1", odd, 8571},
        {"@1e3", standard, 1000000},
        {"@rand (1 2)", standard, 0},
        {"#0.0.7", standard, 699},
        {"#0.3", nine, 19999},
        {"@0.7", standard, 700},
        {"x", standard, 0},
        {"@99999999999", standard, std::numeric_limits<int32_t>::max()},
        {"@-99999999999", standard, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeToMs(c.token, c.tempo), c.ms) << c.token << " at " << c.tempo.bpm;
}

TEST(TimeToMs, TempoZeroIsDefined)
{
    Tempo stopped;
    stopped.bpm = 0.0f;
    // At bpm 0 a beat time above zero saturates at the int32 maximum and one below zero at the
    // minimum. Zero stays 0, and seconds are unaffected.
    EXPECT_EQ(timeToMs("#0.0", stopped), 0);
    EXPECT_EQ(timeToMs("#0.1", stopped), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(timeToMs("#-1.0", stopped), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(timeToMs("@2", stopped), 2000);
}

TEST(MatchTokensDrawingRand, PlaceholdersLiteralsAndRandRewrite)
{
    // %t needs a time, %n a number and %s any token, while other words must match exactly, case
    // included. A shorter line fails, and a matched rand form is rewritten in place.
    const TokenList pattern = splitTokens("%t %s = %n");
    TokenList tokens = {"#1.0", "logo.alpha", "=", "rand (4 4)"};
    EXPECT_TRUE(matchTokensDrawingRand(tokens, pattern));
    EXPECT_EQ(tokens[3], "4");
    TokenList wrongLiteral = {"#1.0", "x", "==", "1"};
    EXPECT_FALSE(matchTokensDrawingRand(wrongLiteral, pattern));
    TokenList tooShort = {"#1.0", "x", "="};
    EXPECT_FALSE(matchTokensDrawingRand(tooShort, pattern));
    TokenList notTime = {"1", "x", "=", "1"};
    EXPECT_FALSE(matchTokensDrawingRand(notTime, pattern));
    TokenList grouped = splitTokens("a = (b c)");
    EXPECT_TRUE(matchTokensDrawingRand(grouped, splitTokens("%s = %s")));
    TokenList otherCase = splitTokens("A = b");
    EXPECT_FALSE(matchTokensDrawingRand(otherCase, splitTokens("a = %s")));
}

// What the checker tests a line with, when it explains why the line
// matches nothing: the answers of the drawing matcher, without the draws
// that would shift the random sequence the player's own reading draws.
TEST(FitsPatternWord, AgreesWithTheMatcherAndDrawsNothing)
{
    const struct {
        const char* token;
        const char* word;
        bool fits;
    } cases[] = {
        {"anything", "%s", true}, {"", "%s", true},      {"-0.5", "%n", true}, {"rand (0 10)", "%n", true},
        {"1e3", "%n", false},     {"two", "%n", false},  {"#1.0", "%t", true}, {"@rand (1 2)", "%t", true},
        {"4.0", "%t", false},     {"#a.b", "%t", false}, {"to", "to", true},   {"To", "to", false},
    };
    for (const auto& c : cases) {
        // Restarting the sequence and comparing the first number drawn afterwards with a fresh
        // first draw shows that fitsPatternWord drew nothing. The drawing matcher must then give
        // the same answer.
        restartRandomSequence();
        EXPECT_EQ(fitsPatternWord(c.token, c.word), c.fits) << c.token << " " << c.word;
        const int first = nextRandom();
        restartRandomSequence();
        EXPECT_EQ(first, nextRandom()) << c.token << " drew a number";
        TokenList drawn = {c.token};
        EXPECT_EQ(matchTokensDrawingRand(drawn, {c.word}), c.fits) << c.token << " " << c.word;
    }
}

TEST(DecimalConversion, ReadsLeadingNumberAndSaturates)
{
    // Integers read the leading number after blanks, accept a plus, stop at a dot and saturate at
    // the int32 bounds.
    EXPECT_EQ(readInt("  -42abc"), -42);
    EXPECT_EQ(readInt("2.5"), 2);
    EXPECT_EQ(readInt("abc"), 0);
    EXPECT_EQ(readInt("+7"), 7);
    EXPECT_EQ(readInt("99999999999999999999"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(readInt("-99999999999999999999"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(readInt("-2147483648"), std::numeric_limits<int32_t>::min());
    // Floats accept an exponent and ignore a dangling e. inf, nan and hex read as 0, and overflow
    // gives a signed infinity.
    EXPECT_FLOAT_EQ(readFloat(" -1.5e2x"), -150.0f);
    EXPECT_FLOAT_EQ(readFloat(".5"), 0.5f);
    EXPECT_FLOAT_EQ(readFloat("3e"), 3.0f);
    EXPECT_EQ(readFloat("inf"), 0.0f);
    EXPECT_EQ(readFloat("nan"), 0.0f);
    EXPECT_EQ(readFloat("0x10"), 0.0f);
    EXPECT_EQ(readFloat("1e999"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(readFloat("-1e39"), -std::numeric_limits<float>::infinity());
    // Indexes are unsigned: -1 and overflow both read as the largest size_t, which is why %-1 in a
    // sub is undeclared.
    EXPECT_EQ(readIndex("3"), 3u);
    EXPECT_EQ(readIndex("x"), 0u);
    EXPECT_EQ(readIndex("-1"), std::numeric_limits<size_t>::max());
    EXPECT_EQ(readIndex("99999999999999999999"), std::numeric_limits<size_t>::max());
    // NaN truncates to 0 and other values truncate toward zero; addTimes saturates instead of
    // overflowing.
    EXPECT_EQ(truncateToInt32(std::nan("")), 0);
    EXPECT_EQ(truncateToInt32(-2.9), -2);
    EXPECT_EQ(addTimes(std::numeric_limits<int32_t>::max(), 1), std::numeric_limits<int32_t>::max());
}

// Plain decimals are read without strtod where that is exact: every short
// and long form must read as strtod reads it, to the last bit.
TEST(DecimalConversion, PlainDecimalsReadExactlyAsStrtod)
{
    // The texts cover signed zero, 15 and 16 significant digits, one past 2^53 (which no double
    // holds), long fractions and a dot at either end.
    const char* fixed[] = {"0",
                           "-0",
                           "0.1",
                           "2.002",
                           "123456789012345",
                           "1234567890123456",
                           "0.3",
                           "9007199254740993",
                           ".000000000000000000001",
                           "1.0000000000000000000000001",
                           "99999.99999",
                           "-17.25",
                           "5.",
                           "-.5"};
    for (const char* text : fixed)
        EXPECT_EQ(readDouble(text), std::strtod(text, nullptr)) << text;
    // A fixed-seed linear congruential generator keeps the run repeatable. Each text has a whole
    // part below 100000 and a fraction of at least 1 to 9 digits.
    unsigned state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1103515245u + 12345u;
        const unsigned whole = state % 100000;
        state = state * 1103515245u + 12345u;
        const int decimals = static_cast<int>(state % 9);
        char text[64];
        std::snprintf(text, sizeof text, "%u.%0*u", whole, decimals + 1, (state >> 8) % 1000000000u);
        ASSERT_EQ(readDouble(text), std::strtod(text, nullptr)) << text;
    }
}

// Drawn whole numbers are written as the general formatting writes them.
TEST(CheckNumberDrawingRand, WholeDrawsReadBackAsTheirValue)
{
    // A drawn text has a dot exactly when scriptNumberText writes one for its float value, so
    // whole draws come out without a fraction.
    for (const char* form : {"rand (-99999 99999)", "rand (0 1)", "rand (-3 3 1.5)", "rand (99990 100010)"}) {
        for (int draw = 0; draw < 200; ++draw) {
            std::string token = form;
            ASSERT_TRUE(checkNumberDrawingRand(token));
            EXPECT_TRUE(isPlainNumber(token)) << token;
            const std::string again = scriptNumberText(readFloat(token));
            EXPECT_EQ(token.find('.') == std::string::npos, again.find('.') == std::string::npos) << token;
        }
    }
}

}  // namespace
