#include "engine/base/AutoreleasePool.h"

#include <cassert>

#include "engine/base/Object.h"

namespace engine {

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool* pool = new AutoreleasePool();  // lives until the process ends
    return *pool;
}

AutoreleasePool::AutoreleasePool() : owner_(std::this_thread::get_id()) {
    objects_.reserve(256);
    draining_.reserve(256);
}

void AutoreleasePool::bindToCurrentThread() {
    owner_ = std::this_thread::get_id();
}

bool AutoreleasePool::isOwnerThread() const {
    return owner_ == std::this_thread::get_id();
}

void AutoreleasePool::add(Object* object) {
    assert(isOwnerThread() && "autorelease called off the GL thread");
    objects_.push_back(object);
}

void AutoreleasePool::drain() {
    assert(isOwnerThread() && "autorelease pool drained off the GL thread");
    while (!objects_.empty()) {
        // Swap so that destructors may autorelease into a fresh list while we release this one.
        draining_.swap(objects_);
        for (Object* object : draining_) {
            object->release();
        }
        draining_.clear();
    }
}

}  // namespace engine
