#pragma once

// Compiled where a JDK's (or the device's) jni.h is found.
#ifdef GLH_HAVE_JNI

#include <jni.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "engine/java/JavaPart.h"

namespace engine {

// The app's Java part reached through JNI, as on the device. Classes are found by path once and kept
// as global references, static methods by name and signature; texts cross as UTF-16 (see Utf16).
// A thread the JVM does not know is attached at its first call and detached when it ends. Every
// call checks and clears a pending Java exception: one the method threw is logged and answers the
// result kind's default, a missing class or method answers it without a log line, so a Java
// failure never crashes the frame. Any thread.
class JniJavaBackend : public JavaBackend {
public:
    // Cached keeps classes and method ids from their first lookup; PerCall finds them again on every
    // call (only to measure what the cache saves).
    enum class Lookups { Cached, PerCall };

    explicit JniJavaBackend(JavaVM* vm, Lookups lookups = Lookups::Cached) : vm_(vm), lookups_(lookups) {}
    // Gives back the global class references (from a thread the JVM knows or attaches).
    ~JniJavaBackend() override;
    JniJavaBackend(const JniJavaBackend&) = delete;
    JniJavaBackend& operator=(const JniJavaBackend&) = delete;

    // A backend for the VM installed as the engine's Java part; a library's JNI_OnLoad calls it.
    static std::shared_ptr<JniJavaBackend> install(JavaVM* vm);

    std::optional<JavaValue> callStatic(const std::string& classPath, const std::string& method,
                                        const std::string& signature,
                                        const std::vector<JavaValue>& arguments) override;

    JavaVM* vm() const { return vm_; }
    // The calling thread's environment, attaching the thread when the JVM does not know it (it is
    // detached when it ends); null when it cannot be attached.
    JNIEnv* environment();

    // The text of a Java string handed to a native callback, copied and released; a null string
    // reads as empty. A pending exception is cleared.
    static std::string readText(JNIEnv* env, jstring string);

private:
    // The class's global reference and the method, or nulls when either is missing.
    std::pair<jclass, jmethodID> lookUp(JNIEnv* env, const std::string& classPath, const std::string& method,
                                        const std::string& signature);

    // A cached method's key; looked up by references to the call's texts, so a call copies none.
    struct MethodKey {
        std::string classPath, method, signature;
    };
    struct MethodKeyRef {
        const std::string& classPath;
        const std::string& method;
        const std::string& signature;
    };
    struct MethodKeyLess {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return std::tie(a.classPath, a.method, a.signature) <
                   std::tie(b.classPath, b.method, b.signature);
        }
    };

    JavaVM* vm_;
    Lookups lookups_;
    std::mutex mutex_;
    std::map<std::string, jclass, std::less<>> classes_;
    std::map<MethodKey, jmethodID, MethodKeyLess> methods_;
};

}  // namespace engine

#endif  // GLH_HAVE_JNI
