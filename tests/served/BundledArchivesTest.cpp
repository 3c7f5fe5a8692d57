// The archives the app package carries, unpacked by the first start's rule: for each of a
// machine's descriptors, the packaged file named by its "fileName"'s stem and ".zip" is copied into
// the documents and unpacked into its folder, when its row promises a packaged version. CREATION
// then has its machine folder and the shared folders without a download; the others have none.
#include <gtest/gtest.h>

#include <filesystem>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "tests/served/ServedDataSupport.h"
#include "tests/support/DesktopFilesFixture.h"

namespace {

namespace fs = std::filesystem;
using lumora::LMRFileSaverAdapter;

class BundledArchives : public testing_support::DesktopFilesTest {
protected:
    void SetUp() override {
        DesktopFilesTest::SetUp();
        engine::FileUtils::setPackagePath(GLH_GAME_PACKAGE);
    }

    struct Descriptor {
        std::string fileName;
        double bundledVersion;
        std::string folder;
    };
    // A machine's descriptors as the first loading screen builds them.
    static std::vector<Descriptor> descriptorsOf(const Json::Value& config, const Json::Value& machine) {
        auto leaf = [](const std::string& path) { return path.substr(path.find_last_of('/') + 1); };
        const std::string name = machine["machineName"].asString();
        std::vector<Descriptor> list = {{leaf(machine["machineAssetsName"].asString()),
                                         machine["bundledMachineAssetsVersion"].asDouble(), name},
                                        {leaf(machine["symbolAssetsName"].asString()),
                                         machine["bundledSymbolAssetsVersion"].asDouble(), name}};
        const struct {
            const char* key;
            const char* folder;
        } sheets[] = {{"wildAnimations", "WildAnimation"},
                      {"symbolAnimations", "SymbolsAndAnimations"},
                      {"bonusGames", nullptr}};
        for (const auto& sheet : sheets) {
            const std::string sheetName = machine[sheet.key].asString();
            if (sheetName.empty())
                continue;
            for (const Json::Value& row : config[sheetName]) {
                list.push_back({leaf(row["assetsName"].asString()), row["bundledAssetsVersion"].asDouble(),
                                sheet.folder ? sheet.folder : row["folderName"].asString()});
            }
        }
        return list;
    }

    // Unpacks what the package carries of the machine's list; the names of the archives it found.
    std::vector<std::string> unpackBundled(const Json::Value& config, const Json::Value& machine) {
        std::vector<std::string> unpacked;
        for (const Descriptor& descriptor : descriptorsOf(config, machine)) {
            const std::string stem = descriptor.fileName.substr(0, descriptor.fileName.rfind('.'));
            const std::string packaged = LMRFileSaverAdapter::GetFilePathInBundle(stem, "zip");
            if (!LMRFileSaverAdapter::FileExistAtPath(packaged))
                continue;
            EXPECT_GT(descriptor.bundledVersion, 0.0)
                << descriptor.fileName << " is carried but not promised";
            LMRFileSaverAdapter::CopyFromAssets(descriptor.fileName);
            EXPECT_TRUE(served_test::unpack(LMRFileSaverAdapter::GetFilePathInDocuments(descriptor.fileName),
                                            LMRFileSaverAdapter::GetFilePathInDocuments(descriptor.folder)))
                << descriptor.fileName;
            unpacked.push_back(descriptor.fileName);
        }
        return unpacked;
    }
};

TEST_F(BundledArchives, CreationAndTheSharedFoldersOpenWithoutADownload) {
    const Json::Value config = served_test::machineConfig();
    for (const Json::Value& machine : config["machines"]) {
        const std::string name = machine["machineName"].asString();
        SCOPED_TRACE(name);
        const std::vector<std::string> unpacked = unpackBundled(config, machine);
        if (name != "CREATION") {
            // Its own archives exercise the download path.
            for (const std::string& file : unpacked) {
                EXPECT_EQ(file.find("glh_"), std::string::npos) << file;
            }
            continue;
        }
        EXPECT_EQ(unpacked.size(), descriptorsOf(config, machine).size());
    }
    for (const char* file :
         {"CREATION/SkinDefinition.json", "CREATION/SymbolDefinition.json", "CREATION/CREATION_Skin-hd.png",
          "CREATION/CREATION_Skin-hd.json", "SymbolsAndAnimations/symbols-hd.png",
          "SymbolsAndAnimations/symbols-hd.json", "WildAnimation/WildFireStartAnimation-hd.json",
          "WildAnimation/RandomWildBirdFireAnimation-hd.json",
          "WildAnimation/TransformationBonusTable_layout_iPhone4.json"}) {
        EXPECT_TRUE(documents_.exists(file)) << file;
    }
    // The carried copies are the served ones.
    EXPECT_EQ(served_test::readBytes(documents_.file("glh_mac_creation.zip")),
              served_test::readBytes(served_test::kFilesDir + "/machines/CREATION/glh_mac_creation.zip"));
}

}  // namespace
