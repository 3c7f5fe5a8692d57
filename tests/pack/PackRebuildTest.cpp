// The game's package made again from a clean folder, every source through assetgen and the fonts as
// the manifest records them, is byte for byte the package the build made: the pack depends on
// nothing but its sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/pack/GamePack.h"
#include "tests/support/AssetgenRun.h"
#include "tests/support/TempDocuments.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GamePack;

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> sourcesIn(const std::string& folder) {
    std::vector<std::string> sources;
    for (const auto& entry : fs::directory_iterator(std::string(GLH_ASSETS_DIR) + "/" + folder)) {
        if (entry.path().extension() == ".json") {
            sources.push_back(entry.path().string());
        }
    }
    return sources;
}

TEST(PackRebuild, AFreshPackOfTheSourcesIsTheBuiltPackageByteForByte) {
    const GamePack pack;
    ASSERT_TRUE(pack.manifest().ok());
    testing_support::TempDocuments out;
    const std::string dir = out.file("pack");
    fs::create_directories(dir);
    struct Kind {
        const char* folder;
        std::vector<std::string> command;  // before the source
        std::vector<std::string> options;  // after it
    };
    const Kind kinds[] = {{"screens", {"layout"}, {}},
                          {"hud", {"layout"}, {"--hud"}},
                          {"sheets", {"sheet"}, {}},
                          {"pictures", {"picture"}, {}},
                          {"sounds", {"sound"}, {}}};
    for (const Kind& kind : kinds) {
        for (const std::string& source : sourcesIn(kind.folder)) {
            std::vector<std::string> arguments = kind.command;
            arguments.push_back(source);
            arguments.insert(arguments.end(), {"--out", dir});
            arguments.insert(arguments.end(), kind.options.begin(), kind.options.end());
            const auto made = testing_support::runAssetgen(arguments);
            ASSERT_EQ(made.exitCode, 0) << source << ": " << made.output;
        }
    }
    // The bitmap fonts as the manifest records them, one command per face.
    std::map<std::string, std::vector<std::string>> faces;
    const Json::Value& fonts = pack.manifest().root()["fonts"];
    ASSERT_GE(fonts.size(), 6u);
    for (const std::string& name : fonts.getMemberNames()) {
        faces[fonts[name]["face"].asString()].push_back(name + "=" +
                                                        std::to_string(fonts[name]["size"].asInt()));
    }
    for (const auto& [face, requests] : faces) {
        std::vector<std::string> arguments = {"bmfont", "--font", std::string(GLH_DEJAVU_DIR) + "/" + face,
                                              "--out", dir};
        arguments.insert(arguments.end(), requests.begin(), requests.end());
        const auto made = testing_support::runAssetgen(arguments);
        ASSERT_EQ(made.exitCode, 0) << face << ": " << made.output;
    }
    // The TrueType faces are plain copies of the system's fonts.
    for (const char* face : {"AdobeClean-BoldSemiCn.ttf", "BatmanForeverAlternate.ttf", "arial.ttf"}) {
        fs::copy_file(GamePack::folder() + "/" + face, dir + "/" + face);
    }
    const std::string package = out.file("package.zip");
    // With the machine archives the package carries beside the pack, as the build packs them.
    const std::string command =
        "python3 " GLH_MAKE_PACKAGE " " + dir + " " GLH_BUNDLED_ARCHIVES_DIR " " + package;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string fresh = readBytes(package);
    ASSERT_FALSE(fresh.empty());
    EXPECT_TRUE(fresh == readBytes(GamePack::package()))
        << "a fresh pack differs from the built package (outputs of a source removed since the build tree "
           "was "
           "made stay in it until a clean build) ("
        << fresh.size() << " bytes against " << readBytes(GamePack::package()).size() << ")";
}

}  // namespace
