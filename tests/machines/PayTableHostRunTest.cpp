// The host's --machine CREATION on the machine fixture, played headless from a script: the machine
// loading screen during the transition, then in the machine the pay-table button, two Next taps and
// a drag back, each page read back at one of its symbols.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "game/machines/GameMachineFactory.h"
#include "game/machines/GenericGlimmerhallMachine.h"
#include "game/state/GameUtils.h"
#include "tests/machines/GameMachineTestSupport.h"
#include "tests/support/ShellTestSupport.h"

namespace machines_test {
namespace {

using testing_support::HostShot;

class PayTableHostRunTest : public testing_support::ShellHostTest {};

// Window pixels of a design point on the 960 x 640 host: two pixels a point, y from the top.
std::string at(int x, int y) {
    return std::to_string(2 * x) + " " + std::to_string(640 - 2 * y);
}

TEST_F(PayTableHostRunTest, TheMachineOpensBehindItsLoadingScreenAndItsPayTablePages) {
    lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
    testing_support::ShellHostRun run("PayTableHostRun");
    const fs::path documents = run.documents().path();
    fs::copy(fixtureDir() / "Game", documents / "CREATION", fs::copy_options::recursive);
    for (const char* shared : {"SymbolsAndAnimations", "WildAnimation"}) {
        fs::copy(fixtureDir() / shared, documents / shared, fs::copy_options::recursive);
    }
    run.arguments({"--machine", "CREATION", "--coins", "50000", "--sheets",
                   (fs::path(GLH_FIXTURES_DIR) / "gamedata" / "content.json").string()})
        .machineFactory([](const std::string& name, int type, std::int64_t coins, const std::string& sheets) {
            auto* icons = engine::Dictionary::create();
            icons->setObject(engine::String::create(std::string(GLH_FIXTURES_DIR) + "/shell/icon_COOLDOWN"),
                             "CREATION");
            oxb::GameUtils::GetInstance()->setMachineIconList(icons);
            return oxb::GameMachineFactory::CreateForHost(name, type, coins, sheets);
        });
    // The default-bet notice covers the machine until about frame 440. The pay-table button at
    // (20, 35), Next at (420, 40) on each page; the pages slide in about 55 frames.
    const std::string script = "500 down 0 " + at(20, 35) + "\n501 up 0 " + at(20, 35) + "\n" +
                               "550 down 0 " + at(420, 40) + "\n551 up 0 " + at(420, 40) + "\n" +
                               "620 down 0 " + at(420, 40) + "\n621 up 0 " + at(420, 40) + "\n" +
                               "690 down 0 " + at(100, 160) + "\n692 move 0 " + at(200, 160) + "\n" +
                               "694 move 0 " + at(300, 160) + "\n696 up 0 " + at(300, 160) + "\n";
    run.frames(760).screenshotEvery(5).script(script);
    ASSERT_EQ(run.run(), 0) << run.output();

    // While the transition covers the window: title over the icon, the reels inside their window
    // (x 190 to 280, y 120 to 157) and neither above nor below it.
    const HostShot loading = run.shot(20);
    ASSERT_TRUE(loading.ok());
    EXPECT_TRUE(rgbNear(loading.atDesign(240, 208), 100, 200, 255)) << describe(loading.atDesign(240, 208));
    EXPECT_TRUE(rgbNear(loading.atDesign(240, 232), 250, 120, 200)) << describe(loading.atDesign(240, 232));
    EXPECT_TRUE(rgbNear(loading.atDesign(20, 300), 20, 40, 80)) << describe(loading.atDesign(20, 300));
    bool stripe = false;
    for (const auto& colour :
         {std::array<std::uint8_t, 3>{230, 40, 40}, {40, 230, 40}, {40, 40, 230}, {230, 230, 40}}) {
        stripe = stripe || rgbNear(loading.atDesign(222, 140), colour[0], colour[1], colour[2]);
    }
    EXPECT_TRUE(stripe) << describe(loading.atDesign(222, 140));
    EXPECT_TRUE(rgbNear(loading.atDesign(222, 116), 10, 30, 10)) << describe(loading.atDesign(222, 116));
    EXPECT_TRUE(rgbNear(loading.atDesign(222, 161), 20, 40, 80)) << describe(loading.atDesign(222, 161));

    // The Paytable fixture's symbol on each page at (120, 180): 1 (green) on page 0, the scatter
    // 0 (red) on page 1, 3 (yellow) on page 2, and the scatter again after the drag back.
    struct Page {
        int frame;
        std::uint8_t r, g, b;
    };
    const Page pages[] = {{545, 0, 200, 0}, {615, 200, 0, 0}, {685, 200, 200, 0}, {760, 200, 0, 0}};
    for (const Page& page : pages) {
        SCOPED_TRACE(page.frame);
        const HostShot shot = run.shot(page.frame);
        ASSERT_TRUE(shot.ok());
        EXPECT_TRUE(rgbNear(shot.atDesign(120, 180), page.r, page.g, page.b, 4))
            << describe(shot.atDesign(120, 180));
    }
}

}  // namespace
}  // namespace machines_test
