#pragma once
#include <string>

class SceneObject;

// One entry of the kind table: the kind word a declaration names and how to
// make an object of that kind (null when memory runs out).
struct ObjectKind {
    const char* word;
    SceneObject* (*make)();
};

// The kind whose word equals kindWord exactly, or null for an unknown kind.
const ObjectKind* findObjectKind(const std::string& kindWord);
