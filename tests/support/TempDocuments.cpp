/*
 * Gives a test its own documents folder by pointing the engine's folder path at a new directory,
 * then restoring the earlier path on destruction. The file helpers flush the queued writer before
 * they touch the disk, so they act on what the game has already saved.
 */
#include "tests/support/TempDocuments.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/files/DocumentsFolder.h"
#include "engine/files/QueuedFileWriter.h"

namespace testing_support {

std::string testTempRoot() {
    const char* configured = std::getenv("GLH_TEST_TMPDIR");
    // A variable set to an empty string counts as unset and falls back to the default.
    std::string root = (configured && *configured) ? configured : GLH_TEST_TMPDIR_DEFAULT;
    std::filesystem::create_directories(root);
    return root;
}

std::string makeUniqueTempFolder(const std::string& prefix) {
    std::string pattern = testTempRoot() + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    return buffer.data();
}

// The old path is captured before the body replaces it, so nested instances must be destroyed in
// reverse order.
TempDocuments::TempDocuments()
    : path_(makeUniqueTempFolder("documents")), previous_(engine::DocumentsFolder::path()) {
    engine::DocumentsFolder::setPath(path_);
}

TempDocuments::~TempDocuments() {
    // Saves still on their way belong in this folder, not in the next one.
    engine::QueuedFileWriter::flushAll();
    engine::DocumentsFolder::setPath(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDocuments::file(const std::string& name) const {
    return path_ + "/" + name;
}

void TempDocuments::write(const std::string& name, const std::string& contents) const {
    engine::QueuedFileWriter::flushAll();  // a queued save must not replace what the test puts here
    const std::filesystem::path target(file(name));
    // A name may hold subfolders: "a/b.txt" needs "a" first, since ofstream creates no
    // directories.
    std::filesystem::create_directories(target.parent_path());
    std::ofstream stream(target, std::ios::binary | std::ios::trunc);
    stream << contents;
}

// A missing file also reads as an empty string; exists() tells the two apart.
std::string TempDocuments::read(const std::string& name) const {
    engine::QueuedFileWriter::flushAll();
    std::ifstream stream(file(name), std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

bool TempDocuments::exists(const std::string& name) const {
    engine::QueuedFileWriter::flushAll();
    return std::filesystem::exists(file(name));
}

}  // namespace testing_support
