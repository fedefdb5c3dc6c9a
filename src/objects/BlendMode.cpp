/*
 * Turns a blend mode number into OpenGL state: alpha mixing, alpha-weighted adding, or blending
 * off for any other number.
 */
#include "objects/SceneObject.h"

#include <GL/gl.h>

void setBlendMode(int mode)
{
    switch (mode) {
    case AlphaBlending:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        break;
    case AdditiveBlending:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glEnable(GL_BLEND);
        break;
    default: glDisable(GL_BLEND); break;
    }
}
