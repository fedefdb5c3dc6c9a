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

// The values a parameter of a kind is meant to take; outside them it shows
// nothing new (an opacity above 1 draws as 1) or breaks the picture.
struct ParameterRange {
    const char* kind;
    const char* parameter;
    float low;
    float high;
};

// The range a kind declares for the parameter, or null where it declares none.
const ParameterRange* findParameterRange(const std::string& kindWord, const std::string& parameter);
