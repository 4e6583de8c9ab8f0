#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <cstddef>
#include <vector>

namespace engine {

// A reference-counted list of reference-counted objects, for handing several results out as one object.
// Each element is retained while it is in the list.
class RefArray : public Ref {
public:
    static RefArray* create() { return createAutoreleased<RefArray>(); }
    bool init() { return true; }

    void addObject(Ref* object) { items_.emplace_back(object); }
    size_t count() const { return items_.size(); }
    // Null when index is out of range.
    Ref* objectAtIndex(size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
    void removeAllObjects() { items_.clear(); }

private:
    std::vector<RefPtr<Ref>> items_;
};

} // namespace engine
