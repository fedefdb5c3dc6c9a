#pragma once
#include <EGL/egl.h>

// OpenGL functions beyond the 1.x interface the system library exports are
// looked up at run time; false when the implementation lacks one.
template <typename Function>
bool findGlFunction(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(eglGetProcAddress(name));
    return function != nullptr;
}
