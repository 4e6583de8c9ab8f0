/*
 * Keeps the books on the engine's GL objects: how many of each kind exist, which names still wait
 * for deletion, and which objects can rebuild themselves. All of it sits in one registry behind a
 * mutex. The counts and the waiting names carry the generation they belong to, so those of a lost
 * context are dropped. Restoring first works off the waiting deletions and then rebuilds stage by
 * stage.
 */
#include "engine/render/GLObjects.h"

#include "engine/render/GLContext.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

struct Registry {
    // Objects register from the engine's thread; the lock only guards against a texture released elsewhere.
    std::mutex mutex;
    // Not owned: GLRestorable's constructor and destructor enter and remove the pointers.
    std::unordered_set<GLRestorable*> objects;
    GLObjects::Counts counts;
    unsigned countsGeneration = 0;
    std::vector<std::pair<GLObjects::Kind, unsigned>> pending;  // of pendingGeneration
    unsigned pendingGeneration = 0;
};

void deleteNow(GLObjects::Kind kind, GLuint name)
{
    switch (kind) {
    case GLObjects::Texture: glDeleteTextures(1, &name); break;
    case GLObjects::Buffer: glDeleteBuffers(1, &name); break;
    case GLObjects::Program: glDeleteProgram(name); break;
    case GLObjects::Shader: glDeleteShader(name); break;
    case GLObjects::Framebuffer: glDeleteFramebuffers(1, &name); break;
    case GLObjects::Renderbuffer: glDeleteRenderbuffers(1, &name); break;
    case GLObjects::kKinds: break;
    }
}

Registry& registry()
{
    static Registry* instance = new Registry();  // objects may unregister while the process exits
    return *instance;
}

// The counts belong to one context: a new one starts from nothing, as its objects died with the old one.
GLObjects::Counts& countsNow(Registry& r)
{
    // The caller holds r.mutex. Counts stamped 3 are zeroed at their first use in generation 4.
    const unsigned now = GLContext::generation();
    if (r.countsGeneration != now) {
        r.counts = GLObjects::Counts{};
        r.countsGeneration = now;
    }
    return r.counts;
}

}  // namespace

// Registers before the derived constructor has run, when restoreGL cannot be called yet, so
// restoreAll must not run on another thread meanwhile.
GLRestorable::GLRestorable(Stage stage) : stage_(stage) { GLObjects::add(this); }

GLRestorable::~GLRestorable() { GLObjects::remove(this); }

int GLObjects::Counts::total() const
{
    int sum = 0;
    for (int n : of) sum += n;
    return sum;
}

bool GLObjects::Counts::operator==(const Counts& other) const { return std::equal(of, of + kKinds, other.of); }

void GLObjects::made(Kind kind, int count)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    countsNow(r).of[kind] += count;
}

void GLObjects::deleted(Kind kind, int count)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    countsNow(r).of[kind] -= count;
}

void GLObjects::release(Kind kind, unsigned name, unsigned generation)
{
    // The new context may have given the same number to another object, so an old name must not
    // reach glDelete.
    if (!name || generation != GLContext::generation()) return;  // died with its context
    // Handled before the lock is taken, because deleted() locks the same mutex and it is not
    // recursive.
    if (GLContext::isCurrent()) {
        deleteNow(kind, name);
        deleted(kind);
        return;
    }
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The list holds the names of one generation at a time.
    if (r.pendingGeneration != generation) {
        r.pending.clear();
        r.pendingGeneration = generation;
    }
    // Still counted as live until deletePending deletes it.
    r.pending.emplace_back(kind, name);
}

void GLObjects::deletePending()
{
    if (!GLContext::isCurrent()) return;
    Registry& r = registry();
    std::vector<std::pair<Kind, unsigned>> pending;
    {
        // Names are swapped out under the lock and deleted after it ends, as deleted() takes it
        // again. Those of another generation are only cleared.
        std::lock_guard<std::mutex> lock(r.mutex);
        if (r.pendingGeneration == GLContext::generation()) pending.swap(r.pending);
        r.pending.clear();
    }
    for (const auto& entry : pending) {
        deleteNow(entry.first, entry.second);
        deleted(entry.first);
    }
}

GLObjects::Counts GLObjects::live()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return countsNow(r);
}

const char* GLObjects::kindName(Kind kind)
{
    switch (kind) {
    case Texture: return "textures";
    case Buffer: return "buffers";
    case Program: return "programs";
    case Shader: return "shaders";
    case Framebuffer: return "framebuffers";
    case Renderbuffer: return "renderbuffers";
    case kKinds: break;
    }
    return "?";
}

void GLObjects::add(GLRestorable* object)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.objects.insert(object);
}

void GLObjects::remove(GLRestorable* object)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.objects.erase(object);
}

void GLObjects::restoreAll()
{
    if (!GLContext::isCurrent()) return;
    deletePending();
    Registry& r = registry();
    for (auto stage : {GLRestorable::Stage::Programs, GLRestorable::Stage::Textures,
                       GLRestorable::Stage::RenderTargets}) {
        std::vector<GLRestorable*> batch;
        {
            // The batch is copied so that the lock is free again during restoreGL, which can reach
            // made() and lock it there.
            std::lock_guard<std::mutex> lock(r.mutex);
            for (GLRestorable* object : r.objects) {
                if (object->stage() == stage) batch.push_back(object);
            }
        }
        // Restoring never destroys a registered object (nothing is released here), so the list holds.
        for (GLRestorable* object : batch) object->restoreGL();
    }
}

}  // namespace engine
