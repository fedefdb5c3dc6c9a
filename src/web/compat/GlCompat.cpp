/*
 * Sits between the renderer's fixed-function GL calls and a GL emulation. It keeps texture,
 * texture-generation and client-array state in one file-wide ClientState, forwards most calls, and
 * rewrites the cases the emulation draws wrong. GL_TEXTURE_2D is really enabled only while a
 * nonzero texture is bound, GL_CLAMP becomes GL_CLAMP_TO_EDGE, and texture sizes and parameters
 * are passed on to textureborder. Indexed float triangles are unrolled into one interleaved array,
 * with sphere-map coordinates computed here from the current model-view matrix. They are drawn in
 * pieces, and the caller's pointers are restored afterwards. The recorded state matches GL's only
 * while every such call goes through these wrappers.
 */
#define GLCOMPAT_IMPLEMENTATION
#include "GlCompat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "TextureBorder.h"

namespace {

// A client array as the caller set it.
struct ClientArray {
    // GL's initial pointer values: four components of GL_FLOAT, tightly packed, array disabled.
    GLint size = 4;
    GLenum type = GL_FLOAT;
    GLsizei stride = 0;  // 0: tightly packed
    const GLvoid* pointer = nullptr;
    bool on = false;

    // Only enabled float arrays with a pointer are read when unrolling; any other array is left
    // out of the unrolled vertex.
    bool usable() const { return on && pointer && type == GL_FLOAT; }
    const GLfloat* element(GLuint k) const
    {
        // Example: size 3 with stride 0 steps 12 bytes, so element 5 starts at byte 60; with
        // stride 32 it starts at byte 160.
        const GLsizei step = stride != 0 ? stride : static_cast<GLsizei>(size * sizeof(GLfloat));
        return reinterpret_cast<const GLfloat*>(static_cast<const uint8_t*>(pointer) + size_t{k} * step);
    }
};

struct Vector {
    float x, y, z;
};

float dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector normalized(const Vector& v)
{
    const float length = std::sqrt(dot(v, v));
    // A zero vector is returned unchanged rather than divided by zero.
    return length > 0.0f ? Vector{v.x / length, v.y / length, v.z / length} : v;
}

// What the emulation is not told, or not told in a form it draws right:
// texturing, texture coordinate generation, and the client arrays.
struct ClientState {
    // The caller's wish; the real GL_TEXTURE_2D state is set by applyTexturing from this and the
    // binding.
    bool texturing = false;  // GL_TEXTURE_2D as the caller set it
    GLuint boundTexture = 0;
    bool generateS = false;
    bool generateT = false;
    // GL_EYE_LINEAR is GL's initial generation mode.
    GLint modeS = GL_EYE_LINEAR;
    GLint modeT = GL_EYE_LINEAR;
    ClientArray vertices;
    ClientArray normals;
    ClientArray colours;
    ClientArray texCoords;
    // Reused by every draw, so its capacity grows to the largest piece drawn.
    std::vector<GLfloat> unrolled;  // the vertices of one piece of a draw, interleaved

    bool sphereMapS() const { return generateS && modeS == GL_SPHERE_MAP; }
    bool sphereMapT() const { return generateT && modeT == GL_SPHERE_MAP; }
    // Only sphere-map generation is emulated; with any other mode set, the caller's coordinates
    // are used as they are.
    bool generating() const { return sphereMapS() || sphereMapT(); }
};

ClientState state;

void applyTexturing()
{
    // With texture 0 bound, texturing stays off even when the caller enabled it.
    if (state.texturing && state.boundTexture != 0)
        ::glEnable(GL_TEXTURE_2D);
    else
        ::glDisable(GL_TEXTURE_2D);
}

ClientArray* arrayOf(GLenum array)
{
    switch (array) {
    case GL_VERTEX_ARRAY: return &state.vertices;
    case GL_NORMAL_ARRAY: return &state.normals;
    case GL_COLOR_ARRAY: return &state.colours;
    case GL_TEXTURE_COORD_ARRAY: return &state.texCoords;
    // Any other array is forwarded by the client-state calls but not tracked.
    default: return nullptr;
    }
}

// The model-view matrix (column-major) and the matrix that turns normals
// into eye coordinates: the inverse transpose of its upper 3 x 3 part.
struct EyeTransform {
    GLfloat modelView[16];
    float normalMatrix[3][3];

    // Reads the current model-view matrix once, so a draw builds it only when generating and uses
    // it for all its vertices.
    EyeTransform()
    {
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        const auto a = [this](int row, int column) { return modelView[column * 4 + row]; };
        // Cofactors over the determinant give the inverse transpose.
        float cofactor[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // Cyclic row and column indices give each cofactor with its sign already included.
                // Example: r = 0, c = 0 uses rows 1 and 2 and columns 1 and 2.
                const int r0 = (r + 1) % 3, r1 = (r + 2) % 3, c0 = (c + 1) % 3, c1 = (c + 2) % 3;
                cofactor[r][c] = a(r0, c0) * a(r1, c1) - a(r0, c1) * a(r1, c0);
            }
        // The determinant is expanded along row 0 with the cofactors just computed.
        const float determinant = a(0, 0) * cofactor[0][0] + a(0, 1) * cofactor[0][1] + a(0, 2) * cofactor[0][2];
        // Each cofactor divided by the determinant gives the inverse transpose; for a singular
        // matrix the upper 3 x 3 part is used unchanged.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                normalMatrix[r][c] = determinant != 0.0f ? cofactor[r][c] / determinant : a(r, c);
    }

    Vector eyePosition(const GLfloat* p, int size) const
    {
        // A missing z counts as 0 and a missing w as 1, as GL fills them.
        const float z = size > 2 ? p[2] : 0.0f;
        const float w = size > 3 ? p[3] : 1.0f;
        const auto row = [&](int r) {
            // Column-major storage: row r, column c is at c * 4 + r.
            return modelView[r] * p[0] + modelView[4 + r] * p[1] + modelView[8 + r] * z + modelView[12 + r] * w;
        };
        return Vector{row(0), row(1), row(2)};
    }

    Vector eyeNormal(const Vector& n) const
    {
        const auto row = [&](int r) {
            return normalMatrix[r][0] * n.x + normalMatrix[r][1] * n.y + normalMatrix[r][2] * n.z;
        };
        return Vector{row(0), row(1), row(2)};
    }
};

// Sphere-map coordinates of one vertex: the direction from the eye to the
// vertex reflected about its normal, mapped onto the unit disc. Without a
// normal array the normal is OpenGL's initial (0, 0, 1).
void sphereMapCoordinates(const EyeTransform& eye, GLuint vertex, float& s, float& t)
{
    // The eye is at the origin in eye coordinates, so u is the unit direction from the eye to the
    // vertex.
    const Vector u = normalized(eye.eyePosition(state.vertices.element(vertex), state.vertices.size));
    Vector normal{0.0f, 0.0f, 1.0f};
    if (state.normals.usable()) {
        const GLfloat* n = state.normals.element(vertex);
        normal = Vector{n[0], n[1], n[2]};
    }
    const Vector n = normalized(eye.eyeNormal(normal));
    // The reflection is r = u - 2 (n · u) n.
    const float twice = 2.0f * dot(n, u);
    const Vector r{u.x - twice * n.x, u.y - twice * n.y, u.z - twice * n.z};
    // Example: r = (0, 0, 1) gives m = 4 and s = t = 0.5; r = (1, 0, 0) gives m = 2√2 and s ≈
    // 0.854. m is 0 only for r = (0, 0, -1), which maps to the centre.
    const float m = 2.0f * std::sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0f) * (r.z + 1.0f));
    s = m > 0.0f ? r.x / m + 0.5f : 0.5f;
    t = m > 0.0f ? r.y / m + 0.5f : 0.5f;
}

GLuint indexAt(GLenum type, const GLvoid* indices, GLsizei i)
{
    if (type == GL_UNSIGNED_BYTE)
        return static_cast<const GLubyte*>(indices)[i];
    if (type == GL_UNSIGNED_SHORT)
        return static_cast<const GLushort*>(indices)[i];
    // Any type other than byte and short is read as GLuint.
    return static_cast<const GLuint*>(indices)[i];
}

// Where each attribute sits in an unrolled vertex, in floats; -1 for none.
struct Layout {
    int normal = -1;
    int colour = -1;
    int texCoord = -1;
    // Used only when texCoord is at least 0.
    int texCoordSize = 2;
    int floats = 0;

    Layout()
    {
        floats = state.vertices.size;
        if (state.normals.usable()) {
            // Normals always take three floats.
            normal = floats;
            floats += 3;
        }
        if (state.colours.usable()) {
            colour = floats;
            floats += state.colours.size;
        }
        // Generation always makes two coordinates. Example: 3 vertex floats, normals, 4 colour
        // floats and generation give normal at 3, colour at 6, texCoord at 10, and 12 floats per
        // vertex.
        if (state.generating() || state.texCoords.usable()) {
            texCoord = floats;
            texCoordSize = state.generating() ? 2 : state.texCoords.size;
            floats += texCoordSize;
        }
    }
};

// One vertex of the caller's arrays into out, with generated coordinates
// where generation is on.
void unrollVertex(const Layout& layout, const EyeTransform* eye, GLuint k, GLfloat* out)
{
    std::copy_n(state.vertices.element(k), state.vertices.size, out);
    if (layout.normal >= 0)
        std::copy_n(state.normals.element(k), 3, out + layout.normal);
    if (layout.colour >= 0)
        std::copy_n(state.colours.element(k), state.colours.size, out + layout.colour);
    if (layout.texCoord < 0)
        return;
    GLfloat* texCoord = out + layout.texCoord;
    // The caller's coordinates go in first, so a coordinate that is not generated keeps its value,
    // or 0 when there is no usable array.
    if (state.texCoords.usable())
        std::copy_n(state.texCoords.element(k), layout.texCoordSize, texCoord);
    else
        std::fill_n(texCoord, layout.texCoordSize, 0.0f);
    // eye is passed only when some coordinate is generated.
    if (eye) {
        float s = 0.0f, t = 0.0f;
        sphereMapCoordinates(*eye, k, s, t);
        if (state.sphereMapS())
            texCoord[0] = s;
        if (state.sphereMapT())
            texCoord[1] = t;
    }
}

// Points the emulation at one interleaved piece of unrolled vertices.
void pointEmulationAt(const Layout& layout, const GLfloat* base)
{
    // The stride is given in bytes, one whole unrolled vertex.
    const GLsizei stride = static_cast<GLsizei>(layout.floats * sizeof(GLfloat));
    ::glVertexPointer(state.vertices.size, GL_FLOAT, stride, base);
    if (layout.normal >= 0)
        ::glNormalPointer(GL_FLOAT, stride, base + layout.normal);
    if (layout.colour >= 0)
        ::glColorPointer(state.colours.size, GL_FLOAT, stride, base + layout.colour);
    if (layout.texCoord >= 0)
        ::glTexCoordPointer(layout.texCoordSize, GL_FLOAT, stride, base + layout.texCoord);
}

// Back to the arrays as the caller set them.
void restoreCallerArrays()
{
    // Arrays never given a pointer are left as GL has them.
    const auto restore = [](const ClientArray& a, void (*set)(const ClientArray&)) {
        if (a.pointer)
            set(a);
    };
    // pointEmulationAt replaced these pointers, so the caller's type, stride and pointer are set
    // again.
    restore(state.vertices, [](const ClientArray& a) { ::glVertexPointer(a.size, a.type, a.stride, a.pointer); });
    restore(state.normals, [](const ClientArray& a) { ::glNormalPointer(a.type, a.stride, a.pointer); });
    restore(state.colours, [](const ClientArray& a) { ::glColorPointer(a.size, a.type, a.stride, a.pointer); });
    restore(state.texCoords, [](const ClientArray& a) { ::glTexCoordPointer(a.size, a.type, a.stride, a.pointer); });
}

// Triangles per piece: the emulation uploads a draw through buffers of at
// most 2 MB.
constexpr GLsizei kTrianglesPerPiece = 8192;

}  // namespace

namespace glcompat {

// As GLU computes it.
void perspective(GLdouble fovy, GLdouble aspect, GLdouble near, GLdouble far)
{
    // Half the vertical field of view, in radians.
    const double radians = fovy / 2 * 3.14159265358979323846 / 180;
    const double depth = far - near;
    const double sine = std::sin(radians);
    // Degenerate input leaves the current matrix unchanged.
    if (depth == 0 || sine == 0 || aspect == 0)
        return;
    const double cotangent = std::cos(radians) / sine;
    // Column-major, so -1 lands in row 3, column 2 and -2·near·far/depth in row 2, column 3.
    const GLdouble m[16] = {cotangent / aspect,      0, 0, 0, 0, cotangent, 0, 0, 0, 0, -(far + near) / depth, -1, 0, 0,
                            -2 * near * far / depth, 0};
    glMultMatrixd(m);
}

// As GLU computes it: the eye looks down its negative z axis at the centre.
void lookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY, GLdouble centreZ,
            GLdouble upX, GLdouble upY, GLdouble upZ)
{
    const auto normalize = [](double v[3]) {
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (length == 0)
            return;
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
    };
    const auto cross = [](const double a[3], const double b[3], double out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    // The up vector need not be of unit length or at right angles to the view; the true up is
    // rebuilt from side × forward.
    double forward[3] = {centreX - eyeX, centreY - eyeY, centreZ - eyeZ};
    const double upGiven[3] = {upX, upY, upZ};
    double side[3], up[3];
    normalize(forward);
    cross(forward, upGiven, side);
    normalize(side);
    cross(side, forward, up);
    // Rows side, up and -forward, written column by column.
    const GLdouble m[16] = {side[0], up[0], -forward[0], 0, side[1], up[1], -forward[1], 0,
                            side[2], up[2], -forward[2], 0, 0,       0,     0,           1};
    glMultMatrixd(m);
    // Multiplied after the rotation, so vertices are first moved to put the eye at the origin.
    glTranslated(-eyeX, -eyeY, -eyeZ);
}

// Every shading model request is dropped.
void shadeModel(GLenum) {}

void hint(GLenum target, GLenum mode)
{
    // Only the perspective correction hint is dropped; every other hint is forwarded.
    if (target != GL_PERSPECTIVE_CORRECTION_HINT)
        ::glHint(target, mode);
}

void texParameteri(GLenum target, GLenum name, GLint value)
{
    // Noted before the GL_CLAMP rewrite, so textureborder sees the caller's own value.
    if (target == GL_TEXTURE_2D)
        textureborder::noteParameter(state.boundTexture, name, value);
    // GL_CLAMP is passed on as GL_CLAMP_TO_EDGE.
    if ((name == GL_TEXTURE_WRAP_S || name == GL_TEXTURE_WRAP_T) && value == GL_CLAMP)
        value = GL_CLAMP_TO_EDGE;
    ::glTexParameteri(target, name, value);
}

void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const GLvoid* pixels)
{
    ::glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    // Only the base level's size is noted.
    if (target == GL_TEXTURE_2D && level == 0)
        textureborder::noteSize(state.boundTexture, width, height);
}

void copyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width, GLsizei height,
                    GLint border)
{
    ::glCopyTexImage2D(target, level, internalFormat, x, y, width, height, border);
    if (target == GL_TEXTURE_2D && level == 0)
        textureborder::noteSize(state.boundTexture, width, height);
}

void texGeni(GLenum coordinate, GLenum name, GLint mode)
{
    // Only the generation mode is recorded; any other texture-generation parameter is dropped.
    if (name != GL_TEXTURE_GEN_MODE)
        return;
    if (coordinate == GL_S)
        state.modeS = mode;
    else if (coordinate == GL_T)
        state.modeT = mode;
}

void bindTexture(GLenum target, GLuint texture)
{
    ::glBindTexture(target, texture);
    // Only 2D bindings are tracked.
    if (target != GL_TEXTURE_2D)
        return;
    state.boundTexture = texture;
    applyTexturing();
    textureborder::noteBound(texture);
}

// A bound texture that is deleted leaves the default one bound.
void deleteTextures(GLsizei count, const GLuint* textures)
{
    ::glDeleteTextures(count, textures);
    for (GLsizei i = 0; i < count; ++i) {
        textureborder::noteDeleted(textures[i]);
        // Deleting texture 0 changes nothing; deleting the bound one rebinds 0, which also turns
        // texturing off through applyTexturing.
        if (textures[i] != 0 && textures[i] == state.boundTexture)
            bindTexture(GL_TEXTURE_2D, 0);
    }
}

void enable(GLenum capability)
{
    // Texturing and the S and T generation switches are recorded here, and texturing reaches GL
    // only through applyTexturing; every other capability is forwarded.
    if (capability == GL_TEXTURE_2D) {
        state.texturing = true;
        applyTexturing();
    } else if (capability == GL_TEXTURE_GEN_S)
        state.generateS = true;
    else if (capability == GL_TEXTURE_GEN_T)
        state.generateT = true;
    else
        ::glEnable(capability);
}

void disable(GLenum capability)
{
    if (capability == GL_TEXTURE_2D) {
        state.texturing = false;
        applyTexturing();
    } else if (capability == GL_TEXTURE_GEN_S)
        state.generateS = false;
    else if (capability == GL_TEXTURE_GEN_T)
        state.generateT = false;
    else
        ::glDisable(capability);
}

void enableClientState(GLenum array)
{
    // The call is forwarded whether or not the array is tracked.
    if (ClientArray* tracked = arrayOf(array))
        tracked->on = true;
    ::glEnableClientState(array);
}

void disableClientState(GLenum array)
{
    if (ClientArray* tracked = arrayOf(array))
        tracked->on = false;
    ::glDisableClientState(array);
}

void vertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    // A new pointer keeps the array's enabled flag.
    state.vertices = ClientArray{size, type, stride, pointer, state.vertices.on};
    ::glVertexPointer(size, type, stride, pointer);
}

void normalPointer(GLenum type, GLsizei stride, const GLvoid* pointer)
{
    // Normals always have three components.
    state.normals = ClientArray{3, type, stride, pointer, state.normals.on};
    ::glNormalPointer(type, stride, pointer);
}

void colorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    state.colours = ClientArray{size, type, stride, pointer, state.colours.on};
    ::glColorPointer(size, type, stride, pointer);
}

void texCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    state.texCoords = ClientArray{size, type, stride, pointer, state.texCoords.on};
    ::glTexCoordPointer(size, type, stride, pointer);
}

// The emulation copies as many vertices as there are indices, from the
// first one on, and through buffers of a fixed size. Triangles from float
// arrays are therefore unrolled here: each index's vertex, with generated
// texture coordinates where generation is on, goes into one interleaved
// array that is drawn without indices, piece by piece.
void drawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
    // Other modes, unusable vertex arrays and empty draws are passed through untouched.
    if (mode != GL_TRIANGLES || !state.vertices.usable() || count <= 0) {
        ::glDrawElements(mode, count, type, indices);
        return;
    }
    const Layout layout;
    std::optional<EyeTransform> eye;
    if (state.generating())
        eye.emplace();
    const EyeTransform* generation = eye ? &*eye : nullptr;
    // When the caller's texture coordinate array is off, it is switched on for the unrolled
    // coordinates and off again after the draw.
    const bool addsTexCoords = layout.texCoord >= 0 && !state.texCoords.on;
    if (addsTexCoords)
        ::glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLsizei piece = 3 * kTrianglesPerPiece;
    // The buffer holds at most one piece. Example: count 30000 with pieces of 24576 makes room for
    // 24576 vertices.
    state.unrolled.resize(static_cast<size_t>(std::min(count, piece)) * layout.floats);
    for (GLsizei first = 0; first < count; first += piece) {
        // Rounded down to whole triangles. Example: count 30000 draws 24576 and then 5424
        // vertices; a count of 10 draws 9 and ignores the last index.
        const GLsizei n = std::min(piece, count - first) / 3 * 3;
        for (GLsizei i = 0; i < n; ++i)
            unrollVertex(layout, generation, indexAt(type, indices, first + i),
                         state.unrolled.data() + static_cast<size_t>(i) * layout.floats);
        // Every piece reuses the start of the same buffer.
        pointEmulationAt(layout, state.unrolled.data());
        glDrawArrays(GL_TRIANGLES, 0, n);
    }
    if (addsTexCoords)
        ::glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // After the last piece, later calls see the caller's own arrays again.
    restoreCallerArrays();
}

}  // namespace glcompat
