/*
 * Counts owners atomically, deletes the object when the last one releases it, and lets the
 * autorelease pool take over one release.
 */
#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain()
{
    refCount_.fetch_add(1, std::memory_order_relaxed);
}

void Ref::release()
{
    // Acquire-release order lets the deleting thread see what other owners wrote before they let
    // go.
    unsigned before = refCount_.fetch_sub(1, std::memory_order_acq_rel);
    assert(before > 0 && "release() on a dead object");
    if (before == 1) {
        delete this;
    }
}

Ref* Ref::autorelease()
{
    AutoreleasePool::instance().add(this);
    return this;
}

} // namespace engine
