#include "MusicLoudness.h"

#include <algorithm>
#include <cmath>

#include "player/MusicSamples.h"

namespace {

// Levels span this many decibels below the loudest step.
constexpr double decibelRange = 36;
constexpr size_t blockFrames = 16384;

// Sums the power of the samples step by step into levels.
class LevelSteps {
public:
    LevelSteps(int64_t framesPerStepTimes1000, size_t steps) : stepLength(framesPerStepTimes1000), stepCount(steps)
    {
        levels.reserve(steps);
    }

    bool full() const { return levels.size() == stepCount; }

    void add(const std::vector<float>& samples, int channels)
    {
        for (size_t i = 0; i + static_cast<size_t>(channels) <= samples.size() && !full();
             i += static_cast<size_t>(channels)) {
            for (int c = 0; c < channels; ++c)
                power += static_cast<double>(samples[i + static_cast<size_t>(c)]) * samples[i + static_cast<size_t>(c)];
            samplesInStep += channels;
            frameTimes1000 += 1000;
            if (frameTimes1000 >= (static_cast<int64_t>(levels.size()) + 1) * stepLength)
                closeStep();
        }
    }

    // The levels, after the last step (cut short by the end of the music):
    // each step's mean power in decibels below the loudest step's.
    std::vector<float> finish()
    {
        if (samplesInStep > 0 && !full())
            closeStep();
        const float loudest = levels.empty() ? 0.0f : *std::max_element(levels.begin(), levels.end());
        for (float& level : levels) {
            const double decibels = level > 0 ? 10 * std::log10(level / loudest) : -decibelRange;
            level = static_cast<float>(std::clamp(1 + decibels / decibelRange, 0.0, 1.0));
        }
        return std::move(levels);
    }

private:
    // Holds the step's mean power until finish.
    void closeStep()
    {
        levels.push_back(static_cast<float>(power / static_cast<double>(samplesInStep)));
        power = 0;
        samplesInStep = 0;
    }

    int64_t stepLength;  // frames in a step, times 1000 (a step need not be whole frames)
    size_t stepCount;
    int64_t frameTimes1000 = 0;
    double power = 0;
    int64_t samplesInStep = 0;
    std::vector<float> levels;
};

}  // namespace

LoudnessEnvelope musicLoudness(const std::string& file, uint32_t fromMs, uint32_t toMs)
{
    LoudnessEnvelope envelope;
    MusicSamples music(file);
    if (!music.opened())
        return envelope;
    toMs = std::min(toMs, music.lengthMs());
    if (toMs <= fromMs || !music.seek(fromMs))
        return envelope;
    const uint32_t span = toMs - fromMs;
    const uint32_t stepMs = std::max(finestLoudnessStepMs, (span + mostLoudnessLevels - 1) / mostLoudnessLevels);
    const size_t steps = (span + stepMs - 1) / stepMs;
    LevelSteps levels(static_cast<int64_t>(music.framesPerSecond()) * stepMs, steps);
    while (!levels.full()) {
        const std::vector<float>& samples = music.read(blockFrames);
        if (samples.empty())
            break;
        levels.add(samples, music.channels());
    }
    envelope.originMs = fromMs;
    envelope.stepMs = stepMs;
    envelope.levels = levels.finish();
    return envelope;
}
