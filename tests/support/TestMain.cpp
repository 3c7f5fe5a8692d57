// The main() of every test suite: makes the test thread the GL thread and ends each test with the
// end of a frame, so objects that belong to the frame go before the next test starts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Clock.h"
#include "tests/support/TempDocuments.h"

namespace {

class FrameEndListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        engine::AutoreleasePool::instance().bindToCurrentThread();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        engine::AutoreleasePool::instance().drain();
        engine::Clock::useSystemTime();
    }
};

}  // namespace

int main(int argc, char** argv) {
    // CTest passes only one environment variable reliably; the rest are set here.
    setenv("TEST_TMPDIR", testing_support::testTempRoot().c_str(), 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FrameEndListener());
    return RUN_ALL_TESTS();
}
