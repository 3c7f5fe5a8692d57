#pragma once

#include <string>
#include <type_traits>

#include "engine/base/Object.h"
#include "engine/base/String.h"
#include "LMREngine/Utils/LMRString.h"

namespace lumora {

// One number carried where only engine objects fit: in engine containers and as the argument of a
// member-function callback. Used with int (reel numbers, stops, symbols) and double (tween values).
template <typename T>
class BoxedNumber : public engine::Object {
public:
    BoxedNumber() = default;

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
    T value_{};
};

}  // namespace lumora
