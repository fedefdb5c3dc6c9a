// The rehearsal's clock and keys, with the wall clock's ticks given by the test.
#include <gtest/gtest.h>

#include <string>

#include "rehearsal/Transport.h"
#include "support/CollectedDiagnostics.h"
#include "support/TempDir.h"

namespace {

// Sets only bpm; every other Tempo field keeps its default.
Tempo tempoOf(float bpm)
{
    Tempo tempo;
    tempo.bpm = bpm;
    return tempo;
}

// Where the script puts beat n: "#0.n".
uint32_t scriptBeat(int n, const Tempo& tempo)
{
    // Parses through timeToMs like the script's own "#" times, so the tests share the script's
    // rounding of each beat.
    return static_cast<uint32_t>(timeToMs("#0." + std::to_string(n), tempo));
}

TEST(BeatSteps, LandOnTheBeatsBeforeAndAfter)
{
    const Tempo tempo = tempoOf(120);  // a beat is 500 ms, a bar 2 s
    // 1370 ms lies in the beat starting at 1000, so -1 lands there and +1 on 1500, each further
    // beat adding 500 ms. A step past either end stops at it: 1500 less 10 beats would be -3500
    // and gives 0.
    const struct {
        uint32_t from;
        int64_t beats;
        uint32_t to;
    } cases[] = {
        {0, 1, 500},
        {0, -1, 0},
        {1500, 1, 2000},
        {1500, -1, 1000},
        {1370, 1, 1500},
        {1370, -1, 1000},  // between beats: the next one, the one it lies in
        {1370, 2, 2000},
        {1370, -2, 500},
        {1500, 10, 6500},
        {1500, -10, 0},
        {1500, 4, 3500},
        {1999, -4, 0},
        {latestShowTime - 10, 40, latestShowTime},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeAfterBeats(c.from, c.beats, tempo), c.to) << c.from << " by " << c.beats;
}

// At tempos whose beats are not whole milliseconds the steps land exactly
// where the script's own "#" times lie.
TEST(BeatSteps, LandWhereTheScriptPutsTheBeatsAtAnyTempo)
{
    // No beat here is a whole number of milliseconds (60000 / 97.3 is about 616.65 ms), so adding
    // a rounded beat length would drift away from the script's beats as n grows.
    for (float bpm : {7.0f, 97.3f, 133.0f, 180.0f}) {
        const Tempo tempo = tempoOf(bpm);
        for (int n = 1; n < 400; n += 7) {
            const uint32_t beat = scriptBeat(n, tempo);
            EXPECT_EQ(timeAfterBeats(beat, 1, tempo), scriptBeat(n + 1, tempo)) << bpm << " bpm, beat " << n;
            EXPECT_EQ(timeAfterBeats(beat, -1, tempo), scriptBeat(n - 1, tempo)) << bpm << " bpm, beat " << n;
            // A millisecond past beat n is still in beat n, so -1 lands on its start; a
            // millisecond before it is in beat n - 1, so +1 lands on beat n.
            EXPECT_EQ(timeAfterBeats(beat + 1, -1, tempo), beat) << bpm << " bpm, beat " << n;
            EXPECT_EQ(timeAfterBeats(beat - 1, 1, tempo), beat) << bpm << " bpm, beat " << n;
        }
    }
}

TEST(BeatSteps, WithoutATempoGoToEitherEnd)
{
    // At 0 bpm there is no beat to land on, so steps go straight to either end.
    EXPECT_EQ(timeAfterBeats(5000, 1, tempoOf(0)), latestShowTime);
    EXPECT_EQ(timeAfterBeats(5000, -1, tempoOf(0)), 0u);
    // Beats shorter than a millisecond are stepped a millisecond each.
    EXPECT_EQ(timeAfterBeats(5000, 4, tempoOf(1e9f)), 5004u);
}

TEST(BeatSteps, PositionsAreWrittenAsTheScriptWritesThem)
{
    const Tempo tempo = tempoOf(120);
    // At four beats a bar, 4499 ms is beat 8.998, still "#2.0", and its seconds are cut to 4.49,
    // not rounded; 4500 ms is beat 9, "#2.1".
    EXPECT_EQ(describePosition(0, tempo), "#0.0 0.00 s");
    EXPECT_EQ(describePosition(4499, tempo), "#2.0 4.49 s");
    EXPECT_EQ(describePosition(4500, tempo), "#2.1 4.50 s");
    // At 7 bpm beat 53 is 13 × 4 + 1, "#13.1", and 53 × 60 / 7 is about 454.2857 s.
    EXPECT_EQ(describePosition(scriptBeat(53, tempoOf(7)), tempoOf(7)), "#13.1 454.28 s");
}

TEST(Keys, StepByBeatsAndBarsAndShiftGoesTenTimesAsFar)
{
    const struct {
        SDLKey key;
        SDLMod modifiers;
        KeyCommand::Kind kind;
        int64_t beats;
    } cases[] = {
        {SDLK_SPACE, KMOD_NONE, KeyCommand::Pause, 0},    {SDLK_RIGHT, KMOD_NONE, KeyCommand::Step, 1},
        {SDLK_LEFT, KMOD_NONE, KeyCommand::Step, -1},     {SDLK_RIGHT, KMOD_LSHIFT, KeyCommand::Step, 10},
        {SDLK_LEFT, KMOD_RSHIFT, KeyCommand::Step, -10},  {SDLK_UP, KMOD_NONE, KeyCommand::Step, 4},
        {SDLK_PAGEUP, KMOD_NONE, KeyCommand::Step, 4},    {SDLK_DOWN, KMOD_NONE, KeyCommand::Step, -4},
        {SDLK_PAGEDOWN, KMOD_NONE, KeyCommand::Step, -4}, {SDLK_DOWN, KMOD_LSHIFT, KeyCommand::Step, -40},
        {SDLK_PAGEUP, KMOD_RSHIFT, KeyCommand::Step, 40}, {SDLK_HOME, KMOD_NONE, KeyCommand::Start, 0},
        {SDLK_r, KMOD_NONE, KeyCommand::Reload, 0},       {SDLK_ESCAPE, KMOD_LSHIFT, KeyCommand::Quit, 0},
        {SDLK_a, KMOD_NONE, KeyCommand::None, 0},         {SDLK_RIGHT, KMOD_LCTRL, KeyCommand::Step, 1},
    };
    for (const auto& c : cases) {
        // The 4 is the step of Up, Down, PageUp and PageDown; Shift multiplies any step by ten,
        // and Ctrl changes nothing.
        const KeyCommand command = commandForKey(c.key, c.modifiers, 4);
        EXPECT_EQ(command.kind, c.kind) << SDL_GetKeyName(c.key);
        EXPECT_EQ(command.beats, c.beats) << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers;
    }
}

// An end of 0 does not stop the clock in the tests below, which reach 1650 and 5000 ms with it.
ShowSpan spanAt120(uint32_t start, uint32_t end, uint32_t loopFrom = 0, uint32_t loopTo = 0)
{
    ShowSpan span;
    span.tempo = tempoOf(120);
    span.start = start;
    span.end = end;
    span.loopFrom = loopFrom;
    span.loopTo = loopTo;
    return span;
}

TEST(TransportClock, PlaysWithTheTicksAndStandsStillWhilePaused)
{
    Transport transport;
    // Show time is the start plus the wall ticks since 50000, so 50300 gives 1300. A pause at
    // 50400 freezes 1400, and resuming at 60000 counts only the 250 ms after it.
    transport.begin(spanAt120(1000, 0), 50000);
    EXPECT_TRUE(transport.takeJump()) << "the start is a jump: the music starts there";
    EXPECT_EQ(transport.update(50300), 1300u);
    EXPECT_FALSE(transport.takeJump());
    transport.togglePause(50400);
    EXPECT_TRUE(transport.paused());
    EXPECT_EQ(transport.update(59000), 1400u);
    transport.togglePause(60000);
    EXPECT_EQ(transport.update(60250), 1650u);
    EXPECT_FALSE(transport.takeJump()) << "resuming goes on from where the pause was";
}

TEST(TransportClock, StepsLandExactlyWhilePlayingOrPausedAndStayInTheShow)
{
    Transport transport;
    transport.begin(spanAt120(0, 8000), 0);
    // At wall 1370 the time is 1370, so one beat lands on 1500; the clock then counts from there,
    // and wall 1400 gives 1530.
    transport.stepBeats(1, 1370);  // at 1370 ms: the next beat
    EXPECT_EQ(transport.time(), 1500u);
    EXPECT_TRUE(transport.takeJump());
    EXPECT_EQ(transport.update(1400), 1530u);
    transport.togglePause(1400);
    transport.stepBeats(-2, 2000);  // paused at 1530 ms: the beats at 1500, then at 1000
    EXPECT_EQ(transport.time(), 1000u);
    // Steps stop at either end of the span, here 0 and 8000.
    transport.stepBeats(-40, 2000);
    EXPECT_EQ(transport.time(), 0u);
    transport.stepBeats(40, 2000);
    EXPECT_EQ(transport.time(), 8000u) << "held at the end";
    EXPECT_TRUE(transport.atEnd());
    transport.stepBeats(-1, 2000);
    transport.goToStart(2000);
    EXPECT_EQ(transport.time(), 0u);
    EXPECT_TRUE(transport.paused()) << "moving does not resume";
}

TEST(TransportClock, HoldsTheEndPausedAndPlaysAgainFromTheStart)
{
    Transport transport;
    transport.begin(spanAt120(500, 2000), 0);
    // Wall 1700 would give 2200, so the clock stops at the end, 2000, and pauses itself.
    EXPECT_EQ(transport.update(1400), 1900u);
    EXPECT_EQ(transport.update(1700), 2000u);
    EXPECT_TRUE(transport.paused());
    EXPECT_TRUE(transport.atEnd());
    EXPECT_EQ(transport.update(9000), 2000u);
    // Toggling the pause at the end plays again from the start, 500, as a jump.
    transport.togglePause(9000);
    EXPECT_FALSE(transport.paused());
    EXPECT_EQ(transport.time(), 500u);
    EXPECT_TRUE(transport.takeJump());
}

TEST(TransportClock, GoesRoundTheLoop)
{
    Transport transport;
    transport.begin(spanAt120(2000, 10000, 2000, 4000), 0);
    // Wall 2000 would reach 4000, the loop's end, so the time goes back to 2000.
    EXPECT_EQ(transport.update(1999), 3999u);
    transport.takeJump();
    EXPECT_EQ(transport.update(2000), 2000u) << "back to the loop's start at its end";
    EXPECT_TRUE(transport.takeJump());
    transport.stepBeats(10, 2000);  // beyond the loop: it comes back on the next reading
    EXPECT_EQ(transport.time(), 7000u);
    // A time past the loop is not played on: wall 2001 gives the loop's start, 2000, not 7001.
    EXPECT_EQ(transport.update(2001), 2000u);
}

TEST(TransportClock, AShowReadAgainKeepsTheTimeUpToItsEnd)
{
    Transport transport;
    transport.begin(spanAt120(0, 0), 0);
    transport.update(5000);
    transport.takeJump();
    transport.togglePause(5000);
    // The paused 5000 lies within the new span, so it stays with no jump; the next span ends at
    // 3000, so the time is cut to 3000, which is a jump.
    transport.replaceShow(spanAt120(0, 8000), 6000);
    EXPECT_EQ(transport.time(), 5000u);
    EXPECT_FALSE(transport.takeJump()) << "the time went on where it was";
    EXPECT_TRUE(transport.paused());
    transport.replaceShow(spanAt120(0, 3000), 7000);
    EXPECT_EQ(transport.time(), 3000u);
    EXPECT_TRUE(transport.takeJump());
}

// The span of a show read from its script, with the command line's loop.
class ShowSpans : public ::testing::Test {
protected:
    // Writes a 120 bpm script with the given Script lines to data/script.txt under dir and loads
    // it with the working directory moved to dir; the loop bounds come in as the command line
    // gives them.
    ShowSpan spanOf(const std::string& scriptLines, const std::string& loopFrom, const std::string& loopTo,
                    bool startGiven = false)
    {
        dir.write("data/script.txt",
                  "Header\nbpm = 120\nEnd\nResources\nEnd\nObjects\nEnd\nScript\n" + scriptLines + "End\n");
        ScopedCwd cwd(dir.path());
        Engine show;
        EXPECT_TRUE(show.loadHeader() && show.loadBlocks());
        return showSpanOf(show, loopFrom, loopTo, startGiven);
    }

    TempDir dir;
    CollectedDiagnostics diagnostics;
};

TEST_F(ShowSpans, ALoopIsReadAtTheShowsTempoAndStartsTheShow)
{
    // At 120 bpm "#4.0" is 16 beats, 8000 ms, "@12" is 12 s and "#24.0" is 48000 ms. The loop's
    // start replaces the script's "#1.0", 2000 ms, unless a start was given.
    const ShowSpan span = spanOf("#1.0 start\n#24.0 end\n", "#4.0", "@12");
    EXPECT_EQ(span.tempo.bpm, 120.0f);
    EXPECT_EQ(span.loopFrom, 8000u);
    EXPECT_EQ(span.loopTo, 12000u);
    EXPECT_EQ(span.start, 8000u);
    EXPECT_EQ(span.end, 48000u);
    EXPECT_EQ(spanOf("#1.0 start\n", "#4.0", "@12", true).start, 2000u) << "a start given wins";
    EXPECT_EQ(diagnostics.take(), "");
}

TEST_F(ShowSpans, ALoopPastTheEndStopsThereAndAnEmptyOneIsLeftOut)
{
    // The end "#2.0" is 4000 ms, so a loop to "#8.0" stops there; one from "#3.0", 6000 ms, lies
    // past the end and is dropped with a diagnostic.
    EXPECT_EQ(spanOf("#2.0 end\n", "#1.0", "#8.0").loopTo, 4000u);
    EXPECT_EQ(diagnostics.take(), "");
    const ShowSpan empty = spanOf("#2.0 end\n", "#3.0", "#8.0");
    EXPECT_FALSE(empty.loops());
    EXPECT_EQ(diagnostics.take(),
              "vorn: --loop #3.0 #8.0: the range is empty in this show (its start is not before its end, nor "
              "before the show's end); it plays without the loop\n");
    EXPECT_FALSE(spanOf("", "@5", "@5").loops());
    EXPECT_NE(diagnostics.take(), "");
    EXPECT_FALSE(spanOf("", "", "").loops()) << "no loop asked for";
    EXPECT_EQ(diagnostics.take(), "");
}

TEST_F(ShowSpans, AStartAfterTheEndIsTheEnd)
{
    // The start, 9000 ms, lies after the end, 3000 ms, so it becomes 3000.
    const ShowSpan span = spanOf("@9 start\n@3 end\n", "", "");
    EXPECT_EQ(span.start, 3000u);
    EXPECT_EQ(span.last(), 3000u);
}

}  // namespace
