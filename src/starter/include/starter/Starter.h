#pragma once
#include <string>

// What `vorn --new` makes.
struct StarterOptions {
    std::string directory;  // the new show's folder; its last name is the show's title
};

// Writes a small show that plays at once into a new or empty folder: its
// script, with comments that name the guide's sections, a title picture, a
// model and music, all made here. An existing folder that is not empty is
// refused. The show appears whole or not at all. Returns the exit status:
// 0, or 1 after one line saying why nothing was made.
int makeNewShow(const StarterOptions& options);
