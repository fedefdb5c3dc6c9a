/*
 * Sets the fixed GL state the show starts from: black clearing, smooth shading, depth testing, and
 * a perspective projection fitted to the window size. It also clears the buffers once.
 */
#include "player/GlSetup.h"

#include <GL/gl.h>
#include <GL/glu.h>

void setUpGlState(int width, int height)
{
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    // LEQUAL lets a fragment at exactly the stored depth pass, so geometry drawn again at the same
    // depth still shows.
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Configured once, left disabled: objects that want sphere mapping enable it.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);

    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect ratio is computed in double, so 1280x720 gives about 1.78 and not an integer 1.
    // The near plane is 4 and the far plane 5000.
    gluPerspective(60.0, static_cast<double>(width) / height, 4.0, 5000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
