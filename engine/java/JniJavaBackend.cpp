/*
 * Carries calls from the seam into a JVM through JNI. A call finds the thread's environment,
 * attaching the thread if needed, opens a local frame, looks up class and method, converts the
 * arguments, makes the call and copies the answer into C++ values before the frame closes. JNI
 * permits few functions while an exception is pending, so the steps that can throw are followed by
 * a check that clears it. Class references and method ids may be cached across threads; a mutex
 * guards both maps and is not held while Java code runs.
 */
#include "engine/java/JniJavaBackend.h"

#ifdef GLH_HAVE_JNI

#include <pthread.h>

#include <optional>
#include <vector>

#include "engine/java/JavaSignature.h"
#include "engine/platform/Log.h"
#include "engine/text/Utf16.h"

namespace engine {
namespace {

constexpr const char kTag[] = "JavaPart";
constexpr jint kVersion = JNI_VERSION_1_6;

// Threads this backend attached hold their VM under this key; its destructor detaches them when
// they end.
pthread_key_t attachedKey() {
    // Initialised once, thread-safely, so all threads share one key. A pthread key destructor runs
    // at thread end for threads whose value is not null; Android's runtime aborts when a native
    // thread ends still attached.
    static const pthread_key_t key = [] {
        pthread_key_t made;
        pthread_key_create(&made, [](void* vm) { static_cast<JavaVM*>(vm)->DetachCurrentThread(); });
        return made;
    }();
    return key;
}

// Names a call in log lines; the text is put together only when something is logged.
struct CallName {
    // References, so a CallName must not outlive the strings it was made from.
    const std::string& classPath;
    const std::string& method;
    const std::string& signature;
    std::string text() const { return classPath + "." + method + signature; }
};

// Declared ahead because the helpers form a circle: textOf uses cleared, cleared uses describe,
// and describe uses textOf.
bool cleared(JNIEnv* env, const CallName* call = nullptr);

// The text of a Java string; empty for null. A failure is logged when a call is named.
std::string textOf(JNIEnv* env, jstring string, const CallName* call) {
    if (string == nullptr) {
        return std::string();
    }
    const jsize length = env->GetStringLength(string);
    const jchar* units = env->GetStringChars(string, nullptr);
    // Null means the VM could not provide the characters and has an exception pending.
    if (units == nullptr) {
        cleared(env, call);
        return std::string();
    }
    // Read as UTF-16 and converted here, since JNI's own UTF functions use a modified UTF-8 that
    // writes the zero character and characters beyond U+FFFF differently.
    std::string text =
        Utf16::toUtf8(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(length));
    env->ReleaseStringChars(string, units);
    return text;
}

// Gives the exception's toString(), or a fixed text when that cannot be had. Call it with no
// exception pending. toString() is Java code and may throw too; such a failure is cleared without
// being described, as describing it could go round without end.
std::string describe(JNIEnv* env, jthrowable thrown) {
    std::string text = "an exception";
    jclass type = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else if (toString != nullptr) {
        auto* described = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (described != nullptr) {
            text = textOf(env, described, nullptr);
        }
    }
    return text;
}

// Clears a pending exception; true when there was one. With a call named, it is logged.
bool cleared(JNIEnv* env, const CallName* call) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    // The reference is taken before the clearing, which would lose it, and the clearing comes
    // before describe, which makes JNI calls of its own.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    if (call != nullptr && thrown != nullptr) {
        log(LogPriority::Error, kTag, "%s threw %s", call->text().c_str(), describe(env, thrown).c_str());
    }
    if (thrown != nullptr) {
        // Not left to a frame, because this may run outside one, for instance when LocalFrame
        // could not push its own.
        env->DeleteLocalRef(thrown);
    }
    return true;
}

// A Java string of the text, or null with the exception cleared.
jstring newString(JNIEnv* env, const std::string& text, const CallName& call) {
    const std::u16string units = Utf16::fromUtf8(text);
    jstring made =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    return cleared(env, &call) ? nullptr : made;
}

// The result kind at the end of a signature the seam has already checked.
std::optional<JavaValue::Kind> resultKindOf(const std::string& signature) {
    const std::size_t close = signature.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    using Kind = JavaValue::Kind;
    for (const Kind kind : {Kind::Void, Kind::Boolean, Kind::Int, Kind::Long, Kind::Float, Kind::Double,
                            Kind::Text, Kind::TextArray}) {
        // Compares the whole rest after the parenthesis, so "(I)[Ljava/lang/String;" matches
        // TextArray and not Text.
        if (signature.compare(close + 1, std::string::npos, jniTypeName(kind)) == 0) {
            return kind;
        }
    }
    return std::nullopt;
}

// The local references made for one call go with its local frame.
class LocalFrame {
public:
    // A failed push leaves an exception pending, which is cleared here; the owner must ask
    // pushed() before going on.
    LocalFrame(JNIEnv* env, jint capacity) : env_(env), pushed_(env->PushLocalFrame(capacity) == 0) {
        if (!pushed_) {
            cleared(env);
        }
    }
    ~LocalFrame() {
        // Popping without a push would free references of the surrounding frame. Null carries no
        // reference out, so anything needed later must already be copied.
        if (pushed_) {
            env_->PopLocalFrame(nullptr);
        }
    }
    bool pushed() const { return pushed_; }

private:
    JNIEnv* env_;
    bool pushed_;
};

}  // namespace

// Deleting global references needs an environment, so the thread that drops the last owner may be
// attached for it. Method ids are not references and need no release.
JniJavaBackend::~JniJavaBackend() {
    JNIEnv* env = environment();
    if (env == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : classes_) {
        env->DeleteGlobalRef(entry.second);
    }
}

std::string JniJavaBackend::readText(JNIEnv* env, jstring string) {
    std::string text = textOf(env, string, nullptr);
    cleared(env);
    return text;
}

// The seam and the caller share ownership; the backend stays installed until setBackend replaces
// it.
std::shared_ptr<JniJavaBackend> JniJavaBackend::install(JavaVM* vm) {
    auto backend = std::make_shared<JniJavaBackend>(vm);
    JavaPart::setBackend(backend);
    return backend;
}

// A JNIEnv belongs to one thread, so it is asked for on each call and must not be stored or handed
// to another thread.
JNIEnv* JniJavaBackend::environment() {
    JNIEnv* env = nullptr;
    const jint state = vm_->GetEnv(reinterpret_cast<void**>(&env), kVersion);
    if (state == JNI_OK) {
        return env;
    }
    if (state != JNI_EDETACHED) {
        return nullptr;
    }
    // OpenJDK's jni.h takes void** here (Android's takes JNIEnv**).
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        log(LogPriority::Error, kTag, "cannot attach a thread to the JVM");
        return nullptr;
    }
    // Marks only threads attached here. A thread the JVM already knew returned earlier with JNI_OK
    // and is not detached by the key's destructor.
    pthread_setspecific(attachedKey(), vm_);
    return env;
}

// Gives the class and the method id; a null id means the call cannot be made. Exceptions are
// cleared without naming the call, so a missing class or method leaves no log line, as the seam
// promises. In the caching mode the class is a global reference owned by classes_, which the
// caller must not delete.
std::pair<jclass, jmethodID> JniJavaBackend::lookUp(JNIEnv* env, const std::string& classPath,
                                                    const std::string& method, const std::string& signature) {
    if (lookups_ == Lookups::PerCall) {
        // Local references: they go with the call's local frame.
        jclass local = env->FindClass(classPath.c_str());
        if (cleared(env) || local == nullptr) {
            return {nullptr, nullptr};
        }
        jmethodID id = env->GetStaticMethodID(local, method.c_str(), signature.c_str());
        if (cleared(env) || id == nullptr) {
            return {local, nullptr};
        }
        return {local, id};
    }
    const MethodKeyRef key{classPath, method, signature};
    jclass type = nullptr;
    {
        // Three outcomes: both known returns at once, a known class goes on to the method lookup
        // alone, and an unknown class leaves type null for the search below.
        std::lock_guard<std::mutex> lock(mutex_);
        const auto known = classes_.find(classPath);
        if (known != classes_.end()) {
            type = known->second;
            const auto found = methods_.find(key);
            if (found != methods_.end()) {
                return {type, found->second};
            }
        }
    }
    // Looked up unlocked: finding a class runs its static initialiser, which may call back in.
    if (type == nullptr) {
        jclass local = env->FindClass(classPath.c_str());
        if (cleared(env) || local == nullptr) {
            return {nullptr, nullptr};
        }
        // A local reference is valid in one thread and until its frame closes; the cache needs one
        // that outlasts both.
        auto* global = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        if (global == nullptr) {
            return {nullptr, nullptr};
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // emplace keeps an entry already there. The thread that loses the race deletes its own
        // reference and goes on with the stored one, so each class path keeps a single global
        // reference.
        const auto kept = classes_.emplace(classPath, global);
        if (!kept.second) {
            env->DeleteGlobalRef(global);  // another thread found it meanwhile
        }
        type = kept.first->second;
    }
    jmethodID id = env->GetStaticMethodID(type, method.c_str(), signature.c_str());
    // Failures are not remembered, so a missing method is looked up again at the next call.
    if (cleared(env) || id == nullptr) {
        return {type, nullptr};
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Two threads may arrive with the same key; the second emplace changes nothing. The id stays
    // valid because the global reference keeps its class loaded.
    methods_.emplace(MethodKey{classPath, method, signature}, id);
    return {type, id};
}

std::optional<JavaValue> JniJavaBackend::callStatic(const std::string& classPath, const std::string& method,
                                                    const std::string& signature,
                                                    const std::vector<JavaValue>& arguments) {
    // The seam has checked the arguments against the signature; only the result's kind is needed.
    const auto resultKind = resultKindOf(signature);
    JNIEnv* env = environment();
    if (!resultKind || env == nullptr) {
        return std::nullopt;
    }
    const CallName call{classPath, method, signature};
    // Room for the arguments, their array elements and the result.
    LocalFrame frame(env, static_cast<jint>(arguments.size()) + 8);
    if (!frame.pushed()) {
        return std::nullopt;
    }
    // Must follow the frame, which frees the local class reference of a per-call lookup.
    const auto [type, id] = lookUp(env, classPath, method, signature);
    if (id == nullptr) {
        return std::nullopt;
    }

    // The call forms ending in A take an array of unions, and the VM reads each by the signature.
    // Each case must therefore fill the member that belongs to its kind.
    std::vector<jvalue> values(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const JavaValue& argument = arguments[i];
        jvalue& value = values[i];
        switch (argument.kind()) {
            case JavaValue::Kind::Boolean:
                value.z = argument.asBoolean() ? JNI_TRUE : JNI_FALSE;
                break;
            case JavaValue::Kind::Int:
                value.i = argument.asInt();
                break;
            case JavaValue::Kind::Long:
                value.j = argument.asLong();
                break;
            case JavaValue::Kind::Float:
                value.f = argument.asFloat();
                break;
            case JavaValue::Kind::Double:
                value.d = argument.asDouble();
                break;
            case JavaValue::Kind::Text:
                // An empty text still makes a Java string, so null here means a failure and not an
                // empty argument.
                value.l = newString(env, argument.asText(), call);
                if (value.l == nullptr) {
                    return std::nullopt;
                }
                break;
            case JavaValue::Kind::TextArray: {
                const std::vector<std::string>& texts = argument.asTextArray();
                jclass stringType = env->FindClass("java/lang/String");
                if (cleared(env, &call) || stringType == nullptr) {
                    return std::nullopt;
                }
                jobjectArray array =
                    env->NewObjectArray(static_cast<jsize>(texts.size()), stringType, nullptr);
                if (cleared(env, &call) || array == nullptr) {
                    return std::nullopt;
                }
                for (std::size_t k = 0; k < texts.size(); ++k) {
                    jstring element = newString(env, texts[k], call);
                    if (element == nullptr) {
                        return std::nullopt;
                    }
                    env->SetObjectArrayElement(array, static_cast<jsize>(k), element);
                    // The array now holds the element. Without this, 1000 texts would keep 1000
                    // local references until the frame closes.
                    env->DeleteLocalRef(element);
                    // Deleting a local reference is allowed with an exception pending, so the
                    // check can wait until after it.
                    if (cleared(env, &call)) {
                        return std::nullopt;
                    }
                }
                value.l = array;
                break;
            }
            case JavaValue::Kind::Void:
                return std::nullopt;  // never an argument: the signature refused it
        }
    }

    const jvalue* args = values.empty() ? nullptr : values.data();
    std::optional<JavaValue> result;
    switch (*resultKind) {
        case JavaValue::Kind::Void:
            env->CallStaticVoidMethodA(type, id, args);
            // A default JavaValue has kind Void; it tells the seam that the call was made, where
            // an empty optional would mean failure.
            result = JavaValue();
            break;
        case JavaValue::Kind::Boolean:
            result = JavaValue::boolean(env->CallStaticBooleanMethodA(type, id, args) == JNI_TRUE);
            break;
        case JavaValue::Kind::Int:
            result = JavaValue::integer(env->CallStaticIntMethodA(type, id, args));
            break;
        case JavaValue::Kind::Long:
            result = JavaValue::longInteger(env->CallStaticLongMethodA(type, id, args));
            break;
        case JavaValue::Kind::Float:
            result = JavaValue::floating(env->CallStaticFloatMethodA(type, id, args));
            break;
        case JavaValue::Kind::Double:
            result = JavaValue::doubleFloating(env->CallStaticDoubleMethodA(type, id, args));
            break;
        case JavaValue::Kind::Text: {
            auto* answer = static_cast<jstring>(env->CallStaticObjectMethodA(type, id, args));
            // Checked before the answer is touched, since reading it takes further JNI calls. A
            // null answer then becomes an empty text.
            if (cleared(env, &call)) {
                return std::nullopt;
            }
            return JavaValue::text(textOf(env, answer, &call));
        }
        case JavaValue::Kind::TextArray: {
            auto* answer = static_cast<jobjectArray>(env->CallStaticObjectMethodA(type, id, args));
            if (cleared(env, &call)) {
                return std::nullopt;
            }
            std::vector<std::string> texts;
            // A null array is read as an empty one, without asking the VM for its length.
            const jsize count = answer != nullptr ? env->GetArrayLength(answer) : 0;
            for (jsize k = 0; k < count; ++k) {
                auto* element = static_cast<jstring>(env->GetObjectArrayElement(answer, k));
                if (cleared(env, &call)) {
                    return std::nullopt;
                }
                // A null element becomes an empty text, so the indexes stay those of the Java
                // array.
                texts.push_back(textOf(env, element, &call));
                env->DeleteLocalRef(element);
            }
            return JavaValue::textArray(std::move(texts));
        }
    }
    // Reached by the void and primitive results. When the method threw, the value stored above
    // means nothing and is thrown away here.
    if (cleared(env, &call)) {
        return std::nullopt;
    }
    return result;
}

}  // namespace engine

#endif  // GLH_HAVE_JNI
