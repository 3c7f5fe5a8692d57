#pragma once

#include <string>

#include "engine/base/Object.h"

namespace engine {

// An engine object holding a text, with readings of that text as a truth value and numbers.
class String : public Object {
public:
    String() = default;
    explicit String(std::string text) : text_(std::move(text)) {}

    // A new string that belongs to the current frame.
    static String* create(std::string text);

    const std::string& text() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    std::size_t length() const { return text_.size(); }
    void setText(std::string text) { text_ = std::move(text); }

    // An empty text, "0" and "false" are false; every other text is true.
    bool boolValue() const;
    // Numbers read from the start of the text as the C library reads them; 0 when there is none.
    int intValue() const;
    long long longLongValue() const;
    double doubleValue() const;
    float floatValue() const;

    Object* copy() const override;
    // Equal to any engine string with the same text.
    bool isEqual(const Object* other) const override;

protected:
    std::string text_;
};

}  // namespace engine
