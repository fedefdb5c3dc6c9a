#pragma once
#include <string>
#include <vector>

// Loudness of raw 44100 Hz stereo signed 16-bit audio, as written by SDL's
// disk audio driver, cut into 100 ms blocks.
enum class Loudness { Silent, Quiet, Loud, Other };

// The loudness of each 100 ms block of the file; empty when it cannot be read.
std::vector<Loudness> blockLoudness(const std::string& rawFile);
int countBlocks(const std::vector<Loudness>& blocks, Loudness kind);
// How many 100 ms blocks have been written to the file so far, one partly
// written counted; 0 when there is no file.
int blocksWritten(const std::string& rawFile);

// Writes a stereo Ogg Vorbis or WAV test tone (the extension decides) with
// sox: 1.5 s of a quiet 440 Hz sine, then 1.5 s of a loud 880 Hz sine.
// Returns false, with the reason on stderr, when sox cannot make it.
bool writeTestTone(const std::string& file);
// The same with parts of other lengths, in seconds.
bool writeTone(const std::string& file, double quietSeconds, double loudSeconds);

// The test tone has this many 100 ms blocks of each part.
constexpr int toneBlocksPerPart = 15;
