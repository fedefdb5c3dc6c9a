#pragma once

// The OpenGL state every show starts from, for a picture of width x height:
// smooth shading, black clear colour, depth test, sphere-map texture
// coordinate generation configured (and left off), the viewport, and a 60
// degree perspective projection with the model-view matrix at identity.
void setUpGlState(int width, int height);
