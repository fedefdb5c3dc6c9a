#pragma once
#include <string>

// Writes every picture of the show into dir; false when a file could not be written.
bool writeShowPictures(const std::string& dir);
