#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"

namespace engine {

// Shared GL programs by key; the cache retains what it stores. Main thread only.
class GLProgramCache {
public:
    static GLProgramCache* getInstance();

    void addProgram(GLProgram* program, const std::string& key);
    GLProgram* getProgram(const std::string& key) const;
    void removeProgram(const std::string& key);
    void removeAllPrograms();

private:
    std::unordered_map<std::string, RefPtr<GLProgram>> programs_;
};

} // namespace engine
