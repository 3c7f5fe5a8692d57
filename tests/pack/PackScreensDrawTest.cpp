// Every screen layout of the game's pack laid out from the app package by the framework's layout
// reader on a screen that draws each object with art, headless: no file is missing, and at each
// drawn object's probe square the screen shows that frame's colour. The screenshots are written to
// the build tree ("pack-screens/<screen>.png") for a look.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "engine/files/FileUtils.h"
#include "engine/textures/Image.h"
#include "tests/pack/GamePack.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LumoraDisplay.h"

namespace {

using lumora::LMRBasicObject;
using lumora::LMRSpriteFrameCache;
using testing_support::GamePack;

// Draws every custom object that has art as the framework draws a plain one, so that the whole
// layout shows; objects without art (labels, points) make nothing, as in the game.
class ArtScreen : public lumora::LMRGameScreen {
public:
    LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y, int w,
                                       int h) override {
        (void)type;
        (void)w;
        (void)h;
        const LMRSpriteFrameCache* sheets = LMRSpriteFrameCache::GetInstance();
        // An animation first: "machineGlow" is an animation on the lobby's tile and a still too.
        const bool animated = sheets->SpriteAnimationByName(name) != nullptr;
        if (!animated && !sheets->ContainsSpriteFramesWithName(name)) {
            return nullptr;
        }
        return CreateBasicObject(name, x, y, animated);
    }
};

// A drawn object's probe: its square's centre in window pixels (GL's, y up) and its colour.
struct Probe {
    std::string object;
    int x = 0, y = 0;
    int left = 0, bottom = 0, right = 0, top = 0;  // the object's box, design points
    testing_support::Rgba colour;
};

class PackScreens : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        engine::FileUtils::setAssetFolders({});
        engine::FileUtils::setPackagePath(GamePack::package());
        shots = std::string(GLH_TEST_TMPDIR_DEFAULT) + "/../pack-screens";
        std::filesystem::create_directories(shots);
    }
    void TearDown() override { engine::FileUtils::setPackagePath(""); }

    // HD art at resolution factor 1: a design point is two window pixels.
    testing_support::HeadlessGL gl{960, 640};
    testing_support::DisplayScope display{true};
    GamePack pack;
    std::string shots;
};

// The probes of the objects a layout draws, in drawing order, from the manifest.
std::vector<Probe> probesOf(const GamePack& pack, const Json::Value& layout) {
    std::vector<Probe> probes;
    const std::string sheet = layout["sheet"].asString();
    for (const Json::Value& object : layout["objects"]) {
        const std::string art = object["art"].asString();
        const std::string name = sheet + "/" + object["name"].asString();
        const testing_support::ManifestFrame frame =
            pack.manifest().frame(art == "frame" || art == "none" ? name : name + "/00");
        // An object without art of its own still draws a frame of its name that the sheet holds
        // for the screen (a selected friend's row).
        if (art == "none" && !frame.found) {
            continue;
        }
        EXPECT_TRUE(frame.found) << name;

        Probe probe;
        probe.object = object["name"].asString();
        const int w = object["w"].asInt();
        const int h = object["h"].asInt();
        probe.left = object["x"].asInt() - w / 2;
        probe.bottom = object["y"].asInt() - h / 2;
        probe.right = probe.left + w;
        probe.top = probe.bottom + h;
        // Sheet pixels are the window's: the square from the frame's top left corner.
        probe.x = probe.left * 2 + frame.probeX + frame.probeSize / 2;
        probe.y = probe.top * 2 - frame.probeY - frame.probeSize / 2;
        probe.colour = {static_cast<std::uint8_t>(frame.r), static_cast<std::uint8_t>(frame.g),
                        static_cast<std::uint8_t>(frame.b), 255};
        // A frame without a one-colour square (a shaded mark, a hairline) has a single pixel for a
        // probe, which blending and sampling change: it is checked at an opaque pixel amid
        // neighbours of its colour instead; one with none (a see-through glow or flame) covers
        // what lies under it but is no spot to check.
        if (frame.probeSize < 2) {
            int x = 0, y = 0;
            std::array<int, 3> steady{};
            if (pack.manifest().steadyPixel(frame, x, y, steady)) {
                probe.x = probe.left * 2 + x;
                probe.y = probe.top * 2 - 1 - y;
                probe.colour = {static_cast<std::uint8_t>(steady[0]), static_cast<std::uint8_t>(steady[1]),
                                static_cast<std::uint8_t>(steady[2]), 255};
            } else {
                probe.x = -1;
            }
        }
        probes.push_back(probe);
    }
    return probes;
}

// Whether an object drawn after the probe's covers it.
bool covered(const std::vector<Probe>& probes, std::size_t index) {
    const Probe& probe = probes[index];
    for (std::size_t later = index + 1; later < probes.size(); ++later) {
        const Probe& other = probes[later];
        if (probe.x >= other.left * 2 - 1 && probe.x <= other.right * 2 + 1 &&
            probe.y >= other.bottom * 2 - 1 && probe.y <= other.top * 2 + 1) {
            return true;
        }
    }
    return false;
}

bool near(const testing_support::Rgba& a, const testing_support::Rgba& b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

TEST_F(PackScreens, EveryLayoutLoadsFromThePackageAndShowsItsFrames) {
    const Json::Value& layouts = pack.manifest().root()["layouts"];
    int screens = 0;
    for (const std::string& screen : layouts.getMemberNames()) {
        const Json::Value& layout = layouts[screen];
        if (layout["form"].asString() != "screen") {
            continue;
        }
        SCOPED_TRACE(screen);
        ++screens;
        testing_support::LogCapture log;
        auto* laidOut = new ArtScreen();
        laidOut->LayoutScreen(screen, 1);
        gl.beginDirectDrawing(0, 0, 0, 1);
        laidOut->Draw();
        gl.readBack();
        engine::Image::writePng(shots + "/" + screen + ".png", gl.width(), gl.height(), gl.pixels().data(),
                                true);
        for (const auto& line : log.lines()) {
            const bool unlaid = line.text.find("could not be found") != std::string::npos;
            EXPECT_TRUE(line.priority < engine::LogPriority::Warn || unlaid) << line.text;
        }
        const std::vector<Probe> probes = probesOf(pack, layout);
        for (std::size_t i = 0; i < probes.size(); ++i) {
            // Objects under later ones, and the further pages of a paged layout, are not in view.
            if (covered(probes, i) || probes[i].x < 0 || probes[i].x >= gl.width() || probes[i].y < 0 ||
                probes[i].y >= gl.height()) {
                continue;
            }
            const Probe& probe = probes[i];
            EXPECT_TRUE(near(gl.pixel(probe.x, probe.y), probe.colour))
                << screen << " object " << probe.object << " at " << probe.x << "," << probe.y << ": "
                << testing_support::describe(gl.pixel(probe.x, probe.y));
        }
        laidOut->release();
        LMRSpriteFrameCache::GetInstance()->PurgeCachedData();
    }
    EXPECT_GT(screens, 10);
}

}  // namespace
