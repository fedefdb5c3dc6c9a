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
    if (sound && (info.samplerate <= 0 || info.channels <= 0)) {
        sf_close(sound);
        sound = nullptr;
    }
    if (!sound)
        return;
    frameCount = std::max<sf_count_t>(info.frames, 0);
    rate = info.samplerate;
    channelCount = info.channels;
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
    return static_cast<uint32_t>(std::min<int64_t>(frameCount * 1000 / rate, UINT32_MAX));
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
