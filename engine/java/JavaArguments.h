#pragma once

#include <utility>

#include "engine/java/JavaValue.h"

namespace engine {

class Array;
class Dictionary;

// How engine containers cross into the app's Java part: an array of engine strings as a Java
// String[], a dictionary as two parallel String[] of its keys and values, in the dictionary's
// order. An element that is not an engine string crosses as an empty text, so the arrays keep their
// length and stay parallel; a null container is an empty array.
class JavaArguments {
public:
    JavaArguments() = delete;

    static JavaValue textArray(const Array* strings);
    static std::pair<JavaValue, JavaValue> keysAndValues(const Dictionary* dictionary);
};

}  // namespace engine
