/*
 * Splices nodes in and out by mending both neighbours' links; the last pointer and count of the
 * list are left to LinkedArray.
 */
#include "LMREngine/Timers/LinkedObject.h"

namespace lumora {

LinkedObject* LinkedObject::Add(void* object) {
    auto* node = new LinkedObject(object);
    node->next_ = next_;
    if (next_) {
        next_->previous_ = node;
    }
    next_ = node;
    node->previous_ = this;
    return node;
}

void LinkedObject::Remove() {
    if (previous_) {
        previous_->next_ = next_;
    }
    if (next_) {
        next_->previous_ = previous_;
    }
    delete this;
}

}  // namespace lumora
