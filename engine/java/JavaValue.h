#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// One argument to, or the result of, a static method of the app's Java part. The kinds are the JNI
// types the framework passes: void (a result only), boolean, int, long, float, double, String and
// String[].
class JavaValue {
public:
    enum class Kind { Void, Boolean, Int, Long, Float, Double, Text, TextArray };

    JavaValue() = default;
    static JavaValue boolean(bool value) { return JavaValue(Storage(value)); }
    static JavaValue integer(std::int32_t value) { return JavaValue(Storage(value)); }
    static JavaValue longInteger(std::int64_t value) { return JavaValue(Storage(value)); }
    static JavaValue floating(float value) { return JavaValue(Storage(value)); }
    static JavaValue doubleFloating(double value) { return JavaValue(Storage(value)); }
    static JavaValue text(std::string value) { return JavaValue(Storage(std::move(value))); }
    static JavaValue textArray(std::vector<std::string> value) {
        return JavaValue(Storage(std::move(value)));
    }

    Kind kind() const { return static_cast<Kind>(value_.index()); }

    // Each reading gives the value when the kind matches and the kind's zero otherwise.
    bool asBoolean() const { return get<bool>(); }
    std::int32_t asInt() const { return get<std::int32_t>(); }
    std::int64_t asLong() const { return get<std::int64_t>(); }
    float asFloat() const { return get<float>(); }
    double asDouble() const { return get<double>(); }
    const std::string& asText() const;
    const std::vector<std::string>& asTextArray() const;

    bool operator==(const JavaValue& other) const { return value_ == other.value_; }

private:
    // The alternatives follow the order of Kind.
    using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
                                 std::vector<std::string>>;
    explicit JavaValue(Storage value) : value_(std::move(value)) {}

    template <typename T>
    T get() const {
        const T* value = std::get_if<T>(&value_);
        return value ? *value : T{};
    }

    Storage value_;
};

// The name of a kind as a JNI signature writes it ("V", "Z", "Ljava/lang/String;", ...).
const char* jniTypeName(JavaValue::Kind kind);

}  // namespace engine
