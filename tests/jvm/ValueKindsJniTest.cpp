// Every kind of value the Java part's seam carries, through JNI and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/jvm/JvmTest.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::JavaPart;
using engine::JavaValue;

constexpr const char kKinds[] = "glimmerhall/jvmtest/Kinds";

class ValueKindsJni : public testing_support::JvmTest {};

TEST_F(ValueKindsJni, EachKindCrossesBothWays) {
    // One character: four bytes in UTF-8, two units in UTF-16.
    const std::string slot = "\xF0\x9F\x8E\xB0";
    struct Case {
        const char* method;
        const char* signature;
        std::vector<JavaValue> arguments;
        JavaValue expected;
    };
    // The expected values tell the units and widths apart. "measured" gives 4 for one letter, two
    // units of the slot character and one NUL; "joined" gives 12, which is (2 + 2) * 3. 4000000000
    // does not fit in 32 bits, so a long cut to an int would show. In "reversed" the text "null"
    // is expected back as an empty text, as are the results of "nothing" and, as an empty array,
    // "noTexts".
    const Case cases[] = {
        {"not", "(Z)Z", {JavaValue::boolean(false)}, JavaValue::boolean(true)},
        {"plusOne", "(I)I", {JavaValue::integer(-2147483647)}, JavaValue::integer(-2147483646)},
        {"twice", "(J)J", {JavaValue::longInteger(4000000000LL)}, JavaValue::longInteger(8000000000LL)},
        {"half", "(F)F", {JavaValue::floating(3.0f)}, JavaValue::floating(1.5f)},
        {"negated", "(D)D", {JavaValue::doubleFloating(0.1)}, JavaValue::doubleFloating(-0.1)},
        // A character beyond U+FFFF is two UTF-16 units in Java; a NUL stays inside the text.
        {"measured",
         "(Ljava/lang/String;)Ljava/lang/String;",
         {JavaValue::text("a" + slot + std::string(1, '\0'))},
         JavaValue::text("a" + slot + std::string(1, '\0') + "|4")},
        {"measured", "(Ljava/lang/String;)Ljava/lang/String;", {JavaValue::text("")}, JavaValue::text("|0")},
        {"reversed",
         "([Ljava/lang/String;)[Ljava/lang/String;",
         {JavaValue::textArray({"one", "", "null", slot})},
         JavaValue::textArray({slot, "", "", "one"})},
        {"reversed",
         "([Ljava/lang/String;)[Ljava/lang/String;",
         {JavaValue::textArray({})},
         JavaValue::textArray({})},
        {"nothing", "()Ljava/lang/String;", {}, JavaValue::text("")},
        {"noTexts", "()[Ljava/lang/String;", {}, JavaValue::textArray({})},
        {"joined",
         "([Ljava/lang/String;I)I",
         {JavaValue::textArray({"ab", slot}), JavaValue::integer(3)},
         JavaValue::integer(12)},
    };
    // Installed before the first call, so the check after the loop covers what every case logs.
    testing_support::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + c.signature);
        const auto result = JavaPart::callStatic(kKinds, c.method, c.signature, c.arguments);
        // ASSERT ends the test here, since reading an empty result on the next line would be
        // undefined.
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(*result == c.expected);
    }
    EXPECT_TRUE(log.lines().empty());
}

// A failed call shows in two places: the caller gets a plain 0, and the log names the class,
// method, signature, exception type and message.
TEST_F(ValueKindsJni, AMethodThatThrowsIsLoggedAndAnswersZero) {
    testing_support::LogCapture log;
    EXPECT_EQ(JavaPart::callStaticInt(kKinds, "fails", "()I"), 0);
    EXPECT_TRUE(
        log.contains("glimmerhall/jvmtest/Kinds.fails()I threw java.lang.IllegalStateException: "
                     "the Java part failed"));
    // JNI allows few calls while an exception is pending, so a correct answer here shows that the
    // failed call left none behind.
    EXPECT_EQ(JavaPart::callStaticInt(kKinds, "plusOne", "(I)I", {JavaValue::integer(1)}), 2);
}

}  // namespace
