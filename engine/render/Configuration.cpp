/*
 * Answers questions about graphics limits by key, the texture size being the one key it knows. An
 * override above 0 wins, then the limit GL reports, then 4096, which also stands in when GL leaves
 * the size at 0.
 */
#include "engine/render/Configuration.h"
#include "engine/base/ProcessState.h"

#include "engine/render/GLContext.h"

#include <GLES2/gl2.h>

namespace engine {

namespace {
constexpr int kMaxTextureSizeWithoutGL = 4096;
}

Configuration* Configuration::getInstance()
{
    static Configuration instance;
    return &instance;
}

int Configuration::getMaxTextureSize() const
{
    if (override_ > 0) return override_;
    if (!GLContext::isCurrent()) return kMaxTextureSizeWithoutGL;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size > 0 ? int(size) : kMaxTextureSizeWithoutGL;
}

Value Configuration::getValue(const std::string& key) const
{
    if (key == "gl.max_texture_size") return Value(getMaxTextureSize());
    return Value();
}

// Setting 0 drops the override, so GL is asked again.
const ProcessState::Part kTextureSizeLimit("texture size limit", ProcessState::Services, ProcessState::Device,
    [] { Configuration::getInstance()->setMaxTextureSizeOverride(0); });

}  // namespace engine
