/*
 * Reads raw captures of SDL's disk audio output in 100 ms blocks and rates each block's peak as
 * silent, quiet, loud or in between; it also makes test tones by running sox. blockLoudness and
 * blocksWritten use the same block size, so their counts agree, except that blocksWritten also
 * counts a partly written last block, which blockLoudness skips.
 */
#include "support/SoundCapture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// 4410 stereo frames at 44100 Hz, two samples each: 8820 samples, or 17640 bytes, per block.
constexpr int samplesPerBlock = 4410 * 2;

Loudness classify(int peak)
{
    // The peak as a fraction of full scale: a peak of 6554 gives 0.2, Quiet; 26214 gives 0.8,
    // Loud; peaks in the gaps 0.05–0.1 and 0.35–0.6 give Other.
    const double level = peak / 32768.0;
    if (level < 0.05)
        return Loudness::Silent;
    if (level > 0.1 && level < 0.35)
        return Loudness::Quiet;
    if (level > 0.6)
        return Loudness::Loud;
    return Loudness::Other;
}

}  // namespace

std::vector<Loudness> blockLoudness(const std::string& rawFile)
{
    std::ifstream in(rawFile, std::ios::binary);
    std::vector<Loudness> blocks;
    std::vector<int16_t> samples(samplesPerBlock);
    const auto blockBytes = static_cast<std::streamsize>(samples.size() * sizeof(int16_t));
    // A short final read fails and ends the loop, so a trailing partial block is dropped: a
    // 17641-byte file yields one block.
    while (in.read(reinterpret_cast<char*>(samples.data()), blockBytes)) {
        int peak = 0;
        for (int16_t sample : samples)
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        blocks.push_back(classify(peak));
    }
    return blocks;
}

int countBlocks(const std::vector<Loudness>& blocks, Loudness kind)
{
    return static_cast<int>(std::count(blocks.begin(), blocks.end(), kind));
}

int blocksWritten(const std::string& rawFile)
{
    std::error_code error;
    const uintmax_t bytes = std::filesystem::file_size(rawFile, error);
    const uintmax_t blockBytes = samplesPerBlock * sizeof(int16_t);
    // Rounds up, so 17641 bytes count as 2 blocks.
    return error ? 0 : static_cast<int>((bytes + blockBytes - 1) / blockBytes);
}

bool writeTestTone(const std::string& file)
{
    return writeTone(file, 1.5, 1.5);
}

bool writeTone(const std::string& file, double quietSeconds, double loudSeconds)
{
    const bool wav = file.size() > 4 && file.compare(file.size() - 4, 4, ".wav") == 0;
    // SDL_mixer reads 16-bit WAV only; Vorbis has no sample size.
    const std::string command = std::string("sox -n -r 44100 -c 2 ") + (wav ? "-b 16 '" : "'") + file + "' synth " +
                                std::to_string(quietSeconds) + " sine 440 vol 0.2 : synth " +
                                std::to_string(loudSeconds) + " sine 880 vol 0.8";
    // Any nonzero status, including a shell that cannot find sox, makes the call return false.
    if (std::system(command.c_str()) != 0) {
        std::cerr << "sox could not write the test tone " << file << " (install the packages sox and libsox-fmt-all)"
                  << std::endl;
        return false;
    }
    return true;
}
