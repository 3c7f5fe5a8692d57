#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMREngine/Utils/MD5.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PythonReference.h"
#include "tests/support/TempDocuments.h"

#include <fstream>

using lumora::MD5;

namespace {

TEST(MD5, DigestsAgreeWithPythonHashlib) {
    // The RFC 1321 test suite, then texts around the 64-byte block boundaries, bytes above 127, and
    // a long one.
    std::vector<std::string> texts = {
        "",
        "a",
        "abc",
        "message digest",
        "abcdefghijklmnopqrstuvwxyz",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
        "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
        std::string(55, 'x'),
        std::string(56, 'x'),
        std::string(63, 'x'),
        std::string(64, 'x'),
        std::string(65, 'x'),
        "caf\xC3\xA9 \xFF\x80",
        std::string(100000, 'q'),
    };
    std::string input;
    for (const std::string& text : texts) {
        input += text + "\n";
    }
    const auto result = testing_support::runPythonReference("md5_digest.py", {}, input);
    ASSERT_EQ(result.exitCode, 0);
    const auto expected = testing_support::outputLines(result.output);
    ASSERT_EQ(expected.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(MD5::digestString(texts[i].c_str()), expected[i]) << texts[i].substr(0, 80);
    }
    // The RFC's own value, so the reference cannot drift with the code.
    EXPECT_EQ(MD5::digestString("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(MD5, StopsAtTheNulAndLogsTheDigest) {
    testing_support::LogCapture log;
    const char text[] = "abc\0def";
    EXPECT_EQ(MD5::digestString(text), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_TRUE(log.contains("hex_output 900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(log.lines().back().priority, engine::LogPriority::Debug);
}

TEST(MD5, FileDigestsCoverEveryByteAgreeingWithPython) {
    // NUL bytes, a file over one read block, and an empty file: a digest of the text up to its first
    // NUL would wrongly accept a truncated download.
    testing_support::TempDocuments folder;
    std::string large(200000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 131) % 251);
    const std::vector<std::string> contents = {std::string("ab\0cd", 5), large, ""};
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const std::string path = folder.file("f" + std::to_string(i));
        std::ofstream(path, std::ios::binary) << contents[i];
        const auto expected = testing_support::runPythonReference("md5_digest.py", {"--file", path}, "");
        ASSERT_EQ(expected.exitCode, 0);
        EXPECT_EQ(MD5::digestFile(path), testing_support::outputLines(expected.output).at(0)) << i;
    }
    EXPECT_EQ(MD5::digestFile(folder.file("f0")), "5d622b3d4d8cc07754fd386e7f29326e");
    EXPECT_NE(MD5::digestFile(folder.file("f0")), MD5::digestString("ab"));
    EXPECT_EQ(MD5::digestFile(folder.file("missing")), "");
}

}  // namespace
