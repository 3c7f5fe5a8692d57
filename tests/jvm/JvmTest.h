#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/java/JavaPart.h"
#include "engine/java/JniJavaBackend.h"
#include "tests/jvm/TestJvm.h"

namespace testing_support {

// A test against the JVM through the JNI backend the activity's library installed; it fails when
// -Xcheck:jni warned about anything during the test.
class JvmTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testJvm(), nullptr) << testJvmError();
        backend_ = std::dynamic_pointer_cast<engine::JniJavaBackend>(engine::JavaPart::backend());
        ASSERT_NE(backend_, nullptr) << "loading the activity's library installs the JNI backend";
        takeTestJvmOutput();
    }
    void TearDown() override {
        const std::string printed = takeTestJvmOutput();
        EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("FATAL"), std::string::npos) << printed;
    }

    std::shared_ptr<engine::JniJavaBackend> backend_;
};

}  // namespace testing_support
