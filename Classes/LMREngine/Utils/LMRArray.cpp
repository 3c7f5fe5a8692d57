/*
 * Keeps the live pointers packed in the first count_ slots and every slot from count_ on null.
 * Inserting and removing shift the neighbours by one to hold that rule, and the searches scan only
 * the live part from the front.
 */
#include "LMREngine/Utils/LMRArray.h"

#include "engine/platform/Log.h"

namespace lumora {
namespace {
constexpr const char* kLogTag = "LMRArray";
}

bool LMRArray::AddObject(void* object) {
    return AddObject(object, count_);
}

bool LMRArray::AddObject(void* object, int index) {
    if (count_ >= kCapacity) {
        // Writing past the last slot would corrupt whatever follows the array.
        engine::log(engine::LogPriority::Error, kLogTag, "array full (%d entries), element not added",
                    kCapacity);
        return false;
    }
    // Clamping keeps the live part free of gaps: with 3 entries, index 9 becomes 3 and index -4
    // becomes 0.
    if (index > count_) {
        index = count_;
    } else if (index < 0) {
        index = 0;
    }
    // Runs from the end down so that each pointer is copied before its slot is overwritten.
    for (int i = count_; i > index; --i) {
        slots_[i] = slots_[i - 1];
    }
    slots_[index] = object;
    ++count_;
    return true;
}

void LMRArray::RemoveObjectAtIndex(int index) {
    if (index < 0 || index >= count_) {
        return;
    }
    for (int i = index; i < count_ - 1; ++i) {
        slots_[i] = slots_[i + 1];
    }
    --count_;
    slots_[count_] = nullptr;
}

void LMRArray::RemoveObject(const void* object) {
    for (int i = 0; i < count_; ++i) {
        if (slots_[i] == object) {
            RemoveObjectAtIndex(i);
            return;
        }
    }
}

bool LMRArray::ContainsObject(const void* object) const {
    for (int i = 0; i < count_; ++i) {
        if (slots_[i] == object) {
            return true;
        }
    }
    return false;
}

int LMRArray::GetIndexOfObject(const engine::Object* object) const {
    if (object == nullptr) {
        return -1;
    }
    for (int i = 0; i < count_; ++i) {
        // The slots keep no type, so this cast holds only when the entries were added as
        // engine::Object pointers.
        if (object->isEqual(static_cast<const engine::Object*>(slots_[i]))) {
            return i;
        }
    }
    return -1;
}

void* LMRArray::ObjectAtIndex(int index) const {
    return index >= 0 && index < count_ ? slots_[index] : nullptr;
}

void LMRArray::RemoveAllObjects() {
    for (int i = 0; i < count_; ++i) {
        slots_[i] = nullptr;
    }
    count_ = 0;
}

}  // namespace lumora
