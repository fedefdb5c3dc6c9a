/*
 * Opens a music file with libsndfile, keeps its rate, channel count and frame count, and hands out
 * samples a block at a time through one reused buffer. When the header gives no length, the
 * constructor decodes the whole file once through read to count frames, then seeks back to the
 * start. If that seek fails, the file is closed and every later call reads nothing. lengthMs and
 * seek convert between milliseconds and frames at the file's rate.
 */
#include "player/MusicSamples.h"

#include <sndfile.h>

#include <algorithm>

#include "base/Files.h"

MusicSamples::MusicSamples(const std::string& file)
{
    // A FIFO or a device would block the open or never end.
    if (existsButIsNotRegularFile(file))
        return;
    SF_INFO info = {};
    sound = sf_open(file.c_str(), SFM_READ, &info);
    // A zero or negative rate or channel count would divide by zero in lengthMs, so such a file
    // counts as unopened.
    if (sound && (info.samplerate <= 0 || info.channels <= 0)) {
        sf_close(sound);
        sound = nullptr;
    }
    if (!sound)
        return;
    rate = info.samplerate;
    channelCount = info.channels;
    // A truncated or damaged file may not know its length (SF_COUNT_MAX):
    // its length is then as far as it can be decoded.
    frameCount = info.frames < SF_COUNT_MAX ? std::max<sf_count_t>(info.frames, 0) : decodableFrames();
}

int64_t MusicSamples::decodableFrames()
{
    int64_t frames = 0;
    for (;;) {
        const size_t got = read(blockFrames).size() / static_cast<size_t>(channelCount);
        if (got == 0)
            break;
        frames += static_cast<int64_t>(got);
    }
    if (sf_seek(sound, 0, SEEK_SET) != 0) {
        sf_close(sound);
        sound = nullptr;
        return 0;
    }
    return frames;
}

MusicSamples::~MusicSamples()
{
    if (sound)
        sf_close(sound);
}

uint32_t MusicSamples::lengthMs() const
{
    if (!sound)
        return 0;
    // Splitting into whole seconds and a remainder keeps the multiply by 1000 small. For example,
    // 66150 frames at 44100 Hz gives 1 s plus 22050*1000/44100 = 500, so 1500 ms.
    const int64_t seconds = frameCount / rate;
    if (seconds >= UINT32_MAX / 1000)
        return UINT32_MAX;
    return static_cast<uint32_t>(seconds * 1000 + frameCount % rate * 1000 / rate);
}

bool MusicSamples::seek(uint32_t ms)
{
    const int64_t frame = static_cast<int64_t>(ms) * rate / 1000;
    return sound && frame <= frameCount && sf_seek(sound, frame, SEEK_SET) == frame;
}

const std::vector<float>& MusicSamples::read(size_t frames)
{
    block.resize(frames * static_cast<size_t>(channelCount));
    const sf_count_t got = sound ? sf_readf_float(sound, block.data(), static_cast<sf_count_t>(frames)) : 0;
    block.resize(static_cast<size_t>(std::max<sf_count_t>(got, 0)) * static_cast<size_t>(channelCount));
    return block;
}
