#include "CameraObject.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

namespace {

enum CameraParameter {
    PosX, PosY, PosZ, LookatX, LookatY, LookatZ, UpX, UpY, UpZ, Fovy, Aspect, ClipNear, ClipFar
};

const char* const parameterNames[CameraObject::parameterCount] = {
    "pos.x", "pos.y", "pos.z", "lookat.x", "lookat.y", "lookat.z", "up.x", "up.y", "up.z",
    "fovy", "aspect", "clip.near", "clip.far",
};

const float parameterDefaults[CameraObject::parameterCount] = {
    0, 0, 1, 0, 0, 0, 0, 1, 0, 60, 4.0f / 3.0f, 0.1f, 5000,
};

}  // namespace

CameraObject::CameraObject()
{
    std::copy(parameterDefaults, parameterDefaults + parameterCount, values);
}

bool CameraObject::init(ObjectHost&, int, const char* const*)
{
    return true;
}

void CameraObject::render(RenderPass)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(values[Fovy], values[Aspect], values[ClipNear], values[ClipFar]);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(values[PosX], values[PosY], values[PosZ], values[LookatX], values[LookatY],
              values[LookatZ], values[UpX], values[UpY], values[UpZ]);
}

void CameraObject::advance(int) {}

void CameraObject::applyParameter(int index, float value)
{
    if (index >= 0 && index < parameterCount)
        values[index] = value;
}

ParameterTable CameraObject::parameterTable() const
{
    return ParameterTable{parameterCount, parameterNames, parameterDefaults, 0};
}

ParameterTable CameraObject::namedValues() const
{
    return ParameterTable{};
}
