/*
 * Starts one JVM inside the test process and keeps a copy of what it prints. The first call to
 * testJvm() or testJvmError() runs start() through started(), and later calls read that same
 * result, whether it succeeded or failed. The JVM prints through keepOutput(), which adds to a
 * shared text that takeTestJvmOutput() empties. One mutex guards that text, because JVM threads
 * may print while a test reads.
 */
#include "tests/jvm/TestJvm.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "LMREngine/Screens/LMRActivityCallbacks.h"
#include "engine/java/JniJavaBackend.h"
#include "game/platform/TapjoyAdapter.h"
#include "studio/services/platform/LeanplumAdapter.h"
#include "studio/services/platform/MiscAdapter.h"

// The JVM signals itself with SIGSEGV and leaks by design.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0:handle_segv=0";
}
#endif

namespace testing_support {
namespace {

// Allocated and never deleted, like the text below, so a JVM thread that prints while the process
// exits still finds both alive.
std::mutex& outputMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}

// Callers hold outputMutex() for as long as they use the reference.
std::string& output() {
    static auto* text = new std::string();
    return *text;
}

// Every line the JVM prints comes here; it is kept for the tests and shown as usual.
jint JNICALL keepOutput(FILE* stream, const char* format, va_list arguments) {
    // Formatting uses up a va_list, so the buffer is filled from a copy and the original stays
    // valid for vfprintf below.
    va_list copy;
    va_copy(copy, arguments);
    char buffer[2048];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (length > 0) {
        std::lock_guard<std::mutex> lock(outputMutex());
        // vsnprintf returns the full length even when it cuts the text: a 3000-character message
        // keeps its first 2047 here, while the stream still gets all of it.
        output().append(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
    }
    return std::vfprintf(stream, format, arguments);
}

struct Started {
    JavaVM* vm = nullptr;
    std::string error;
};

Started start() {
    Started started;
    // The library's callbacks reach the program through these (the executable exports them).
    static volatile const void* const linkedIn[] = {
        reinterpret_cast<const void*>(&lumora::HandleActivityHomeButton),
        reinterpret_cast<const void*>(&lumora::HandleActivityBackButton),
        reinterpret_cast<const void*>(&engine::JniJavaBackend::install),
        reinterpret_cast<const void*>(&engine::JniJavaBackend::readText),
        reinterpret_cast<const void*>(&lumora::MiscAdapter::OnRegistrationId),
        reinterpret_cast<const void*>(&lumora::MiscAdapter::OnCrossPromoReward),
        reinterpret_cast<const void*>(&lumora::MiscAdapter::OnIconImage),
        reinterpret_cast<const void*>(&lumora::MiscAdapter::OnHttpRequest),
        reinterpret_cast<const void*>(&lumora::MiscAdapter::OnSupportText),
        reinterpret_cast<const void*>(&lumora::LeanplumAdapter::OnContentLoaded),
        reinterpret_cast<const void*>(&oxb::TapjoyAdapter::OnEarnedTapPoints),
        reinterpret_cast<const void*>(&oxb::TapjoyAdapter::OnViewClosed)};
    (void)linkedIn;
    std::string classPath = std::string("-Djava.class.path=") + GLH_JVM_CLASSES;
    std::string library = std::string("-Dglh.jni.library=") + GLH_JNI_LIBRARY;
    std::vector<JavaVMOption> options;
    for (const char* text : {"-Xcheck:jni", "-Xrs", "-Xmx64m", "-XX:+UseSerialGC", "-XX:-UsePerfData",
                             "-XX:TieredStopAtLevel=1"}) {
        options.push_back({const_cast<char*>(text), nullptr});
    }
    // The options hold bare pointers into classPath and library, so both strings must stay alive
    // and unchanged until JNI_CreateJavaVM returns.
    options.push_back({classPath.data(), nullptr});
    options.push_back({library.data(), nullptr});
    options.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&keepOutput)});
    JavaVMInitArgs arguments{};
    arguments.version = JNI_VERSION_1_8;
    arguments.nOptions = static_cast<jint>(options.size());
    arguments.options = options.data();
    // With JNI_FALSE an option this JVM does not know makes creation fail instead of being
    // skipped.
    arguments.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&started.vm, reinterpret_cast<void**>(&env), &arguments) != JNI_OK) {
        started.vm = nullptr;
        started.error = "JNI_CreateJavaVM failed";
        return started;
    }
    jclass activity = env->FindClass("com/lumora/lmrjavalib/LMRActivity");
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        // The VM is running by now and vm stays set; the error text alone makes testJvm() answer
        // null.
        started.error = "the activity class or its library did not load";
    }
    if (activity != nullptr) {
        env->DeleteLocalRef(activity);
    }
    return started;
}

const Started& started() {
    // Initialization of a local static is thread-safe and happens once, so a failed start is not
    // tried again.
    static const Started* once = new Started(start());
    return *once;
}

}  // namespace

JavaVM* testJvm() {
    return started().error.empty() ? started().vm : nullptr;
}

const std::string& testJvmError() {
    return started().error;
}

std::string takeTestJvmOutput() {
    std::lock_guard<std::mutex> lock(outputMutex());
    std::string text;
    text.swap(output());
    return text;
}

}  // namespace testing_support
