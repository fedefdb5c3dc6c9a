#pragma once
// The border of textures that wrap as GL_CLAMP. Desktop OpenGL samples such
// a texture with linear filtering from within a ring of border texels
// (transparent black): its outermost half texel fades halfway to the
// border, and coordinates beyond it keep that faded edge. WebGL clamps to
// the edge texel only, so the page would draw, say, a model's face mapped
// beyond its picture lit with the picture's edge where the desktop draws it
// dark. Here the emulation's fragment shaders sample texture unit 0 (the
// only one the player uses) through a function that fades as the border
// does, told the bound texture's size on each clamped axis before each draw.
//
// The texture calls of GL_TEXTURE_2D are noted here as the caller makes
// them (the wrap mode as GL_CLAMP, before it becomes GL_CLAMP_TO_EDGE for
// WebGL); bound is the texture bound when the call is made.
#include <GL/gl.h>

namespace textureborder {

void noteBound(GLuint texture);
void noteParameter(GLuint bound, GLenum name, GLint value);
// The size of level 0.
void noteSize(GLuint bound, GLsizei width, GLsizei height);
void noteDeleted(GLuint texture);

}  // namespace textureborder
