// The machine folders the server hands out, unpacked from the built archives into the documents
// folder as the game unpacks them, opened by the game's base machine: each loads without a missing
// frame or texture, and at rest its own labelled art stands where its skin puts it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/textures/Image.h"
#include "tests/machines/GameMachineTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PackManifest.h"

namespace machines_test {
namespace {

using ServedMachines = ServedMachineTest;

TEST_F(ServedMachines, EachFiveReelFolderOpensWithItsOwnArtAtRest) {
    const testing_support::PackManifest manifest(GLH_SERVED_PACK_DIR);
    ASSERT_TRUE(manifest.ok());
    for (const char* name : {"CREATION", "COOLDOWN", "THEBATTLE", "RUVIROZUV", "ICEAGE", "HARMONY",
                             "glh_mac_FireBonus", "glh_mac_IceBonus"}) {
        SCOPED_TRACE(name);
        testing_support::LogCapture log;
        TestMachine* machine = load(name);
        frames(30);
        readBack();
        if (const char* keep = std::getenv("GLH_SHELL_SHOTS")) {
            fs::create_directories(keep);
            engine::Image::writePng((fs::path(keep) / (std::string("Served_") + name + ".png")).string(),
                                    testing_support::kShellWidth, testing_support::kShellHeight, gl_.pixels().data(),
                                    true);
        }
        for (const auto& line : log.lines()) {
            EXPECT_LT(line.priority, engine::LogPriority::Warn) << line.tag << ": " << line.text;
        }
        // The skin's pictures by the frame each shows at rest: stills, buttons (the spin button too)
        // on their enabled frame, the win-line display on its frame for no line.
        std::ifstream in(documents_.file(std::string(name) + "/SkinDefinition.json"));
        Json::Value skin;
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &skin, nullptr));
        for (const Json::Value& element : skin["DisplayElements"]) {
            const std::string type = element["type"].asString();
            std::string packer = element["packerId"].asString();
            std::string frame;
            if (type == "Title" || type.find(" Button") != std::string::npos) {
                frame = packer.substr(0, packer.rfind('.'));
            }
            if (type == "Win Line Display") frame = packer.substr(0, packer.rfind('/')) + "/00";
            if (frame.empty()) continue;
            const testing_support::ManifestFrame art = manifest.frame(frame);
            ASSERT_TRUE(art.found) << frame;
            // The probe square's centre in design points (y up), from the element's centre and size.
            float x = 0, y = 0;
            testing_support::PackManifest::probeInDesign(art, element["x"].asFloat(), element["y"].asFloat(),
                                                          element["width"].asFloat(), element["height"].asFloat(), x, y);
            const testing_support::Rgba pixel = designPixel(x, y);
            EXPECT_TRUE(testing_support::rgbNear(pixel, static_cast<std::uint8_t>(art.r), static_cast<std::uint8_t>(art.g),
                                                 static_cast<std::uint8_t>(art.b), 6))
                << frame << " shows " << testing_support::describe(pixel);
        }
        machine->ExitScreen();
        frames(2);
    }
}

}  // namespace
}  // namespace machines_test
