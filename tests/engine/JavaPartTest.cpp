/*
 * Tests how signature strings are parsed and how static calls travel to a replaceable backend,
 * without a Java runtime. The fixture installs a recording backend before each test and puts the
 * previous one back afterwards, because the backend is shared by static functions. Arguments are
 * checked against the signature before the backend is asked, and its call count shows whether a
 * refused call got through. Missing methods and refused calls both end in default values, and only
 * the log tells them apart.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/java/JavaPart.h"
#include "engine/java/JavaSignature.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::JavaPart;
using engine::JavaValue;
using Kind = engine::JavaValue::Kind;

TEST(JavaSignature, ParsesTheKindsItCarriesAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool valid;
        std::vector<Kind> arguments;
        Kind result;
    };
    // The letters are those of JNI, where Z is boolean and J is long, so
    // "(ZIJFD[Ljava/lang/String;)Z" lists its six kinds in order of appearance. An array is
    // accepted only of strings, which is why "([I)V" is refused.
    const std::vector<Case> cases = {
        {"()V", true, {}, Kind::Void},
        {"(Ljava/lang/String;)Ljava/lang/String;", true, {Kind::Text}, Kind::Text},
        {"(ZIJFD[Ljava/lang/String;)Z",
         true,
         {Kind::Boolean, Kind::Int, Kind::Long, Kind::Float, Kind::Double, Kind::TextArray},
         Kind::Boolean},
        {"()[Ljava/lang/String;", true, {}, Kind::TextArray},
        {"", false, {}, Kind::Void},
        {"V", false, {}, Kind::Void},
        {"(V)V", false, {}, Kind::Void},                   // void is no argument
        {"(Ljava/lang/Object;)V", false, {}, Kind::Void},  // not a kind the seam carries
        {"(Ljava/lang/String)V", false, {}, Kind::Void},   // missing ';'
        {"(I", false, {}, Kind::Void},
        {"()VV", false, {}, Kind::Void},
        {"([I)V", false, {}, Kind::Void},
    };
    for (const Case& c : cases) {
        const auto parsed = engine::JavaSignature::parse(c.text);
        ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
        // Refused texts have no parsed value to compare, so the kinds in their rows are only
        // fillers.
        if (parsed) {
            EXPECT_EQ(parsed->arguments, c.arguments) << c.text;
            EXPECT_EQ(parsed->result, c.result) << c.text;
        }
    }
}

// Answers one method and records what reached it.
class RecordingBackend : public engine::JavaBackend {
public:
    std::optional<JavaValue> callStatic(const std::string& classPath, const std::string& method,
                                        const std::string& signature,
                                        const std::vector<JavaValue>& arguments) override {
        // Counted before anything is matched, so a call for an unknown method counts too, and zero
        // means that nothing arrived.
        ++calls;
        lastArguments = arguments;
        if (classPath == "com/x/Known" && method == "join" &&
            signature == "([Ljava/lang/String;Z)Ljava/lang/String;") {
            std::string joined;
            // The arguments are indexed without a size check. That holds because JavaPart has
            // already matched them to the signature compared above, which promises a text array
            // and a boolean.
            for (const std::string& part : arguments[0].asTextArray()) {
                joined += part;
            }
            return JavaValue::text(arguments[1].asBoolean() ? joined + "!" : joined);
        }
        // Answers an integer whatever the signature says, which lets a test see a result that
        // breaks the signature's promise.
        if (method == "wrongKind") {
            return JavaValue::integer(7);
        }
        // No value means that there is no such method, which the callers turn into a default
        // without logging.
        return std::nullopt;
    }
    int calls = 0;
    std::vector<JavaValue> lastArguments;
};

class JavaPartTest : public testing::Test {
protected:
    // setBackend returns the backend it replaces, which TearDown needs to restore it.
    void SetUp() override { previous_ = JavaPart::setBackend(backend_); }
    void TearDown() override { JavaPart::setBackend(previous_); }
    std::shared_ptr<RecordingBackend> backend_ = std::make_shared<RecordingBackend>();
    std::shared_ptr<engine::JavaBackend> previous_;
};

TEST_F(JavaPartTest, CallsTheBackendWithTypedArgumentsAndResult) {
    const std::string joined =
        JavaPart::callStaticText("com/x/Known", "join", "([Ljava/lang/String;Z)Ljava/lang/String;",
                                 {JavaValue::textArray({"a", "b", "c"}), JavaValue::boolean(true)});
    // The parts join to "abc", and the true argument adds the "!", so both arguments must have
    // arrived in order.
    EXPECT_EQ(joined, "abc!");
    EXPECT_EQ(backend_->calls, 1);
}

TEST_F(JavaPartTest, MissingMethodsAndBackendGiveTheDefaults) {
    testing_support::LogCapture capture;
    EXPECT_FALSE(JavaPart::callStaticBoolean("com/x/Missing", "m", "()Z"));
    EXPECT_EQ(JavaPart::callStaticInt("com/x/Missing", "m", "()I"), 0);
    EXPECT_EQ(JavaPart::callStaticLong("com/x/Missing", "m", "()J"), 0);
    EXPECT_EQ(JavaPart::callStaticDouble("com/x/Missing", "m", "()D"), 0.0);
    EXPECT_EQ(JavaPart::callStaticText("com/x/Missing", "m", "()Ljava/lang/String;"), "");
    EXPECT_TRUE(JavaPart::callStaticTextArray("com/x/Missing", "m", "()[Ljava/lang/String;").empty());
    // The class and method exist, but with another signature. All three must match, as for
    // overloads in Java, so this counts as missing.
    EXPECT_FALSE(JavaPart::callStatic("com/x/Known", "join", "()Ljava/lang/String;").has_value());
    EXPECT_TRUE(capture.lines().empty());  // a missing method is no error, as on a device

    // Without a backend a call gives the same default as a missing method. TearDown still restores
    // the earlier backend, since it was saved in SetUp.
    JavaPart::setBackend(nullptr);
    EXPECT_EQ(JavaPart::callStaticText("com/x/Known", "join", "([Ljava/lang/String;Z)Ljava/lang/String;",
                                       {JavaValue::textArray({"a"}), JavaValue::boolean(false)}),
              "");
}

TEST_F(JavaPartTest, RefusesArgumentsOrResultsThatDoNotFitTheSignature) {
    testing_support::LogCapture capture;
    // JNI would crash on these: they never reach the backend.
    EXPECT_EQ(JavaPart::callStaticText("com/x/Known", "join", "([Ljava/lang/String;Z)Ljava/lang/String;",
                                       {JavaValue::text("a"), JavaValue::boolean(true)}),
              "");
    EXPECT_EQ(JavaPart::callStaticText("com/x/Known", "join", "([Ljava/lang/String;Z)Ljava/lang/String;",
                                       {JavaValue::textArray({"a"})}),
              "");
    EXPECT_FALSE(
        JavaPart::callStatic("com/x/Known", "join", "(Lbogus;)V", {JavaValue::text("a")}).has_value());
    // The three calls fail in different ways: a text where an array is due, one argument too few,
    // and a signature that does not parse.
    EXPECT_EQ(backend_->calls, 0);
    EXPECT_EQ(capture.count("do not fit the signature"), 3u);

    // A backend that answers a kind other than the signature's.
    EXPECT_FALSE(JavaPart::callStaticBoolean("com/x/Known", "wrongKind", "()Z"));
    // Asking for a kind other than the signature's.
    EXPECT_EQ(JavaPart::callStaticInt("com/x/Known", "join", "([Ljava/lang/String;Z)Ljava/lang/String;",
                                      {JavaValue::textArray({"a"}), JavaValue::boolean(false)}),
              0);
    // The letter is the signature code of the kind answered, an integer, where "()Z" promised a
    // boolean. In the next line it is the kind the caller asked for, while the signature promised
    // a text.
    EXPECT_EQ(capture.count("answered a I"), 1u);
    EXPECT_EQ(capture.count("is not called for a I result"), 1u);
}

}  // namespace
