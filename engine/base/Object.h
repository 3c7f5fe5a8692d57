#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace engine {

// The reference-counted base of every engine object. A new object has a count of one, owned by
// whoever made it; autorelease() hands that reference to the frame's pool, which drops it when the
// frame ends. Counts are atomic because worker threads retain and release objects too.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    void retain();
    // Drops one reference; the object deletes itself when the last one goes.
    void release();
    // Hands one reference to the current frame. GL thread only.
    Object* autorelease();

    std::int32_t retainCount() const { return refCount_.load(std::memory_order_acquire); }

    // A new object owned by the caller; the base has no state of its own to copy and returns null.
    virtual Object* copy() const { return nullptr; }
    // Equality by identity unless a subclass compares values.
    virtual bool isEqual(const Object* other) const { return other == this; }

protected:
    virtual ~Object();

private:
    std::atomic<std::int32_t> refCount_{1};
};

// Typed autorelease for creators: returns the same pointer with its static type kept.
template <typename T>
T* autoreleased(T* object) {
    if (object) {
        object->autorelease();
    }
    return object;
}

// Points a retaining field at a new object: takes a reference to the new one, then drops the old
// one (in that order, so assigning the object a field already holds is safe). Null clears the field.
template <typename T>
void assignRetained(T*& field, std::common_type_t<T*> value) {
    if (value == field) {
        return;
    }
    if (value) {
        value->retain();
    }
    T* old = field;
    field = value;
    if (old) {
        old->release();
    }
}

}  // namespace engine
