#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

// The show's music file decoded a block at a time (libsndfile), for what
// measures the music rather than plays it: its length is read without
// decoding it, and its samples from any time on, so that a long file needs
// no more memory than a block.
class MusicSamples {
public:
    explicit MusicSamples(const std::string& file);
    ~MusicSamples();
    MusicSamples(const MusicSamples&) = delete;
    MusicSamples& operator=(const MusicSamples&) = delete;

    // False when the file cannot be decoded; the rest then reads nothing.
    bool opened() const { return sound != nullptr; }
    uint32_t lengthMs() const;
    int framesPerSecond() const { return rate; }
    int channels() const { return channelCount; }

    // Moves to `ms` into the music; false past its end or when it cannot.
    bool seek(uint32_t ms);
    // Up to `frames` frames from where reading stands, each `channels()`
    // samples from -1 to 1; fewer at the end, none after it.
    const std::vector<float>& read(size_t frames);

private:
    static constexpr size_t blockFrames = 16384;
    // Decodes the file to its end to count its frames, then goes back to
    // its start; closes it when it cannot go back.
    int64_t decodableFrames();

    SNDFILE* sound = nullptr;
    int64_t frameCount = 0;
    int rate = 0;
    int channelCount = 0;
    std::vector<float> block;
};
