#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// Holds deferred releases; the director drains it at the end of every frame.
// Main thread only.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void add(Ref* object);
    // Releases every object added since the last drain, including ones added while draining.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

} // namespace engine
