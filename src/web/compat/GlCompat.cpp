#define GLCOMPAT_IMPLEMENTATION
#include "GlCompat.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct ClientArray {
    GLint size = 4;
    GLenum type = GL_FLOAT;
    GLsizei stride = 0;  // 0: tightly packed
    const GLvoid* pointer = nullptr;
    bool on = false;

    // Component i of element k; generation reads float arrays only.
    float at(GLuint k, int i) const
    {
        const GLsizei step = stride != 0 ? stride : static_cast<GLsizei>(size * sizeof(GLfloat));
        return reinterpret_cast<const GLfloat*>(static_cast<const uint8_t*>(pointer) + k * step)[i];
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
    return length > 0.0f ? Vector{v.x / length, v.y / length, v.z / length} : v;
}

// What the emulation is not told: texture coordinate generation, and the
// client arrays the generated coordinates come from.
struct GenerationState {
    bool generateS = false;
    bool generateT = false;
    GLint modeS = GL_EYE_LINEAR;
    GLint modeT = GL_EYE_LINEAR;
    ClientArray vertices;
    ClientArray normals;
    ClientArray texCoords;
    std::vector<GLfloat> generated;  // two per vertex, handed to the emulation as the texture coordinates

    bool sphereMapS() const { return generateS && modeS == GL_SPHERE_MAP; }
    bool sphereMapT() const { return generateT && modeT == GL_SPHERE_MAP; }
};

GenerationState state;

// The model-view matrix (column-major) and the matrix that turns normals
// into eye coordinates: the inverse transpose of its upper 3 x 3 part.
struct EyeTransform {
    GLfloat modelView[16];
    float normalMatrix[3][3];

    EyeTransform()
    {
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        const auto a = [this](int row, int column) { return modelView[column * 4 + row]; };
        // Cofactors over the determinant give the inverse transpose.
        float cofactor[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const int r0 = (r + 1) % 3, r1 = (r + 2) % 3, c0 = (c + 1) % 3, c1 = (c + 2) % 3;
                cofactor[r][c] = a(r0, c0) * a(r1, c1) - a(r0, c1) * a(r1, c0);
            }
        const float determinant = a(0, 0) * cofactor[0][0] + a(0, 1) * cofactor[0][1] + a(0, 2) * cofactor[0][2];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                normalMatrix[r][c] = determinant != 0.0f ? cofactor[r][c] / determinant : a(r, c);
    }

    Vector eyePosition(const Vector& p, float w) const
    {
        const auto row = [&](int r) {
            return modelView[r] * p.x + modelView[4 + r] * p.y + modelView[8 + r] * p.z + modelView[12 + r] * w;
        };
        return Vector{row(0), row(1), row(2)};
    }

    Vector eyeNormal(const Vector& n) const
    {
        const auto row = [&](int r) { return normalMatrix[r][0] * n.x + normalMatrix[r][1] * n.y + normalMatrix[r][2] * n.z; };
        return Vector{row(0), row(1), row(2)};
    }
};

// The sphere-map coordinates of one vertex: the eye's view direction
// reflected about the normal, mapped onto the unit disc.
void sphereMapCoordinates(const EyeTransform& eye, GLuint vertex, float& s, float& t)
{
    const ClientArray& v = state.vertices;
    const Vector position{v.at(vertex, 0), v.at(vertex, 1), v.size > 2 ? v.at(vertex, 2) : 0.0f};
    const float w = v.size > 3 ? v.at(vertex, 3) : 1.0f;
    const Vector u = normalized(eye.eyePosition(position, w));
    const Vector normal = state.normals.on && state.normals.pointer && state.normals.type == GL_FLOAT
                              ? Vector{state.normals.at(vertex, 0), state.normals.at(vertex, 1), state.normals.at(vertex, 2)}
                              : Vector{0.0f, 0.0f, 1.0f};
    const Vector n = normalized(eye.eyeNormal(normal));
    const float twice = 2.0f * dot(n, u);
    const Vector r{u.x - twice * n.x, u.y - twice * n.y, u.z - twice * n.z};
    const float m = 2.0f * std::sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0f) * (r.z + 1.0f));
    s = m > 0.0f ? r.x / m + 0.5f : 0.5f;
    t = m > 0.0f ? r.y / m + 0.5f : 0.5f;
}

GLuint highestIndex(GLsizei count, GLenum type, const GLvoid* indices)
{
    GLuint highest = 0;
    for (GLsizei i = 0; i < count; ++i) {
        GLuint index = 0;
        if (type == GL_UNSIGNED_BYTE)
            index = static_cast<const GLubyte*>(indices)[i];
        else if (type == GL_UNSIGNED_SHORT)
            index = static_cast<const GLushort*>(indices)[i];
        else
            index = static_cast<const GLuint*>(indices)[i];
        if (index > highest)
            highest = index;
    }
    return highest;
}

// Fills state.generated for vertices 0 to vertexCount - 1: generated
// components where generation is on, the texture coordinate array's elsewhere.
void generateCoordinates(GLuint vertexCount)
{
    const EyeTransform eye;
    state.generated.resize(2 * static_cast<size_t>(vertexCount));
    const ClientArray& given = state.texCoords;
    const bool haveGiven = given.on && given.pointer && given.type == GL_FLOAT;
    for (GLuint k = 0; k < vertexCount; ++k) {
        float s = 0.0f, t = 0.0f;
        sphereMapCoordinates(eye, k, s, t);
        state.generated[2 * k] = state.sphereMapS() ? s : (haveGiven ? given.at(k, 0) : 0.0f);
        state.generated[2 * k + 1] = state.sphereMapT() ? t : (haveGiven && given.size > 1 ? given.at(k, 1) : 0.0f);
    }
}

ClientArray* arrayOf(GLenum array)
{
    switch (array) {
    case GL_VERTEX_ARRAY:
        return &state.vertices;
    case GL_NORMAL_ARRAY:
        return &state.normals;
    case GL_TEXTURE_COORD_ARRAY:
        return &state.texCoords;
    default:
        return nullptr;
    }
}

}  // namespace

namespace glcompat {

// As GLU computes it.
void perspective(GLdouble fovy, GLdouble aspect, GLdouble near, GLdouble far)
{
    const double radians = fovy / 2 * 3.14159265358979323846 / 180;
    const double depth = far - near;
    const double sine = std::sin(radians);
    if (depth == 0 || sine == 0 || aspect == 0)
        return;
    const double cotangent = std::cos(radians) / sine;
    const GLdouble m[16] = {cotangent / aspect, 0, 0, 0, 0, cotangent, 0, 0, 0, 0, -(far + near) / depth, -1,
                            0, 0, -2 * near * far / depth, 0};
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
    double forward[3] = {centreX - eyeX, centreY - eyeY, centreZ - eyeZ};
    const double upGiven[3] = {upX, upY, upZ};
    double side[3], up[3];
    normalize(forward);
    cross(forward, upGiven, side);
    normalize(side);
    cross(side, forward, up);
    const GLdouble m[16] = {side[0], up[0], -forward[0], 0, side[1], up[1], -forward[1], 0,
                            side[2], up[2], -forward[2], 0, 0, 0, 0, 1};
    glMultMatrixd(m);
    glTranslated(-eyeX, -eyeY, -eyeZ);
}

void shadeModel(GLenum) {}

void hint(GLenum target, GLenum mode)
{
    if (target != GL_PERSPECTIVE_CORRECTION_HINT)
        ::glHint(target, mode);
}

void texParameteri(GLenum target, GLenum name, GLint value)
{
    if ((name == GL_TEXTURE_WRAP_S || name == GL_TEXTURE_WRAP_T) && value == GL_CLAMP)
        value = GL_CLAMP_TO_EDGE;
    ::glTexParameteri(target, name, value);
}

void texGeni(GLenum coordinate, GLenum name, GLint mode)
{
    if (name != GL_TEXTURE_GEN_MODE)
        return;
    if (coordinate == GL_S)
        state.modeS = mode;
    else if (coordinate == GL_T)
        state.modeT = mode;
}

void enable(GLenum capability)
{
    if (capability == GL_TEXTURE_GEN_S)
        state.generateS = true;
    else if (capability == GL_TEXTURE_GEN_T)
        state.generateT = true;
    else
        ::glEnable(capability);
}

void disable(GLenum capability)
{
    if (capability == GL_TEXTURE_GEN_S)
        state.generateS = false;
    else if (capability == GL_TEXTURE_GEN_T)
        state.generateT = false;
    else
        ::glDisable(capability);
}

void enableClientState(GLenum array)
{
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
    state.vertices = ClientArray{size, type, stride, pointer, state.vertices.on};
    ::glVertexPointer(size, type, stride, pointer);
}

void normalPointer(GLenum type, GLsizei stride, const GLvoid* pointer)
{
    state.normals = ClientArray{3, type, stride, pointer, state.normals.on};
    ::glNormalPointer(type, stride, pointer);
}

void texCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    state.texCoords = ClientArray{size, type, stride, pointer, state.texCoords.on};
    ::glTexCoordPointer(size, type, stride, pointer);
}

// With sphere mapping on, the generated coordinates stand in for the texture
// coordinate array for this one call; the array as the caller set it is put
// back afterwards. Generation needs float vertex and normal arrays, which is
// what the player draws with.
void drawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
    const bool floatVertices = state.vertices.pointer && state.vertices.type == GL_FLOAT;
    if (!(state.sphereMapS() || state.sphereMapT()) || !floatVertices || count <= 0) {
        ::glDrawElements(mode, count, type, indices);
        return;
    }
    generateCoordinates(highestIndex(count, type, indices) + 1);
    const ClientArray given = state.texCoords;
    ::glTexCoordPointer(2, GL_FLOAT, 0, state.generated.data());
    if (!given.on)
        ::glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    ::glDrawElements(mode, count, type, indices);
    if (!given.on)
        ::glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (given.pointer)
        ::glTexCoordPointer(given.size, given.type, given.stride, given.pointer);
}

}  // namespace glcompat
