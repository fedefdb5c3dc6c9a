#include "TextureBorder.h"

#include <emscripten.h>

#include <unordered_map>

namespace {

// clang-format off
// Installs the shader function and the draw hook on the first call; then
// sets the size, in texels, of the texture bound to unit 0 on each axis
// that fades to the border (0 on one that does not). At u texels into a
// texture of n, the clamped coordinate keeps min(u, 1/2) + min(n - u, 1/2)
// of the edge-clamped sample: half at either edge and beyond, all of it
// from half a texel in.
EM_JS(void, setUnit0Border, (double width, double height), {
    var border = Module.textureBorder;
    if (!border) {
        var context = GLctx;
        border = Module.textureBorder = { width: 0, height: 0, programs: new WeakMap() };
        var sampler = 'uniform sampler2D u_texUnit0;';
        var sample = 'texture2D(u_texUnit0,';
        var fading = [
            'uniform highp vec2 vorn_border0;',
            'vec4 vorn_texture0(sampler2D unit, highp vec2 st) {',
            '  highp vec2 size = vorn_border0;',
            '  highp vec2 texels = clamp(st, 0.0, 1.0) * size;',
            '  highp vec2 kept = mix(vec2(1.0), min(texels, 0.5) + min(size - texels, 0.5), step(0.5, size));',
            '  return texture2D(unit, st) * kept.x * kept.y;',
            '}'
        ].join('\n');
        var shaderSource = context.shaderSource;
        context.shaderSource = function(shader, source) {
            if (source.indexOf(sampler) >= 0)
                source = source.split(sample).join('vorn_texture0(u_texUnit0,').replace(sampler, sampler + '\n' + fading);
            shaderSource.call(context, shader, source);
        };
        var upload = function() {
            var program = context.getParameter(context.CURRENT_PROGRAM);
            if (!program) return;
            var known = border.programs.get(program);
            if (!known) {
                known = { location: context.getUniformLocation(program, 'vorn_border0'), width: 0, height: 0 };
                border.programs.set(program, known);
            }
            if (!known.location || (known.width == border.width && known.height == border.height)) return;
            context.uniform2f(known.location, border.width, border.height);
            known.width = border.width;
            known.height = border.height;
        };
        ['drawArrays', 'drawElements'].forEach(function(name) {
            var draw = context[name];
            context[name] = function() {
                upload();
                return draw.apply(context, arguments);
            };
        });
    }
    border.width = width;
    border.height = height;
});
// clang-format on

// How a texture is sampled, as the caller set it; OpenGL's initial values.
struct Sampling {
    bool clampS = false;
    bool clampT = false;
    GLint minFilter = GL_NEAREST_MIPMAP_LINEAR;
    GLint magFilter = GL_LINEAR;
    GLsizei width = 0;
    GLsizei height = 0;

    // Nearest filtering never reaches the border. The player sets both
    // filters alike.
    bool fades() const { return minFilter == GL_LINEAR && magFilter == GL_LINEAR; }
};

std::unordered_map<GLuint, Sampling> textures;
// What the shaders were last told; -1 before the first time.
GLsizei toldWidth = -1;
GLsizei toldHeight = -1;

void tellShaders(GLuint bound)
{
    GLsizei width = 0;
    GLsizei height = 0;
    const auto found = textures.find(bound);
    if (bound != 0 && found != textures.end() && found->second.fades()) {
        width = found->second.clampS ? found->second.width : 0;
        height = found->second.clampT ? found->second.height : 0;
    }
    if (width == toldWidth && height == toldHeight)
        return;
    setUnit0Border(width, height);
    toldWidth = width;
    toldHeight = height;
}

}  // namespace

namespace textureborder {

void noteBound(GLuint texture)
{
    tellShaders(texture);
}

void noteParameter(GLuint bound, GLenum name, GLint value)
{
    Sampling& sampling = textures[bound];
    if (name == GL_TEXTURE_WRAP_S)
        sampling.clampS = value == GL_CLAMP;
    else if (name == GL_TEXTURE_WRAP_T)
        sampling.clampT = value == GL_CLAMP;
    else if (name == GL_TEXTURE_MIN_FILTER)
        sampling.minFilter = value;
    else if (name == GL_TEXTURE_MAG_FILTER)
        sampling.magFilter = value;
    tellShaders(bound);
}

void noteSize(GLuint bound, GLsizei width, GLsizei height)
{
    Sampling& sampling = textures[bound];
    sampling.width = width;
    sampling.height = height;
    tellShaders(bound);
}

void noteDeleted(GLuint texture)
{
    textures.erase(texture);
}

}  // namespace textureborder
