/*
 * Synthesises the soundtrack sample by sample into one float buffer, then writes it out as a WAV.
 * writeSoundtrack fills each of the 24 bars with a pad chord and drums, adds bass and arpeggio in
 * the middle bars, and places crashes and a final hit. Every instrument goes through Track::add,
 * which sums a voice function into the buffer from a start sample, so overlapping notes simply add
 * up. All start times come from Track::beatStart, so the parts share one grid set by the tempo.
 * writeWav then scales the whole buffer so its loudest sample sits at 0.89 of full scale.
 */
#include "Music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "Canvas.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBars = 24;
constexpr float kPi = 3.14159265f;

// Equal-tempered pitch from a MIDI note number: 69 gives 440 Hz, 57 gives 220 Hz and 60 about
// 261.6 Hz.
float midiFrequency(int note)
{
    return 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
}

// The chord of each bar: A minor, F, C, G, over and over (root first).
const int kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}};

class Track {
public:
    // One bar more than the music is allocated, giving room for the tails of the last notes and
    // the closing crash. At 120 bpm a beat is 22050 samples and the buffer holds 22050 × 4 × 25 =
    // 2205000.
    explicit Track(float beatsPerMinute)
        : samplesPerBeat(kRate * 60.0 / beatsPerMinute),
          samples(static_cast<size_t>(samplesPerBeat * 4 * (kBars + 1)), 0.0f)
    {
    }

    size_t beatStart(int bar, float beat) const
    {
        // Beats count from bar 0: bar 2, beat 1.5 at 120 bpm starts at (8 + 1.5) × 22050 = 209475.
        return static_cast<size_t>(std::llround((bar * 4 + beat) * samplesPerBeat));
    }
    double beatLength() const { return samplesPerBeat; }

    // Adds voice(t) for t seconds from the start of the note, for `seconds`.
    template <typename Voice>
    void add(size_t start, float seconds, Voice voice)
    {
        const size_t count = static_cast<size_t>(seconds * kRate);
        // Anything running past the end of the buffer is dropped.
        for (size_t i = 0; i < count && start + i < samples.size(); ++i)
            samples[start + i] += voice(static_cast<float>(i) / kRate);
    }

    bool writeWav(const std::string& path) const;

private:
    double samplesPerBeat;
    std::vector<float> samples;
};

void putLittle(std::ofstream& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool Track::writeWav(const std::string& path) const
{
    float peak = 0.0f;
    for (float sample : samples)
        peak = std::max(peak, std::abs(sample));
    // Normalises the buffer so its peak sits at 0.89 of full scale; a silent buffer keeps a gain
    // of 1.
    const float gain = peak > 0 ? 0.89f / peak : 1.0f;
    std::ofstream out(path, std::ios::binary);
    // Two bytes per 16-bit mono sample. The RIFF size of 36 + dataBytes counts everything after
    // the first 8 bytes.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out << "RIFF";
    putLittle(out, 36 + dataBytes, 4);
    out << "WAVEfmt ";
    putLittle(out, 16, 4);
    putLittle(out, 1, 2);  // PCM
    putLittle(out, 1, 2);  // mono
    putLittle(out, kRate, 4);
    // Byte rate and block align for one 16-bit channel: rate × 2, then 2.
    putLittle(out, kRate * 2, 4);
    putLittle(out, 2, 2);
    putLittle(out, 16, 2);
    out << "data";
    putLittle(out, dataBytes, 4);
    for (float sample : samples)
        putLittle(out, static_cast<uint32_t>(static_cast<int16_t>(std::lround(sample * gain * 32767))), 2);
    return static_cast<bool>(out);
}

float saw(float phase)
{
    // A sawtooth with period 1 in -1..1: phase 0.25 gives 0.5 and 0.75 gives -0.5.
    return 2 * (phase - std::floor(phase + 0.5f));
}

void kick(Track& track, size_t start)
{
    track.add(start, 0.45f, [](float t) {
        // The phase's slope is 45 + 270·exp(-30t), so the pitch falls from 315 Hz toward 45 Hz
        // within a few tens of ms while the level decays.
        const float phase = 2 * kPi * (45 * t + 9.0f * (1 - std::exp(-t * 30)));
        return 0.9f * std::sin(phase) * std::exp(-t * 7);
    });
}

void noiseHit(Track& track, size_t start, float seconds, float decay, float level, uint32_t seed)
{
    // A fresh Dice per hit, seeded by the caller, makes each hit's noise repeatable. The lambda
    // updates dice and previous through references.
    Dice dice(seed);
    float previous = 0;
    track.add(start, seconds, [&](float t) {
        const float white = dice.between(-1, 1);
        // Taking the difference of successive white samples removes the low frequencies.
        const float bright = white - previous;  // a crude high-pass
        previous = white;
        return level * bright * std::exp(-t * decay);
    });
}

void snare(Track& track, size_t start)
{
    noiseHit(track, start, 0.3f, 14, 0.28f, static_cast<uint32_t>(start));
    track.add(start, 0.15f, [](float t) { return 0.25f * std::sin(2 * kPi * 190 * t) * std::exp(-t * 25); });
}

// A detuned saw through a one-pole low-pass, with a short attack and release.
void synthNote(Track& track, size_t start, float seconds, float frequency, float level, float brightness)
{
    // The filter state lives outside the lambda and is captured by reference, so it carries over
    // from one sample to the next.
    float filtered = 0;
    track.add(start, seconds, [=, &filtered](float t) mutable {
        const float raw = saw(frequency * t) + saw(frequency * 1.007f * t);
        // A one-pole low-pass in which brightness is the share of the gap closed per sample, so
        // 0.08 dulls the bass far more than 0.3 dulls the arpeggio.
        filtered += brightness * (raw - filtered);
        // The note rises over 5 ms and falls over its last 25 ms, so it starts and stops without
        // clicks.
        const float envelope = std::min(1.0f, t * 200) * std::min(1.0f, (seconds - t) * 40);
        return level * filtered * envelope;
    });
}

void pad(Track& track, int bar, float level)
{
    const double barSeconds = track.beatLength() * 4 / kRate;
    // Each of the chord's three notes sounds for the whole bar, and kChords repeats every 4 bars.
    for (int note : kChords[bar % 4]) {
        const float frequency = midiFrequency(note);
        track.add(track.beatStart(bar, 0), static_cast<float>(barSeconds), [=](float t) {
            // The note swells in over a third of a second and out over the last sixth.
            const float swell = std::min(1.0f, t * 3) * std::min(1.0f, static_cast<float>(barSeconds - t) * 6);
            const float body = saw(frequency * t) * 0.5f + saw(frequency * 1.004f * t) * 0.5f;
            // The sine at half the frequency adds a tone an octave below.
            return level * swell * (0.6f * body + 0.4f * std::sin(2 * kPi * frequency * 0.5f * t));
        });
    }
}

void bassBar(Track& track, int bar)
{
    // The root goes two octaves below the chord's: A minor's 57 becomes 33 (55 Hz), and odd
    // eighths go an octave up to 45.
    const int root = kChords[bar % 4][0] - 24;
    const float eighth = static_cast<float>(track.beatLength() / 2 / kRate);
    for (int step = 0; step < 8; ++step) {
        const int note = step % 2 ? root + 12 : root;
        synthNote(track, track.beatStart(bar, step * 0.5f), eighth * 0.9f, midiFrequency(note), 0.22f, 0.08f);
    }
}

void arpeggioBar(Track& track, int bar)
{
    const int* chord = kChords[bar % 4];
    const float sixteenth = static_cast<float>(track.beatLength() / 4 / kRate);
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 3, 1};
    for (int step = 0; step < 16; ++step) {
        const int index = pattern[step % 8];
        // Pattern index 3 stands for the root an octave up, and every note is raised a further
        // octave: A minor gives 69, 72, 76 and 81.
        const int note = (index == 3 ? chord[0] + 12 : chord[index]) + 12;
        synthNote(track, track.beatStart(bar, step * 0.25f), sixteenth * 0.8f, midiFrequency(note), 0.05f, 0.3f);
    }
}

bool inGroove(int bar)
{
    // Bars 4 to 21, with bars 12 and 13 left out as a break.
    return bar >= 4 && bar < 22 && bar != 12 && bar != 13;
}

void drumsBar(Track& track, int bar)
{
    for (int beat = 0; beat < 4; ++beat) {
        // The kick starts two bars before the rest of the groove and drops out during the same
        // break.
        if (bar >= 2 && bar < 22 && bar != 12 && bar != 13)
            kick(track, track.beatStart(bar, static_cast<float>(beat)));
        if (inGroove(bar) && beat % 2 == 1)
            snare(track, track.beatStart(bar, static_cast<float>(beat)));
        // Off-beat noise hits fall between the beats through bars 4 to 21, each seeded by its bar
        // and beat.
        if (bar >= 4 && bar < 22)
            noiseHit(track, track.beatStart(bar, beat + 0.5f), 0.08f, 60, 0.12f, static_cast<uint32_t>(bar * 4 + beat));
    }
}

void crash(Track& track, int bar)
{
    noiseHit(track, track.beatStart(bar, 0), 2.5f, 1.6f, 0.3f, static_cast<uint32_t>(bar));
}

}  // namespace

bool writeSoundtrack(const std::string& path, float beatsPerMinute)
{
    if (!(beatsPerMinute > 0))
        return false;
    Track track(beatsPerMinute);
    for (int bar = 0; bar < kBars; ++bar) {
        // Fades the pad in and out over two bars: bars 0 and 23 play at half level, bars 1 to 22
        // at full.
        const float fade = std::min({1.0f, (bar + 1) / 2.0f, (kBars - bar) / 2.0f});
        pad(track, bar, 0.09f * fade);
        drumsBar(track, bar);
        if (bar >= 4 && bar < 22)
            bassBar(track, bar);
        if (bar >= 8 && bar < 22 && bar != 12 && bar != 13)
            arpeggioBar(track, bar);
    }
    // Crashes mark bar 4, where the bass enters, bar 8, where the arpeggio enters, bar 14, after
    // the break, and bar 20.
    for (int bar : {4, 8, 14, 20})
        crash(track, bar);
    // A closing kick and crash on the first beat after the groove, ringing over the last pad bars
    // and into the silent one.
    kick(track, track.beatStart(22, 0));
    crash(track, 22);
    return track.writeWav(path);
}
