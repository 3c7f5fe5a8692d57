#pragma once

// The JVM suite's one JVM (a process can start only one), for tests of the JNI backend.

#include <jni.h>

#include <string>

namespace testing_support {

// Started at first use with -Xcheck:jni and the test's Java classes on its class path, with the
// activity class loaded: its library's JNI_OnLoad installs the JNI backend as the engine's Java
// part. Null, with the reason in testJvmError(), when it did not start.
JavaVM* testJvm();
const std::string& testJvmError();
// What the JVM has printed since the last call (-Xcheck:jni writes its warnings there).
std::string takeTestJvmOutput();

}  // namespace testing_support
