#pragma once
#include <string>

// Which model to inspect.
struct InspectOptions {
    std::string model;  // the 3DS file
};

// vorn --inspect MODEL.3ds: prints on standard output what a show's author
// needs to place a 3DS model: its meshes with their names, vertex and
// triangle counts and bounding boxes, the whole model's box and centre, the
// materials with their colours and texture names, the cameras and lights,
// and the parameters a 3ds object of the model has, with their indices. For
// a damaged file it prints what was read and where reading stopped. Returns
// 0 when the model loads as the player would load it, else 1.
int inspectModel(const InspectOptions& options);
