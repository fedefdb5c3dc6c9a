#pragma once
#include <string>

// The show's 3D Studio model: a chrome core inside two rings, four orbiting
// plates and a glowing halo, as the bytes of a .3ds file.
std::string sculptureFile();
