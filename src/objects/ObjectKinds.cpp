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

}  // namespace

const ObjectKind* findObjectKind(const std::string& kindWord)
{
    for (const ObjectKind& kind : kinds)
        if (kindWord == kind.word)
            return &kind;
    return nullptr;
}
