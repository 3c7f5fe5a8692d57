// The suite's framework file calls go to the desktop Java part, as in the host, for the whole run;
// a fixture that installs its own puts this one back when it ends.
#include <gtest/gtest.h>

#include "app/desktop/DesktopJavaPart.h"

namespace {

class DesktopJavaPartEnvironment : public testing::Environment {
public:
    void SetUp() override {
        engine::JavaPart::setBackend(nullptr);
        javaPart_ = desktop::installDesktopJavaPart();
    }
    void TearDown() override { engine::JavaPart::setBackend(nullptr); }

private:
    std::shared_ptr<desktop::DesktopJavaPart> javaPart_;
};

testing::Environment* const environment = testing::AddGlobalTestEnvironment(new DesktopJavaPartEnvironment());

}  // namespace
