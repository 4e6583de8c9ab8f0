#pragma once

#include <atomic>

namespace engine {

// Intrusive reference count. Objects start owned by their creator (count 1);
// autorelease() hands that ownership to the pool, which drops it at the end of the frame.
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    // Defers one release to the next drain of the autorelease pool. Returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_.load(std::memory_order_relaxed); }

private:
    std::atomic<unsigned> refCount_{1};
};

// Two-phase creation: construct, init(args...), autorelease; null when init fails.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args)
{
    T* object = new T();
    if (!object->init(static_cast<Args&&>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace engine
