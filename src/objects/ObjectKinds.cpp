#include "objects/ObjectKinds.h"

#include <new>

#include "objects/SceneObject.h"

namespace {

template <typename Kind>
SceneObject* make()
{
    return new (std::nothrow) Kind();
}

// Compared in this order.
const ObjectKind kinds[] = {
    {"", nullptr},  // placeholder entry; removed once the first kind is listed
};

}  // namespace

const ObjectKind* findObjectKind(const std::string& kindWord)
{
    for (const ObjectKind& kind : kinds)
        if (kind.make && kindWord == kind.word)
            return &kind;
    return nullptr;
}
