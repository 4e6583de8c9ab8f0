/*
 * Keeps a shader program as sources, attribute bindings and uniform values, from which the GL
 * program can be built again in a later context. Building compiles, binds the attribute locations
 * and links, in that order. Without a context these steps only record what they are given, and
 * restoreGL repeats them once there is one. The uniform setters only store values, which
 * applyForDraw sends, so values outlive a lost context. GL names are used only while generation_
 * matches that of GLContext.
 */
#include "engine/render/GLProgram.h"

#include "engine/base/Log.h"
#include "engine/render/GLContext.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace engine {

namespace {
const char* kVertex = R"(attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
#if defined(GL_ES) && defined(GL_FRAGMENT_PRECISION_HIGH)
varying highp vec4 v_color;
varying highp vec2 v_texCoord;
#elif defined(GL_ES)
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_color;
varying vec2 v_texCoord;
#endif
void main()
{
    gl_Position = u_projection * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Multiplies vertex colour and texel channel by channel: 0.5 times a texel of 0.8 gives 0.4, and a
// white vertex colour leaves the texture unchanged.
const char* kFragment = ZX_FRAGMENT_PRECISION R"(varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";
}  // namespace

const char* GLProgram::positionTextureColorVertexSource() { return kVertex; }
const char* GLProgram::positionTextureColorFragmentSource() { return kFragment; }

GLProgram::GLProgram() : GLRestorable(Stage::Programs) {}

GLProgram::~GLProgram() { releaseGL(); }

// Returns null when compiling or linking fails, and deletes the half-made program itself; only a
// finished one is handed to autorelease.
GLProgram* GLProgram::createWithSources(const char* vertexSource, const char* fragmentSource)
{
    auto* program = new GLProgram();
    if (!program->initWithByteArrays(vertexSource, fragmentSource)) {
        delete program;
        return nullptr;
    }
    // glBindAttribLocation takes effect at the next link, so the bindings have to come before it.
    program->addAttribute(kAttributeNamePosition, kVertexAttribPosition);
    program->addAttribute(kAttributeNameColor, kVertexAttribColor);
    program->addAttribute(kAttributeNameTexCoord, kVertexAttribTexCoord);
    if (!program->link()) {
        delete program;
        return nullptr;
    }
    program->updateUniforms();
    program->autorelease();
    return program;
}

// Starts the program afresh but leaves uniforms_ alone, so values set earlier carry over to a
// rebuilt one. Without a context, true means only that the sources were kept, not that they
// compile.
bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource)
{
    if (!vertexSource || !fragmentSource || !*vertexSource || !*fragmentSource) {
        log("Failed to compile shader program '': empty source.");
        return false;
    }
    releaseGL();
    vertexSource_ = vertexSource;
    fragmentSource_ = fragmentSource;
    attributes_.clear();
    linked_ = false;
    if (!GLContext::isCurrent()) return true;  // kept; nothing can draw without a context
    // Stamped before the first GL object is made, so that releaseGL after a failed compile sees a
    // matching generation and deletes the shaders.
    generation_ = GLContext::generation();
    if (!compile(vertexShader_, GL_VERTEX_SHADER, vertexSource) ||
        !compile(fragmentShader_, GL_FRAGMENT_SHADER, fragmentSource)) {
        releaseGL();
        return false;
    }
    program_ = glCreateProgram();
    GLObjects::made(GLObjects::Program);
    glAttachShader(program_, vertexShader_);
    glAttachShader(program_, fragmentShader_);
    return true;
}

bool GLProgram::compile(unsigned& shader, unsigned type, const char* source)
{
    shader = glCreateShader(type);
    GLObjects::made(GLObjects::Shader);
    // Desktop GL compiles ES shaders when told so; without a version they would be desktop GLSL 1.10.
    const char* sources[2] = {"#version 100\n", source};
    // A source that brings its own #version keeps it, as that line may appear only once and must
    // come first. Otherwise desktop GL gets both strings; in the remaining cases sources + 1
    // passes the source alone.
    const bool desktop = GLContext::isDesktop() && std::strncmp(source, "#version", 8) != 0;
    glShaderSource(shader, desktop ? 2 : 1, desktop ? sources : sources + 1, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    char info[1024] = {0};
    glGetShaderInfoLog(shader, sizeof(info) - 1, nullptr, info);
    log("Failed to compile %s shader '%.40s': %s.", type == GL_VERTEX_SHADER ? "vertex" : "fragment", source, info);
    return false;
}

void GLProgram::addAttribute(const std::string& name, unsigned index)
{
    // Recorded even when there is no GL program, as restoreGL replays this list.
    attributes_.emplace_back(name, index);
    if (program_ && generation_ == GLContext::generation()) glBindAttribLocation(program_, index, name.c_str());
}

bool GLProgram::link()
{
    if (vertexSource_.empty()) {
        log("Failed to link shader program '': not compiled.");
        return false;
    }
    // Here linked_ says only that linking was asked for, which restoreGL requires before it
    // builds. After an init without a context program_ is 0, so use and applyForDraw do nothing.
    if (!GLContext::isCurrent()) {
        linked_ = true;
        return true;
    }
    if (!program_ || generation_ != GLContext::generation()) {
        log("Failed to link shader program '%u': not compiled in this context.", program_);
        return false;
    }
    glLinkProgram(program_);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {0};
        glGetProgramInfoLog(program_, sizeof(info) - 1, nullptr, info);
        log("Failed to link shader program '%u': %s.", program_, info);
        return false;
    }
    // The shaders are no longer needed once linked.
    glDetachShader(program_, vertexShader_);
    glDetachShader(program_, fragmentShader_);
    // Detached first, because GL puts off deleting a shader while it is attached to a program.
    glDeleteShader(vertexShader_);
    glDeleteShader(fragmentShader_);
    GLObjects::deleted(GLObjects::Shader, 2);
    // Zeroed so that releaseGL does not delete and count them a second time.
    vertexShader_ = fragmentShader_ = 0;
    // Locations belong to one link and may differ after the next.
    locations_.clear();
    linked_ = true;
    return true;
}

void GLProgram::updateUniforms()
{
    locations_.clear();
    // The sampler reads texture unit 0 unless a unit was set before.
    if (uniforms_.find(kUniformTexture) == uniforms_.end()) setUniform(kUniformTexture, 0);
}

int GLProgram::getUniformLocation(const std::string& name) const
{
    // Returns before the cache is touched, so a -1 for want of a context is not remembered. A -1
    // from GL, for a name the program does not use, is.
    if (!program_ || !linked_ || generation_ != GLContext::generation() || !GLContext::isCurrent()) return -1;
    auto found = locations_.find(name);
    if (found != locations_.end()) return found->second;
    int location = glGetUniformLocation(program_, name.c_str());
    locations_[name] = location;
    return location;
}

void GLProgram::setUniformValues(const std::string& name, Uniform uniform) { uniforms_[name] = std::move(uniform); }

// Stored as a float like the rest and turned back when sent, which is exact for whole numbers up
// to 16777216.
void GLProgram::setUniform(const std::string& name, int value) { setUniformValues(name, {true, false, {float(value)}}); }

void GLProgram::setUniform(const std::string& name, float value) { setUniformValues(name, {false, false, {value}}); }

void GLProgram::setUniform(const std::string& name, float x, float y)
{
    setUniformValues(name, {false, false, {x, y}});
}

void GLProgram::setUniform(const std::string& name, float x, float y, float z, float w)
{
    setUniformValues(name, {false, false, {x, y, z, w}});
}

// Copies 16 floats, so m must point to at least that many and may go away afterwards.
void GLProgram::setUniformMatrix4(const std::string& name, const float* m)
{
    setUniformValues(name, {false, true, std::vector<float>(m, m + 16)});
}

// Reads the stored value, not GL's; empty for a name that was never set.
std::vector<float> GLProgram::getUniformValue(const std::string& name) const
{
    auto found = uniforms_.find(name);
    return found == uniforms_.end() ? std::vector<float>{} : found->second.values;
}

void GLProgram::use()
{
    if (program_ && linked_ && generation_ == GLContext::generation()) glUseProgram(program_);
}

// The projection goes first, so a value stored under the same uniform name is sent later and wins.
void GLProgram::applyForDraw(const float* projection)
{
    if (!program_ || !linked_ || generation_ != GLContext::generation()) return;
    glUseProgram(program_);
    int location = getUniformLocation(kUniformProjection);
    if (location >= 0 && projection) glUniformMatrix4fv(location, 1, GL_FALSE, projection);
    for (const auto& entry : uniforms_) {
        location = getUniformLocation(entry.first);
        if (location < 0) continue;
        const Uniform& u = entry.second;
        if (u.isMatrix) {
            glUniformMatrix4fv(location, 1, GL_FALSE, u.values.data());
        } else if (u.isInt) {
            glUniform1i(location, int(u.values[0]));
        } else if (u.values.size() == 1) {
            // The setters store 1, 2 or 4 floats; a value of another size would not be sent.
            glUniform1f(location, u.values[0]);
        } else if (u.values.size() == 2) {
            glUniform2f(location, u.values[0], u.values[1]);
        } else if (u.values.size() == 4) {
            glUniform4f(location, u.values[0], u.values[1], u.values[2], u.values[3]);
        }
    }
}

void GLProgram::restoreGL()
{
    // A failed rebuild leaves linked_ false, so broken sources are not compiled and logged again
    // at each restore.
    if (vertexSource_.empty() || !linked_ || !GLContext::isCurrent()) return;
    if (program_ && generation_ == GLContext::generation()) return;
    // initWithByteArrays starts afresh: keep what it clears.
    const std::string vertex = vertexSource_;
    const std::string fragment = fragmentSource_;
    const auto attributes = attributes_;
    if (!initWithByteArrays(vertex.c_str(), fragment.c_str())) return;  // logged
    for (const auto& attribute : attributes) addAttribute(attribute.first, attribute.second);
    link();
}

// release ignores name 0 and names of a lost context, so this may run twice or after a loss.
// Sources, attributes and uniforms stay.
void GLProgram::releaseGL()
{
    GLObjects::release(GLObjects::Shader, vertexShader_, generation_);
    GLObjects::release(GLObjects::Shader, fragmentShader_, generation_);
    GLObjects::release(GLObjects::Program, program_, generation_);
    vertexShader_ = fragmentShader_ = program_ = 0;
    locations_.clear();
    linked_ = false;
}

}  // namespace engine
