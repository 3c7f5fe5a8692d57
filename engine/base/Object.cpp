/*
 * Counts references atomically and deletes the object when the last one is dropped.
 */
#include "engine/base/Object.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace engine {

Object::~Object() = default;

void Object::retain() {
    refCount_.fetch_add(1, std::memory_order_relaxed);
}

void Object::release() {
    // fetch_sub returns the count before the drop, so one thread alone sees 1 and deletes.
    // Acquire-release ordering lets the destructor see what other threads wrote before their
    // releases.
    const std::int32_t before = refCount_.fetch_sub(1, std::memory_order_acq_rel);
    assert(before > 0 && "release of an object that is already gone");
    if (before == 1) {
        delete this;
    }
}

Object* Object::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

}  // namespace engine
