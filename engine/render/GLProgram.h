#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/GLObjects.h"

// What every fragment program of the engine and the game starts with (a string literal, to put before its
// source): full precision where the device has it, since software rasterisers convert every lower-precision
// value back and forth, which costs more than the arithmetic itself; medium precision where it has not.
#define ZX_FRAGMENT_PRECISION \
    "#ifdef GL_ES\n#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\nprecision highp sampler2D;\n" \
    "#else\nprecision mediump float;\n#endif\n#endif\n"

namespace engine {

// A GL shader program: compile vertex and fragment sources, bind attribute locations, link, then set
// uniforms. Uniform values are remembered and applied whenever the renderer binds the program, so they can be
// set at any time. With no GL context the sources and values are kept and every step succeeds without GL
// (scenes run in logic tests); with a context, compile and link failures are logged and reported as false.
// The kept sources, attributes and values also build the program again in a new context (restoreGL).
class GLProgram : public Ref, public GLRestorable {
public:
    // Standard attribute locations and names.
    enum : unsigned { kVertexAttribPosition = 0, kVertexAttribColor = 1, kVertexAttribTexCoord = 2 };
    static constexpr const char* kAttributeNamePosition = "a_position";
    static constexpr const char* kAttributeNameColor = "a_color";
    static constexpr const char* kAttributeNameTexCoord = "a_texCoord";
    // Standard uniforms, set by updateUniforms() and on every bind.
    static constexpr const char* kUniformProjection = "u_projection";
    static constexpr const char* kUniformTexture = "u_texture";

    // The engine's position-colour-texture vertex program (outputs v_color and v_texCoord).
    static const char* positionTextureColorVertexSource();
    static const char* positionTextureColorFragmentSource();

    GLProgram();
    ~GLProgram() override;

    // Compiles both stages. Call addAttribute, link and updateUniforms afterwards, or use createWithSources.
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);
    // Compiles, binds the three standard attributes, links and updates the standard uniforms. Null on failure.
    static GLProgram* createWithSources(const char* vertexSource, const char* fragmentSource);

    void addAttribute(const std::string& name, unsigned index);
    bool link();
    // Looks up the standard uniforms (projection, texture unit 0).
    void updateUniforms();
    void use();

    // -1 for an unknown uniform (or no GL).
    int getUniformLocation(const std::string& name) const;
    void setUniform(const std::string& name, int value);
    void setUniform(const std::string& name, float value);
    void setUniform(const std::string& name, float x, float y);
    void setUniform(const std::string& name, float x, float y, float z, float w);
    void setUniformMatrix4(const std::string& name, const float* columnMajor16);
    // Remembered value of a uniform (tests and inspection); empty when never set.
    std::vector<float> getUniformValue(const std::string& name) const;

    bool isLinked() const { return linked_; }
    unsigned getProgram() const { return program_; }
    const std::string& getVertexSource() const { return vertexSource_; }
    const std::string& getFragmentSource() const { return fragmentSource_; }

    // Renderer: binds the program and sends the projection and every remembered uniform.
    void applyForDraw(const float* projection);
    // GLRestorable: a linked program with no GL program in the current context is compiled and linked again.
    void restoreGL() override;

private:
    struct Uniform {
        bool isInt = false;
        bool isMatrix = false;
        std::vector<float> values;
    };
    bool compile(unsigned& shader, unsigned type, const char* source);
    void releaseGL();
    void setUniformValues(const std::string& name, Uniform uniform);

    std::string vertexSource_;
    std::string fragmentSource_;
    std::vector<std::pair<std::string, unsigned>> attributes_;
    std::unordered_map<std::string, Uniform> uniforms_;
    mutable std::unordered_map<std::string, int> locations_;
    unsigned program_ = 0;
    unsigned vertexShader_ = 0;
    unsigned fragmentShader_ = 0;
    unsigned generation_ = 0;
    bool linked_ = false;
};

} // namespace engine
