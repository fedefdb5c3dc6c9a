#pragma once
#include <string>

// Makes the show folder the working directory, so that the script and every
// file it names are found as if the player had been started there. An empty
// name stays where the player was started. False, after one line naming the
// folder, when it does not exist or holds no data/script.txt.
bool enterShowDirectory(const std::string& directory);
