/*
 * Checks and forwards calls from the framework to the one installed backend. A typed form goes
 * through callExpecting to callStatic, which checks the arguments against the signature, asks the
 * backend and checks the kind of its answer. A failure travels back as an empty optional, which
 * the typed forms turn into their default. The backend pointer is the only state shared between
 * threads, and its mutex is held just long enough to swap or copy it.
 */
#include "engine/java/JavaPart.h"

#include <mutex>

#include "engine/java/JavaSignature.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

constexpr const char kTag[] = "JavaPart";

// Allocated once and not destroyed, so a thread still calling while static objects are torn down
// finds a live mutex; currentBackend() does the same for the pointer.
std::mutex& backendMutex() {
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

// Gives a reference to the shared pointer itself, so read or change it with backendMutex() held.
std::shared_ptr<JavaBackend>& currentBackend() {
    static auto* backend = new std::shared_ptr<JavaBackend>();
    return *backend;
}

// Compares the answer with the C++ type the caller wants, where callStatic compares it with the
// signature. The check comes after the call: callStaticInt with "()J" runs the method, gets a Long
// that fits the signature, logs, and answers 0.
std::optional<JavaValue> callExpecting(JavaValue::Kind expected, const std::string& classPath,
                                       const std::string& method, const std::string& signature,
                                       const std::vector<JavaValue>& arguments) {
    auto result = JavaPart::callStatic(classPath, method, signature, arguments);
    // An empty result passes through unlogged here, since callStatic has already logged what
    // deserves a line.
    if (result && result->kind() != expected) {
        log(LogPriority::Error, kTag, "%s.%s%s is not called for a %s result", classPath.c_str(),
            method.c_str(), signature.c_str(), jniTypeName(expected));
        return std::nullopt;
    }
    return result;
}

}  // namespace

std::shared_ptr<JavaBackend> JavaPart::setBackend(std::shared_ptr<JavaBackend> backend) {
    std::lock_guard<std::mutex> lock(backendMutex());
    // After the swap the parameter holds the previous backend, which is moved out to the caller.
    // Its destructor therefore cannot run while the lock is held.
    currentBackend().swap(backend);
    return backend;
}

std::shared_ptr<JavaBackend> JavaPart::backend() {
    std::lock_guard<std::mutex> lock(backendMutex());
    // The copy shares ownership, so a call under way keeps its backend alive even when setBackend
    // replaces it meanwhile.
    return currentBackend();
}

std::optional<JavaValue> JavaPart::callStatic(const std::string& classPath, const std::string& method,
                                              const std::string& signature,
                                              const std::vector<JavaValue>& arguments) {
    const auto parsed = JavaSignature::parse(signature);
    // Backends rely on this check and do not repeat it. An unreadable signature is refused in the
    // same way as a wrong count or kind of arguments; Int does not pass for Long.
    if (!parsed || !parsed->accepts(arguments)) {
        log(LogPriority::Error, kTag, "%s.%s: the arguments do not fit the signature %s", classPath.c_str(),
            method.c_str(), signature.c_str());
        return std::nullopt;
    }
    // Called outside the lock: a handler may take its time or call back into the seam.
    const std::shared_ptr<JavaBackend> target = backend();
    if (!target) {
        return std::nullopt;
    }
    auto result = target->callStatic(classPath, method, signature, arguments);
    // Guards against a backend that answers another kind than the signature promises; a void
    // method must answer a JavaValue of kind Void, not an empty optional.
    if (result && result->kind() != parsed->result) {
        log(LogPriority::Error, kTag, "%s.%s%s answered a %s", classPath.c_str(), method.c_str(),
            signature.c_str(), jniTypeName(result->kind()));
        return std::nullopt;
    }
    return result;
}

void JavaPart::callStaticVoid(const std::string& classPath, const std::string& method,
                              const std::string& signature, const std::vector<JavaValue>& arguments) {
    // The result is dropped; asking for Void still gives a log line when the signature promises a
    // value.
    callExpecting(JavaValue::Kind::Void, classPath, method, signature, arguments);
}

bool JavaPart::callStaticBoolean(const std::string& classPath, const std::string& method,
                                 const std::string& signature, const std::vector<JavaValue>& arguments) {
    const auto result = callExpecting(JavaValue::Kind::Boolean, classPath, method, signature, arguments);
    // False stands both for a failed call and for a method that answered false; a caller that must
    // tell them apart uses callStatic.
    return result && result->asBoolean();
}

std::int32_t JavaPart::callStaticInt(const std::string& classPath, const std::string& method,
                                     const std::string& signature, const std::vector<JavaValue>& arguments) {
    const auto result = callExpecting(JavaValue::Kind::Int, classPath, method, signature, arguments);
    return result ? result->asInt() : 0;
}

std::int64_t JavaPart::callStaticLong(const std::string& classPath, const std::string& method,
                                      const std::string& signature, const std::vector<JavaValue>& arguments) {
    const auto result = callExpecting(JavaValue::Kind::Long, classPath, method, signature, arguments);
    return result ? result->asLong() : 0;
}

double JavaPart::callStaticDouble(const std::string& classPath, const std::string& method,
                                  const std::string& signature, const std::vector<JavaValue>& arguments) {
    const auto result = callExpecting(JavaValue::Kind::Double, classPath, method, signature, arguments);
    return result ? result->asDouble() : 0.0;
}

std::string JavaPart::callStaticText(const std::string& classPath, const std::string& method,
                                     const std::string& signature, const std::vector<JavaValue>& arguments) {
    const auto result = callExpecting(JavaValue::Kind::Text, classPath, method, signature, arguments);
    return result ? result->asText() : std::string();
}

std::vector<std::string> JavaPart::callStaticTextArray(const std::string& classPath,
                                                       const std::string& method,
                                                       const std::string& signature,
                                                       const std::vector<JavaValue>& arguments) {
    const auto result = callExpecting(JavaValue::Kind::TextArray, classPath, method, signature, arguments);
    return result ? result->asTextArray() : std::vector<std::string>();
}

}  // namespace engine
