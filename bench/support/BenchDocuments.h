#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "app/desktop/DesktopJavaPart.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/QueuedFileWriter.h"

namespace bench_support {

// A fresh documents folder ("glh_bench_NAME" in the temporary folder) with the desktop Java part and
// no settings loaded yet, for one benchmark; gone again, with the settings, when it goes.
class BenchDocuments {
public:
    explicit BenchDocuments(const std::string& name)
        : folder_(std::filesystem::temp_directory_path() / ("glh_bench_" + name)) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::DocumentsFolder::setPath(folder_.string());
        engine::AutoreleasePool::instance().bindToCurrentThread();
        javaPart_ = desktop::installDesktopJavaPart();
        lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
    }
    virtual ~BenchDocuments() {
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        engine::AutoreleasePool::instance().drain();
        std::filesystem::remove_all(folder_);
    }
    BenchDocuments(const BenchDocuments&) = delete;
    BenchDocuments& operator=(const BenchDocuments&) = delete;

    // The file as the game left it: the settings are written on a thread of their own, so the queued
    // saves are on the disk first.
    std::uintmax_t size(const std::string& name) const {
        engine::QueuedFileWriter::flushAll();
        return std::filesystem::file_size(folder_ / name);
    }

private:
    std::filesystem::path folder_;
    std::shared_ptr<desktop::DesktopJavaPart> javaPart_;
};

}  // namespace bench_support
