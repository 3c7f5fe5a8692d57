// The machine folders the server hands out, unpacked from the built archives into the documents
// folder as the game unpacks them, opened by the game's base machine: each loads without a missing
// frame or texture, at rest its own labelled art stands where its skin puts it, and its win texts
// keep to their lines.
#include <gtest/gtest.h>

#include <filesystem>

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/text/BitmapFontLabel.h"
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
                                    testing_support::kShellWidth, testing_support::kShellHeight,
                                    gl_.pixels().data(), true);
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
            if (type == "Win Line Display")
                frame = packer.substr(0, packer.rfind('/')) + "/00";
            if (frame.empty())
                continue;
            const testing_support::ManifestFrame art = manifest.frame(frame);
            ASSERT_TRUE(art.found) << frame;
            // The probe square's centre in design points (y up), from the element's centre and size.
            float x = 0, y = 0;
            testing_support::PackManifest::probeInDesign(art, element["x"].asFloat(), element["y"].asFloat(),
                                                         element["width"].asFloat(),
                                                         element["height"].asFloat(), x, y);
            const testing_support::Rgba pixel = designPixel(x, y);
            EXPECT_TRUE(testing_support::rgbNear(pixel, static_cast<std::uint8_t>(art.r),
                                                 static_cast<std::uint8_t>(art.g),
                                                 static_cast<std::uint8_t>(art.b), 6))
                << frame << " shows " << testing_support::describe(pixel);
        }
        machine->ExitScreen();
        frames(2);
    }
}

// The texts under the reels, as each folder's skin places them: a counted win of eight digits and
// a line's pay of seven stay on one line each, so no two of them run into each other.
TEST_F(ServedMachines, EachFolderKeepsItsWinTextsOnOneLineApart) {
    const auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
               a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
    };
    for (const char* name : {"CREATION", "COOLDOWN", "THEBATTLE", "RUVIROZUV", "ICEAGE", "HARMONY",
                             "glh_mac_FireBonus", "glh_mac_IceBonus"}) {
        SCOPED_TRACE(name);
        TestMachine* machine = load(name);
        frames(2);
        machine->data()->SetWinningAmount(12345678);
        machine->UpdateWinAmount();
        machine->DisplayWinnings();
        frames(70);
        ASSERT_NE(machine->winLabel, nullptr);
        ASSERT_NE(machine->winLabel->getEngineLabel(), nullptr);
        ASSERT_EQ(machine->winLabel->getEngineLabel()->string(), "Spin Pays 12,345,678");
        ASSERT_NE(machine->lineWinLabel, nullptr);
        ASSERT_NE(machine->lastWinLabel, nullptr);
        machine->lineWinLabel->SetText("Line Win 1,234,567");
        const engine::Rect win = machine->winLabel->GetLabelRect();
        const engine::Rect line = machine->lineWinLabel->GetLabelRect();
        const engine::Rect last = machine->lastWinLabel->GetLabelRect();
        // One line of the small font is well under 20 points high.
        EXPECT_LT(win.size.height, 20.0f);
        EXPECT_LT(line.size.height, 20.0f);
        // The line boxes may share their leading, never a line: the win's starts above the middle of
        // the line pay's.
        EXPECT_GT(win.origin.y, line.origin.y + line.size.height / 2) << win.origin.y << " " << line.origin.y;
        EXPECT_FALSE(overlap(win, last)) << win.origin.x << " " << last.origin.x + last.size.width;
        EXPECT_LE(win.origin.x + win.size.width, 480.0f);
        machine->ExitScreen();
        frames(2);
    }
}

}  // namespace
}  // namespace machines_test
