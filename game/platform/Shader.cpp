/*
 * Builds sprite programs from the GLSL texts below and shares them through the engine's program
 * cache. Both getShader and setShader look up a key first and compile on a miss, through buildKind
 * and build. A program that fails to compile or link is not cached, so the next call tries again.
 * The outline is the special case: its texel size is a uniform of the program, so sprites whose
 * textures differ in size cannot share one.
 */
#include "platform/Shader.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Texture2D.h"
#include "engine/sprites/Sprite.h"

namespace Tessaly {

namespace {

const char* kGrayscaleKey = "tessaly_grayscale";
const char* kMultitextureKey = "tessaly_multitexture";
// Multitexture has two keys because the two programs differ: the one from getShader has
// a_texCoord2 bound to slot 3 and its samplers set, the one from setShader does not.
const char* kLightmapKey = "tessaly_lightmap";
const char* kOutlineKey = "tessaly_outline";

// The weights add up to 1, so white stays white; pure green becomes a gray of 0.59. Alpha passes
// through unchanged.
const char* kGrayscaleFragment = ZX_FRAGMENT_PRECISION R"(varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    vec4 texel = texture2D(u_texture, v_texCoord);
    float gray = 0.3 * texel.r + 0.59 * texel.g + 0.11 * texel.b;
    gl_FragColor = vec4(gray, gray, gray, texel.a);
}
)";

// The engine's sprite vertex program plus a second set of texture coordinates.
const char* kMultitextureVertex = R"(attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute vec2 a_texCoord2;
uniform mat4 u_projection;
#ifdef GL_ES
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
varying mediump vec2 v_texCoord2;
#else
varying vec4 v_color;
varying vec2 v_texCoord;
varying vec2 v_texCoord2;
#endif
void main()
{
    gl_Position = u_projection * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
    v_texCoord2 = a_texCoord2;
}
)";

const char* kMultitextureFragment = ZX_FRAGMENT_PRECISION R"(varying vec4 v_color;
varying vec2 v_texCoord;
varying vec2 v_texCoord2;
uniform sampler2D u_texture;
uniform sampler2D u_texture2;
void main()
{
    vec4 base = texture2D(u_texture, v_texCoord);
    vec4 light = texture2D(u_texture2, v_texCoord2);
    // The light map is sampled for games that blend it in their own copy; this one shows the base picture.
    gl_FragColor = base;
}
)";

// A texel with alpha of at least 0.5 is drawn as it is. A fainter one turns opaque black when one
// of its eight neighbours has alpha above 0.5, which puts a line one texel wide around the shape.
const char* kOutlineFragment = ZX_FRAGMENT_PRECISION R"(varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec2 pixel_size;
float alphaAt(float dx, float dy)
{
    return texture2D(u_texture, v_texCoord + vec2(dx, dy) * pixel_size).a;
}
void main()
{
    vec4 texel = texture2D(u_texture, v_texCoord);
    if (texel.a >= 0.5) {
        gl_FragColor = texel;
        return;
    }
    float around = max(max(max(alphaAt(-1.0, -1.0), alphaAt(0.0, -1.0)), max(alphaAt(1.0, -1.0), alphaAt(-1.0, 0.0))),
                       max(max(alphaAt(1.0, 0.0), alphaAt(-1.0, 1.0)), max(alphaAt(0.0, 1.0), alphaAt(1.0, 1.0))));
    gl_FragColor = around > 0.5 ? vec4(0.0, 0.0, 0.0, 1.0) : texel;
}
)";

// Engine vertex program (or the given one), standard attributes bound, linked, standard uniforms looked up.
engine::GLProgram* build(const char* vertex, const char* fragment, bool secondTexCoord)
{
    auto* program = new engine::GLProgram();
    // Given to the autorelease pool before anything can fail, so the early returns leak nothing.
    program->autorelease();
    if (!program->initWithByteArrays(vertex, fragment)) return nullptr;
    // Attribute locations take effect at link time, so they must be bound before link().
    program->addAttribute(engine::GLProgram::kAttributeNamePosition, engine::GLProgram::kVertexAttribPosition);
    program->addAttribute(engine::GLProgram::kAttributeNameColor, engine::GLProgram::kVertexAttribColor);
    program->addAttribute(engine::GLProgram::kAttributeNameTexCoord, engine::GLProgram::kVertexAttribTexCoord);
    if (secondTexCoord) program->addAttribute("a_texCoord2", 3);
    if (!program->link()) return nullptr;
    // Uniform locations exist only once the program is linked.
    program->updateUniforms();
    return program;
}

engine::GLProgram* buildKind(Shader::SHADER kind, bool secondTexCoord)
{
    // secondTexCoord matters to MULTITEXTURE alone; an unknown kind ends in null.
    switch (kind) {
    case Shader::GRAYSCALE:
        return build(engine::GLProgram::positionTextureColorVertexSource(), kGrayscaleFragment, false);
    case Shader::MULTITEXTURE:
        return build(kMultitextureVertex, kMultitextureFragment, secondTexCoord);
    case Shader::OUTLINE:
        return build(engine::GLProgram::positionTextureColorVertexSource(), kOutlineFragment, false);
    }
    return nullptr;
}

void setPixelSize(engine::GLProgram* program, engine::Texture2D* texture)
{
    // Guards the divisions below; the uniform then keeps its value. A 256 x 128 texture gives
    // 1/256 and 1/128.
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return;
    program->setUniform("pixel_size", 1.f / texture->getPixelsWide(), 1.f / texture->getPixelsHigh());
}

} // namespace

const char* Shader::grayscaleFragmentSource() { return kGrayscaleFragment; }
const char* Shader::multitextureVertexSource() { return kMultitextureVertex; }
const char* Shader::multitextureFragmentSource() { return kMultitextureFragment; }
const char* Shader::outlineFragmentSource() { return kOutlineFragment; }

engine::GLProgram* Shader::getShader(SHADER kind)
{
    const char* key = nullptr;
    switch (kind) {
    case GRAYSCALE: key = kGrayscaleKey; break;
    case MULTITEXTURE: key = kMultitextureKey; break;
    case OUTLINE: key = kOutlineKey; break;
    default: return nullptr;
    }
    auto* cache = engine::GLProgramCache::getInstance();
    if (engine::GLProgram* cached = cache->getProgram(key)) return cached;
    engine::GLProgram* program = buildKind(kind, true);
    if (!program) {
        engine::log("Shader: cannot build %s", key);
        return nullptr;
    }
    if (kind == MULTITEXTURE) {
        // A sampler uniform holds a texture unit number: the base picture comes from unit 0, the
        // second texture from unit 1.
        program->setUniform("u_texture", 0);
        program->setUniform("u_texture2", 1);
    }
    cache->addProgram(program, key);
    return program;
}

void Shader::setShader(engine::Sprite* sprite, SHADER kind)
{
    if (!sprite) return;
    const char* key = nullptr;
    switch (kind) {
    case GRAYSCALE: key = kGrayscaleKey; break;
    case MULTITEXTURE: key = kLightmapKey; break;
    case OUTLINE: key = kOutlineKey; break;
    default: return;
    }
    auto* cache = engine::GLProgramCache::getInstance();
    engine::GLProgram* program = cache->getProgram(key);
    if (program && kind == OUTLINE && sprite->getTexture()) {
        // The texel size lives in the shared program: a texture of another size needs a program of its own,
        // or its outline would be drawn at the wrong distance.
        engine::Texture2D* texture = sprite->getTexture();
        std::vector<float> size = program->getUniformValue("pixel_size");
        // A program cached for a 64 x 64 texture holds {1/64, 1/64}; a sprite with a 128 x 64
        // texture wants {1/128, 1/64} and so gets its own.
        std::vector<float> wanted = {1.f / texture->getPixelsWide(), 1.f / texture->getPixelsHigh()};
        if (!size.empty() && size != wanted) {
            // This program stays out of the cache, so each such call compiles a new one; the
            // shared program keeps its size for the sprites already using it.
            engine::GLProgram* own = buildKind(OUTLINE, false);
            if (!own) return;
            setPixelSize(own, texture);
            sprite->setGLProgram(own);
            return;
        }
    }
    if (!program) {
        program = buildKind(kind, false);
        if (!program) {
            engine::log("Shader: cannot build %s", key);
            return;
        }
        // The first outlined sprite decides the texel size of the shared program.
        if (kind == OUTLINE) setPixelSize(program, sprite->getTexture());
        cache->addProgram(program, key);
    }
    sprite->setGLProgram(program);
}

} // namespace Tessaly
