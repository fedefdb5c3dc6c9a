#pragma once
#include <string>

// What `vorn --values` lists.
struct ValuesOptions {
    std::string time;  // written as the script writes times; empty: 0
};

// Reads the show of the working folder as `vorn --check` does, with no
// window, and prints on standard output every object that is on at the
// time with each parameter's value there and the script line that sets it
// (see valueListing). Returns the exit status: 0, or 1 after one line when
// the show has errors (the player would not start it).
int printValues(const ValuesOptions& options);
