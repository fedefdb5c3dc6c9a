/*
 * Sets a perspective camera from thirteen declared parameters, each with a default and one field
 * of the view it writes. render loads that view into the projection and modelview matrices. init
 * ignores its arguments and advance does nothing, so the view changes only through applyParameter.
 */
#include "CameraObject.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "ParameterDeclarations.h"

namespace {

using View = CameraView;

// The defaults put the eye one unit along +z, looking at the origin with +y up, with a 60-degree
// field at 4:3 and clipping from 0.1 to 5000.
constexpr ParameterDeclaration<View> kDeclarations[] = {
    {"pos.x", 0, [](View& view, float value) { view.eyeX = value; }},
    {"pos.y", 0, [](View& view, float value) { view.eyeY = value; }},
    {"pos.z", 1, [](View& view, float value) { view.eyeZ = value; }},
    {"lookat.x", 0, [](View& view, float value) { view.targetX = value; }},
    {"lookat.y", 0, [](View& view, float value) { view.targetY = value; }},
    {"lookat.z", 0, [](View& view, float value) { view.targetZ = value; }},
    {"up.x", 0, [](View& view, float value) { view.upX = value; }},
    {"up.y", 1, [](View& view, float value) { view.upY = value; }},
    {"up.z", 0, [](View& view, float value) { view.upZ = value; }},
    {"fovy", 60, [](View& view, float value) { view.fovy = value; }},
    {"aspect", 4.0f / 3.0f, [](View& view, float value) { view.aspect = value; }},
    {"clip.near", 0.1f, [](View& view, float value) { view.clipNear = value; }},
    {"clip.far", 5000, [](View& view, float value) { view.clipFar = value; }},
};
constexpr DeclaredParameters kParameters(kDeclarations);

}  // namespace

CameraObject::CameraObject() : view(kParameters.defaultSettings()) {}

bool CameraObject::init(ObjectHost&, int, const char* const*)
{
    return true;
}

void CameraObject::render(RenderPass)
{
    // Both matrices are reset to identity before loading, so anything set on them earlier in the
    // pass is discarded.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(view.fovy, view.aspect, view.clipNear, view.clipFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(view.eyeX, view.eyeY, view.eyeZ, view.targetX, view.targetY, view.targetZ, view.upX, view.upY, view.upZ);
}

void CameraObject::advance(int) {}

void CameraObject::applyParameter(int index, float value)
{
    kParameters.apply(view, index, value);
}

ParameterTable CameraObject::parameterTable() const
{
    return kParameters.table();
}

ParameterTable CameraObject::namedValues() const
{
    return ParameterTable{};
}
