#pragma once

#include <string>

namespace testing_support {

// A fresh, empty documents folder for one test: made under the build tree's temp folder, set as the
// engine's documents folder while it lives, removed with everything in it afterwards.
class TempDocuments {
public:
    TempDocuments();
    ~TempDocuments();
    TempDocuments(const TempDocuments&) = delete;
    TempDocuments& operator=(const TempDocuments&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string file(const std::string& name) const;
    // Small helpers for arranging and checking files in tests; each first waits for the saves queued
    // for writing, so it sees (and arranges) the files as the game left them.
    void write(const std::string& name, const std::string& contents) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string path_;
    std::string previous_;
};

// The folder tests make their temporary files in (GLH_TEST_TMPDIR, inside the build tree).
std::string testTempRoot();

// A new, empty folder under testTempRoot() whose name starts with the prefix and is unique across
// processes (tests of one suite run in parallel processes). The caller removes it.
std::string makeUniqueTempFolder(const std::string& prefix);

}  // namespace testing_support
