#include <gtest/gtest.h>

#include "game/shell/popups/MachineUnlockScreen.h"
#include "game/state/User.h"
#include "tests/shell/LobbyTileSupport.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using oxb::MachineInfo;
using testing_support::machineRow;
using testing_support::ScriptedAssetJobs;
using testing_support::TileScreen;

class LobbyTileHostRun : public testing_support::ShellHostTest {
protected:
    void TearDown() override {
        oxb::MachineAssetJobs::SetForTesting(nullptr);
        oxb::GameData::GetInstance()->setMachineConfig(nullptr);
        ShellHostTest::TearDown();
    }
    ScriptedAssetJobs jobs_;
};

// Three tiles as the host plays them: the first playing with its reels scrolling, the second
// downloading at 50 %, the third locked; then the unlock popup over them.
TEST_F(LobbyTileHostRun, TilesScrollInsideTheirBandThenTheUnlockPopupComesOver) {
    constexpr int kPopupAt = 40;
    TileScreen* screen = nullptr;
    int updates = 0;
    testing_support::ShellHostRun run("lobby-tiles");
    run.frames(90).screenshotEvery(10).start([&] {
        testing_support::installNewUser()->AddTokens(20);
        oxb::GameData::GetInstance()->setMachineConfig(testing_support::lobbyMachineConfig());
        desktop::DesktopDeviceUtils::setGameVersion("1.0");
        oxb::MachineAssetJobs::SetForTesting(&jobs_);
        jobs_.answers["CREATION"] = kestrane::kAssetJobReady;
        jobs_.progress = 50.0f;
        auto* playing = new MachineInfo(machineRow("CREATION"));
        auto* downloading = new MachineInfo(machineRow("UNLOCK_S1"));
        auto* locked = new MachineInfo(machineRow("COOLDOWN"));
        screen = new TileScreen({playing, downloading, locked});
        for (MachineInfo* tile : {playing, downloading, locked}) {
            tile->ResumeDownloadIfActive();
            tile->release();
        }
        screen->onUpdate = [screen, &updates] {
            if (++updates == 1) {
                for (std::size_t i = 0; i < 3; ++i) {
                    screen->tile(i)->setPlayReelAnim(i == 0);
                }
            } else if (updates == kPopupAt) {
                MachineInfo* tile = screen->tile(2);
                lumora::EngineUtils::GetInstance()->screenManager->AddScreen(
                    new oxb::MachineUnlockScreen(tile->getMachineDisplayName(), tile->getMachineName(),
                                                 tile->getMachineUnlockCost(), oxb::UnlockRequest));
            }
        };
        lumora::EngineUtils::GetInstance()->screenManager->AddScreen(screen);
    });
    ASSERT_EQ(run.run(), 0) << run.output();

    const testing_support::HostShot early = run.shot(10);
    const testing_support::HostShot later = run.shot(30);
    ASSERT_TRUE(early.ok());
    ASSERT_TRUE(later.ok());
    // The first tile's strip moved inside the band (125 to 162); the second and third stand still.
    auto bandDiffers = [&](float x) {
        for (float y = 127.0f; y < 160.0f; y += 2.0f) {
            const testing_support::Rgba a = early.atDesign(x, y);
            const testing_support::Rgba b = later.atDesign(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(bandDiffers(80.0f));
    EXPECT_FALSE(bandDiffers(235.0f));
    EXPECT_FALSE(bandDiffers(390.0f));
    // Below the band the tile's dark screen shows, never the strip.
    EXPECT_TRUE(testing_support::rgbNear(later.atDesign(80.0f, 121.0f), 10, 30, 10, 10));
    // The second tile's bar: its left half filled.
    EXPECT_TRUE(testing_support::rgbNear(later.atDesign(185.0f, 60.0f), 0, 220, 0, 10));
    EXPECT_FALSE(testing_support::rgbNear(later.atDesign(275.0f, 60.0f), 0, 220, 0, 10));
    // The third tile's price token.
    EXPECT_TRUE(testing_support::rgbNear(later.atDesign(355.0f, 80.0f), 255, 0, 255, 10));

    // The popup, grown, with its unlock button.
    const testing_support::HostShot popup = run.shot(90);
    ASSERT_TRUE(popup.ok());
    EXPECT_TRUE(testing_support::rgbNear(popup.atDesign(240.0f, 100.0f), 0, 200, 0, 10));
}

}  // namespace
