// Each machine the server hands out, unpacked from the built archives into a documents folder as
// the game unpacks them, opened by the real program headless in the game's class for its type
// (the host's --machine goes through the game's machine factory) with the game's package and the
// served sheets, in strict-asset mode: it reaches rest with no missing asset, as its own class, and
// its own labelled art stands where its skin puts it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/served/ServedDataSupport.h"
#include "tests/support/HostShot.h"
#include "tests/support/PackManifest.h"
#include "tests/support/TempDocuments.h"

namespace {

struct MachineClass {
    const char* machine;
    const char* screen;  // the class the screen log names
    const char* script;  // what closes the popup the machine opens with, if it needs a hand
};

std::ostream& operator<<(std::ostream& out, const MachineClass& c) {
    return out << c.machine;
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The last top screen of a screen log ("FRAME CLASS" lines).
std::string lastScreen(const std::string& log) {
    std::istringstream lines(log);
    std::string frame, screen, last;
    while (lines >> frame >> screen) {
        last = screen;
    }
    return last;
}

class ServedMachineClasses : public testing::TestWithParam<MachineClass> {};

TEST_P(ServedMachineClasses, OpensInItsClassAndRestsOnItsOwnArtWithNoMissingAsset) {
    const MachineClass& c = GetParam();
    testing_support::TempDocuments folder;
    const std::string documents = folder.file("docs");
    for (const served_test::Archive& archive : served_test::archivesOf(served_test::machineConfig())) {
        ASSERT_TRUE(served_test::unpack(served_test::kFilesDir + "/" + archive.path,
                                        documents + "/" + archive.folder))
            << archive.row;
    }
    // The default-bet notice covers the machine until about frame 440; the last frame is at rest.
    constexpr int kFrames = 620;
    const std::string shots = folder.file("shots");
    folder.write("script.txt", c.script);
    const std::string command = "GLH_PACKAGE=" GLH_GAME_PACKAGE " ASAN_OPTIONS=detect_leaks=0 " GLH_GAME_EXE
                                " --headless --strict-assets --seed 1 --coins 1000000 --machine " +
                                std::string(c.machine) + " --sheets " + served_test::kDataDir + "/sheets" +
                                " --documents " + documents + " --frames " + std::to_string(kFrames) +
                                " --screenshots " + shots + " --screenshot-every " + std::to_string(kFrames) +
                                " --screen-log " + folder.file("screens.txt") + " --script " +
                                folder.file("script.txt") + " >" + folder.file("out.txt") + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = readText(folder.file("out.txt"));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(output.find("missing assets"), std::string::npos) << output;
    EXPECT_EQ(lastScreen(readText(folder.file("screens.txt"))), c.screen);

    char name[64];
    std::snprintf(name, sizeof name, "/frame_%06d.png", kFrames);
    const testing_support::HostShot shot(shots + name);
    ASSERT_TRUE(shot.ok());
    if (const char* keep = std::getenv("GLH_SHELL_SHOTS")) {
        std::filesystem::create_directories(keep);
        std::filesystem::copy_file(shots + name, std::string(keep) + "/ServedClass_" + c.machine + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The title with the machine's name and the spin button on its enabled frame, by their probe
    // squares (a colour of the frame's own, clear of its lettering).
    const testing_support::PackManifest manifest(GLH_SERVED_PACK_DIR);
    ASSERT_TRUE(manifest.ok());
    const Json::Value skin = served_test::readJson(documents + "/" + c.machine + "/SkinDefinition.json");
    int probed = 0;
    for (const Json::Value& element : skin["DisplayElements"]) {
        const std::string type = element["type"].asString();
        if (type != "Title" && type != "Spin Button") {
            continue;
        }
        const std::string packer = element["packerId"].asString();
        const std::string frame = packer.substr(0, packer.rfind('.'));
        const testing_support::ManifestFrame art = manifest.frame(frame);
        ASSERT_TRUE(art.found) << frame;
        float x = 0, y = 0;
        testing_support::PackManifest::probeInDesign(art, element["x"].asFloat(), element["y"].asFloat(),
                                                     element["width"].asFloat(), element["height"].asFloat(),
                                                     x, y);
        const testing_support::Rgba pixel = shot.atDesign(x, y);
        EXPECT_TRUE(testing_support::rgbNear(pixel, static_cast<std::uint8_t>(art.r),
                                             static_cast<std::uint8_t>(art.g),
                                             static_cast<std::uint8_t>(art.b), 6))
            << frame << " shows " << testing_support::describe(pixel);
        ++probed;
    }
    EXPECT_EQ(probed, 2);
}

INSTANTIATE_TEST_SUITE_P(Each, ServedMachineClasses,
                         testing::Values(MachineClass{"CREATION", "ExpandingWildsMachine", ""},
                                         MachineClass{"COOLDOWN", "ExpandingWildsMachine", ""},
                                         MachineClass{"THEBATTLE", "ZivaDurudMachine", ""},
                                         // The progressive jackpot's information comes up instead
                                         // of the default-bet notice and waits for the player.
                                         MachineClass{"RUVIROZUV", "ZivaDurudMachine", "200 back\n"},
                                         MachineClass{"ICEAGE", "ZivaDurudMachine", ""},
                                         MachineClass{"HARMONY", "ZivaDurudMachine", ""},
                                         MachineClass{"TRANSFORMATION", "TransformationMachine", ""}),
                         [](const testing::TestParamInfo<MachineClass>& info) {
                             return std::string(info.param.machine);
                         });

}  // namespace
