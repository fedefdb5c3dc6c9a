#pragma once
#include <string>

#include "engine/Engine.h"

// Times written as the script writes them, at the show's tempo, replace the
// show's start and end; empty ones leave them.
void overrideShowTimes(Engine& engine, const std::string& start, const std::string& end);
