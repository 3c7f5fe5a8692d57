// assetgen's bitmap fonts: the ones made at build time and fresh ones at other sizes parse back
// with the python reader, lie inside their page and do not overlap.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/PythonReference.h"

namespace {

// Joins exit code and output so that one prefix comparison covers both: exit code 0 with the
// output "ok 190 ..." gives "0 ok 190 ...".
std::string check(const std::string& fnt) {
    const auto result = testing_support::runPythonReference("bmfont.py", {"check", fnt});
    return std::to_string(result.exitCode) + " " + result.output;
}

TEST(AssetgenBitmapFont, BuildTimeFontsParseBackInsideTheirPages) {
    for (const char* name : {"TestSans", "TestSans-hd"}) {
        const std::string result = check(std::string(GLH_TEST_FONTS_DIR) + "/" + name + ".fnt");
        // rfind from position 0 can match only at the very start, so this is a starts-with test.
        EXPECT_EQ(result.rfind("0 ok 190 ", 0), 0u) << name << ": " << result;
    }
}

TEST(AssetgenBitmapFont, RendersEverySizeOnItsCommandLine) {
    const std::filesystem::path out = std::filesystem::path(testing::TempDir()) / "assetgen-fonts";
    // Fonts left by an earlier run could otherwise pass the checks below without the tool having
    // written anything.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    // The paths are in single quotes for the shell. Each Name=size argument at the end gives a
    // Name.fnt in the output folder.
    const std::string command = std::string("'") + GLH_ASSETGEN + "' bmfont --font '" + GLH_DEJAVU_DIR +
                                "/DejaVuSerif.ttf' --out '" + out.string() + "' Tiny=7 Big=72";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* name : {"Tiny", "Big"}) {
        const std::string result = check((out / (std::string(name) + ".fnt")).string());
        EXPECT_EQ(result.rfind("0 ok ", 0), 0u) << name << ": " << result;
    }
    // Bad arguments fail without writing anything.
    const std::string bad = std::string("'") + GLH_ASSETGEN + "' bmfont --font /nonexistent.ttf --out '" +
                            out.string() + "' Broken=12 2>/dev/null";
    EXPECT_NE(std::system(bad.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(out / "Broken.fnt"));
    // The font is one that exists, so the output name is the only thing left to refuse.
    const std::string unsafe = std::string("'") + GLH_ASSETGEN + "' bmfont --font '" + GLH_DEJAVU_DIR +
                               "/DejaVuSans.ttf' --out '" + out.string() + "' ../Escape=12 2>/dev/null";
    EXPECT_NE(std::system(unsafe.c_str()), 0);
    // "../Escape" would land one folder above the output folder, so the check looks there.
    EXPECT_FALSE(std::filesystem::exists(out.parent_path() / "Escape.fnt"));
    std::filesystem::remove_all(out);
}

}  // namespace
