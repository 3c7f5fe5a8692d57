#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "LMREngine/Utils/LMRString.h"
#include "engine/base/Object.h"
#include "engine/base/String.h"

namespace lumora {

// One number carried where only engine objects fit: in engine containers and as the argument of a
// member-function callback. Used with int (reel numbers, stops, symbols) and double (tween values).
template <typename T>
class BoxedNumber : public engine::Object {
public:
    BoxedNumber() = default;

    // Boxes are made and dropped by the hundred every frame (one per tween step): a freed box waits
    // on its thread for the next one instead of going back to the general allocator.
    static void* operator new(std::size_t size) {
        FreeBoxes& boxes = freeBoxes_;
        if (size != sizeof(BoxedNumber) || boxes.head == nullptr) {
            return ::operator new(size);
        }
        FreeBox* box = boxes.head;
        markFree(box, false);
        boxes.head = box->next;
        --boxes.count;
        return box;
    }

    static void operator delete(void* block, std::size_t size) {
        FreeBoxes& boxes = freeBoxes_;
        if (size != sizeof(BoxedNumber) || boxes.closed || boxes.count >= kMaxFreeBoxes) {
            ::operator delete(block);
            return;
        }
        if (boxes.head == nullptr) {
            (void)&freeBoxesGuard_;  // touching the guard registers its destructor for this thread
        }
        auto* box = static_cast<FreeBox*>(block);
        box->next = boxes.head;
        boxes.head = box;
        ++boxes.count;
        markFree(box, true);
    }

    // A new box that belongs to the current frame.
    static BoxedNumber* numberWithValue(T value) {
        auto* box = new BoxedNumber();
        if (!box->initWithValue(value)) {
            box->release();
            return nullptr;
        }
        return engine::autoreleased(box);
    }

    bool initWithValue(T value) {
        value_ = value;
        return true;
    }

    virtual T getValue() const { return value_; }

    // The value in decimal as a stream writes an int; the string belongs to the current frame.
    engine::String* stringValue() const {
        static_assert(sizeof(T) > 0 && !std::is_floating_point<T>::value, "whole-number boxes only");
        return engine::String::create(NumberToString(value_));
    }

    engine::Object* copy() const override {
        auto* box = new BoxedNumber();
        box->value_ = value_;
        return box;
    }

private:
    struct FreeBox {
        FreeBox* next;
    };
    static_assert(sizeof(FreeBox) <= sizeof(engine::Object), "a freed box holds the link");

    // Plain data, valid until the thread ends even while other thread-locals are destroyed; the
    // guard hands the boxes back when the thread ends.
    struct FreeBoxes {
        FreeBox* head;
        std::size_t count;
        bool closed;
    };

    struct FreeBoxesGuard {
        ~FreeBoxesGuard() {
            FreeBoxes& boxes = freeBoxes_;
            boxes.closed = true;
            while (boxes.head != nullptr) {
                FreeBox* box = boxes.head;
                markFree(box, false);
                boxes.head = box->next;
                ::operator delete(box);
            }
            boxes.count = 0;
        }
    };

    // Tells the address sanitizer, where there is one, that a freed box may not be read.
    static void markFree(void* box, bool free) {
#if defined(__SANITIZE_ADDRESS__)
        if (free) {
            ASAN_POISON_MEMORY_REGION(box, sizeof(BoxedNumber));
        } else {
            ASAN_UNPOISON_MEMORY_REGION(box, sizeof(BoxedNumber));
        }
#else
        (void)box;
        (void)free;
#endif
    }

    // More than a frame of tween steps at the tween list's limit.
    static constexpr std::size_t kMaxFreeBoxes = 1024;
    static inline thread_local FreeBoxes freeBoxes_ = {nullptr, 0, false};
    static inline thread_local FreeBoxesGuard freeBoxesGuard_;

    T value_{};
};

}  // namespace lumora
