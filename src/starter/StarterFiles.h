#pragma once
#include <string>
#include <utility>
#include <vector>

// A new show's files: paths relative to its folder, and their bytes.
using ShowFiles = std::vector<std::pair<std::string, std::string>>;

// The show's tempo, which its script declares and its music keeps.
constexpr int starterBeatsPerMinute = 120;
// Its length in bars of four beats; the music lasts a little longer.
constexpr int starterBars = 4;

// The script of a show whose window is titled `title`.
std::string starterScript(const std::string& title);
// The title as light block capitals on a transparent 512 x 384 picture, as
// PNG; letters the lettering lacks are left blank.
std::string titlePicture(const std::string& title);
// A cut gem of sixteen flat faces, two units high, as a 3D Studio file.
std::string gemModel();
// Music at the show's tempo: a beat, a bass line and chords, as a WAV file.
std::string starterMusic();
