#include "objects/ObjectKinds.h"

#include <new>

#include "CameraObject.h"
#include "LayerObject.h"
#include "ModelObject.h"
#include "objects/SceneObject.h"

namespace {

template <typename Kind>
SceneObject* make()
{
    return new (std::nothrow) Kind();
}

// Compared in this order.
const ObjectKind kinds[] = {
    {"layer", &make<LayerObject>},
    {"3ds", &make<ModelObject>},
    {"camera", &make<CameraObject>},
};

// A layer's opacity reaches OpenGL clamped to 0..1 (only its ring blur
// divides it first); a camera's field of view turns the picture over at 180
// degrees and has no picture at 0.
const ParameterRange ranges[] = {
    {"layer", "alpha", 0.0f, 1.0f},
    {"camera", "fovy", 0.0f, 180.0f},
};

}  // namespace

const ParameterRange* findParameterRange(const std::string& kindWord, const std::string& parameter)
{
    for (const ParameterRange& range : ranges)
        if (kindWord == range.kind && parameter == range.parameter)
            return &range;
    return nullptr;
}

const ObjectKind* findObjectKind(const std::string& kindWord)
{
    for (const ObjectKind& kind : kinds)
        if (kindWord == kind.word)
            return &kind;
    return nullptr;
}
