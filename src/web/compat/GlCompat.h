#pragma once
// Included ahead of every source of the player's libraries in the web build.
// Emscripten's fixed-function emulation over WebGL lacks a few things the
// player uses: the GL_CLAMP wrap mode, sphere-map texture coordinate
// generation, and GLU's two view matrices as GLU makes them (its
// gluPerspective replaces the current matrix, its gluLookAt leaves it
// alone). The calls that touch them are routed through glcompat, which gives
// the emulation what it understands; every other call goes straight to the
// emulation.
#include <GL/gl.h>
#include <GL/glu.h>

namespace glcompat {

// GLU's matrices, multiplied onto the current one.
void perspective(GLdouble fovy, GLdouble aspect, GLdouble near, GLdouble far);
void lookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY, GLdouble centreZ,
            GLdouble upX, GLdouble upY, GLdouble upZ);

// WebGL always interpolates smoothly and with perspective: the shade model
// and the perspective correction hint have nothing to set.
void shadeModel(GLenum mode);
void hint(GLenum target, GLenum mode);

// GL_CLAMP becomes GL_CLAMP_TO_EDGE, and the shaders fade such a texture
// to a border as desktop OpenGL does (TextureBorder.h): they follow how
// each texture is sampled and its size.
void texParameteri(GLenum target, GLenum name, GLint value);
void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const GLvoid* pixels);
void copyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width, GLsizei height,
                    GLint border);
void deleteTextures(GLsizei count, const GLuint* textures);

// Texturing, kept here: desktop OpenGL draws with the default texture
// (name 0), which holds no picture, as if texturing were off, where WebGL
// samples it as black. The emulation textures only while a texture of the
// player's own is bound.
void bindTexture(GLenum target, GLuint texture);

// Texture coordinate generation, kept here: only sphere mapping is known,
// and it is computed on the CPU when glDrawElements draws triangles.
void texGeni(GLenum coordinate, GLenum name, GLint mode);
void enable(GLenum capability);  // texturing and generation, as above
void disable(GLenum capability);

// The client arrays, followed here: glDrawElements unrolls triangles from
// them into one interleaved array, which the emulation draws right for any
// number of vertices (it takes only as many vertices as indices otherwise).
void enableClientState(GLenum array);
void disableClientState(GLenum array);
void vertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void normalPointer(GLenum type, GLsizei stride, const GLvoid* pointer);
void colorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void texCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void drawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices);

}  // namespace glcompat

#ifndef GLCOMPAT_IMPLEMENTATION
#define gluPerspective glcompat::perspective
#define gluLookAt glcompat::lookAt
#define glShadeModel glcompat::shadeModel
#define glHint glcompat::hint
#define glTexParameteri glcompat::texParameteri
#define glTexImage2D glcompat::texImage2D
#define glCopyTexImage2D glcompat::copyTexImage2D
#define glDeleteTextures glcompat::deleteTextures
#define glBindTexture glcompat::bindTexture
#define glTexGeni glcompat::texGeni
#define glEnable glcompat::enable
#define glDisable glcompat::disable
#define glEnableClientState glcompat::enableClientState
#define glDisableClientState glcompat::disableClientState
#define glVertexPointer glcompat::vertexPointer
#define glNormalPointer glcompat::normalPointer
#define glColorPointer glcompat::colorPointer
#define glTexCoordPointer glcompat::texCoordPointer
#define glDrawElements glcompat::drawElements
#endif
