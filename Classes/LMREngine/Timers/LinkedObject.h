#pragma once

namespace lumora {

// A node of LinkedArray: an untyped object pointer and its two links.
class LinkedObject {
public:
    explicit LinkedObject(void* object) : object_(object) {}
    LinkedObject(const LinkedObject&) = delete;
    LinkedObject& operator=(const LinkedObject&) = delete;

    // Links a new node for the object right after this one and returns it.
    LinkedObject* Add(void* object);
    // Unlinks this node and deletes it.
    void Remove();
    void* Get() const { return object_; }

    LinkedObject* next() const { return next_; }
    LinkedObject* previous() const { return previous_; }

private:
    ~LinkedObject() = default;
    friend class LinkedArray;

    void* object_;
    LinkedObject* next_ = nullptr;
    LinkedObject* previous_ = nullptr;
};

}  // namespace lumora
