/*
 * Keeps shared programs in one map: adding under a used key replaces and releases the earlier
 * program, a null program is ignored, and an unknown key yields null.
 */
#include "engine/render/GLProgramCache.h"

namespace engine {

GLProgramCache* GLProgramCache::getInstance()
{
    static GLProgramCache instance;
    return &instance;
}

void GLProgramCache::addProgram(GLProgram* program, const std::string& key)
{
    if (program) programs_[key] = program;
}

GLProgram* GLProgramCache::getProgram(const std::string& key) const
{
    auto found = programs_.find(key);
    return found == programs_.end() ? nullptr : found->second.get();
}

void GLProgramCache::removeProgram(const std::string& key) { programs_.erase(key); }

void GLProgramCache::removeAllPrograms() { programs_.clear(); }

}  // namespace engine
