#pragma once
#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "reading/ValueSources.h"

// Every object that is on at t, in declaration order, with the tracks it is
// on in and the line that switched it on there, then each of its parameters
// with its value at t (written so that the script reads back the same
// value) and the line of the key, ramp or reset that sets it, with the run
// lines that led there for a line of a sub-script:
//
//   at #6.2 (12.5 s)
//   cam (camera) on in track 0 (data/script.txt:20)
//     pos.x = -4.125   data/script.txt:31 (ramp)
//     pos.y = 2        data/script.txt:48, run at data/script.txt:33
//     pos.z = 1        default
//
// `scriptFile` names the script in the places. As `vorn --values` and the
// rehearsal print it.
std::string valueListing(const Engine& show, const ValueSources& sources, uint32_t t, const std::string& scriptFile);
