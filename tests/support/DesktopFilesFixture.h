#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "app/desktop/DesktopJavaPart.h"
#include "engine/files/FileUtils.h"
#include "engine/files/QueuedFileWriter.h"
#include "tests/support/TempDocuments.h"

namespace testing_support {

// A test with a fresh documents folder, the desktop Java part answering the framework's file calls
// and the test package as the app package.
class DesktopFilesTest : public testing::Test {
protected:
    void SetUp() override {
        previousBackend_ = engine::JavaPart::setBackend(nullptr);
        javaPart_ = desktop::installDesktopJavaPart();
        desktop::resetDesktopStandIns();
        lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
        previousPackage_ = engine::FileUtils::packagePath();
        engine::FileUtils::setPackagePath(GLH_TEST_PACKAGE);
    }
    void TearDown() override {
        engine::QueuedFileWriter::flushAll();  // through this test's Java part, into its folder
        engine::FileUtils::setPackagePath(previousPackage_);
        javaPart_->waitForCallbacks();
        desktop::resetDesktopStandIns();
        engine::JavaPart::setBackend(previousBackend_);
        lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
    }

    TempDocuments documents_;
    std::shared_ptr<desktop::DesktopJavaPart> javaPart_;

private:
    std::shared_ptr<engine::JavaBackend> previousBackend_;
    std::string previousPackage_;
};

}  // namespace testing_support
