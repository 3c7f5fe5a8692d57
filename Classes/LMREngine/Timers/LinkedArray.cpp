/*
 * Keeps the last pointer and the count in step with the chain; in an empty list, last is the head.
 */
#include "LMREngine/Timers/LinkedArray.h"

namespace lumora {

LinkedArray::LinkedArray() : head_(new LinkedObject(nullptr)), last_(head_) {}

LinkedArray::~LinkedArray() {
    LinkedObject* node = head_;
    while (node) {
        LinkedObject* next = node->next_;
        delete node;
        node = next;
    }
}

LinkedObject* LinkedArray::Add(void* object) {
    last_ = last_->Add(object);
    ++count_;
    return last_;
}

LinkedObject* LinkedArray::RemoveCurrent(LinkedObject* node) {
    LinkedObject* previous = node->previous_;
    // Last must step back before the node is deleted, or the next Add would link behind freed
    // memory.
    if (node == last_ && previous) {
        last_ = previous;
        if (last_ == head_) {
            head_->next_ = nullptr;
        }
    }
    if (node != head_) {
        --count_;
        node->Remove();
    }
    return previous;
}

}  // namespace lumora
