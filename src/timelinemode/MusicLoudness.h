#pragma once
#include <cstdint>
#include <string>

#include "timelinechart/TimelineModel.h"

// The music's loudness from `fromMs` to `toMs` of music time (which is
// timeline time: the player starts the music at the show's start offset),
// one level per step: the mean power of the step's samples in decibels,
// from 36 dB or more below the loudest step (0) to the loudest (1). The file
// is decoded a block at a time, and there are at most `mostLevels` levels
// (the step grows with the span), so memory stays small however long the
// music is. No levels when the file cannot be decoded or the span holds no
// music.
LoudnessEnvelope musicLoudness(const std::string& file, uint32_t fromMs, uint32_t toMs);

constexpr uint32_t finestLoudnessStepMs = 10;
constexpr uint32_t mostLoudnessLevels = 100000;
