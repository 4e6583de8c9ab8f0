#pragma once

namespace engine {
class GLProgram;
class Sprite;
}

namespace Tessaly {

// Three special sprite programs, built once and kept in the engine's program cache.
class Shader {
public:
    enum SHADER { GRAYSCALE = 0, MULTITEXTURE = 1, OUTLINE = 2 };

    // The program of that kind (cache keys "tessaly_grayscale", "tessaly_multitexture", "tessaly_outline");
    // null for any other value.
    static engine::GLProgram* getShader(SHADER kind);
    // Puts the program of that kind on the sprite (cache keys "tessaly_grayscale", "tessaly_lightmap",
    // "tessaly_outline"); any other value does nothing. The outline's "pixel_size" is one texel of the
    // sprite's texture.
    static void setShader(engine::Sprite* sprite, SHADER kind);

    static const char* grayscaleFragmentSource();
    static const char* multitextureVertexSource();
    static const char* multitextureFragmentSource();
    static const char* outlineFragmentSource();
};

} // namespace Tessaly
