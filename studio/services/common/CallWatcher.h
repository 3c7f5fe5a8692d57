#pragma once

#include <functional>
#include <string>
#include <utility>

namespace kestrane {

// What a test sees of a class's calls whose effects lie outside what it can observe (the order of
// the application's hooks, a lobby refresh asked while one is under way): one function a test sets
// and play leaves empty, so a call costs a check and its text is built only while watched.
// GL thread only.
class CallWatcher {
public:
    using Function = std::function<void(const std::string& call)>;

    void Set(Function function) { function_ = std::move(function); }
    // `text` makes the call's text ("Class::Method" and its arguments).
    template <typename Text>
    void Notify(Text&& text) const {
        if (function_) {
            function_(text());
        }
    }

private:
    Function function_;
};

}  // namespace kestrane
