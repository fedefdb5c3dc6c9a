#pragma once
#include <string>
#include <vector>

// Copies files of the show (the working folder) into `folder`, a new folder
// that appears whole or not at all: the copy is made in a hidden folder
// beside it and renamed into place. Each file is opened once, and copied
// from that opening only when what was opened is a regular file whose real
// path lies in the show folder, so a file swapped for a link since it was
// listed is not copied. A file that is not copied gets one line and the
// rest go on, except the first, the script: without it nothing is made.
// Returns false, after one line, when the folder is not made.
bool copyShowFiles(const std::vector<std::string>& names, std::string folder);
