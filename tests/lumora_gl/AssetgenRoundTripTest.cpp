// assetgen's sheets and layouts read back through the framework: the sprite-frame and texture
// caches take the generated sheets, and a screen laid out from a generated layout makes the
// objects its source lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Geometry/LMRRectangle.h"
#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Sprites/LMRSpriteAnimation.h"
#include "LMREngine/Sprites/LMRSpriteFrame.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "engine/files/FileUtils.h"
#include "tests/support/AssetgenRun.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"
#include "tests/support/PackManifest.h"
#include "tests/support/TempDocuments.h"

namespace {

namespace fs = std::filesystem;
using lumora::LMRBasicObject;
using lumora::LMRSpriteFrameCache;

// Plays the part of a game's own screen class. LayoutScreen calls the override for the entries it
// does not build itself, so the recorded calls show which entries were handed over and with what
// geometry.
class CustomScreen : public lumora::LMRGameScreen {
public:
    LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y, int w,
                                       int h) override {
        // One string per call with name, type, position and size, such as "Lobby_00/Play button
        // 240,100 100x40", so a whole layout can be compared as a list.
        calls.push_back(name->text() + " " + type->text() + " " + std::to_string(x) + "," +
                        std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h));
        auto* object = new LMRBasicObject();
        object->SetName(name->text());
        // The screen takes the object over here, which is why the test keeps no reference to
        // release.
        addDisplayChild(object);
        return object;
    }
    std::vector<std::string> calls;
};

class AssetgenRoundTrip : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test runs without a working GL
        // surface.
        ASSERT_TRUE(gl.ok()) << gl.error();
        out = testing_support::makeUniqueTempFolder("assetgen-roundtrip");
        // An empty string means the pack was made; any other text shows up in the failed
        // comparison.
        ASSERT_EQ(testing_support::makeAssetgenFixturePack(out), "");
        // File lookups now go to the fresh pack. This has to happen before a test asks for a sheet
        // or layout by its bare name.
        engine::FileUtils::setAssetFolders({out});
    }
    // GoogleTest calls this even when SetUp stopped at an assertion, so a half-made pack is
    // removed too.
    void TearDown() override { fs::remove_all(out); }

    // Members are destroyed in reverse order, so the display scope ends while the GL surface still
    // exists.
    testing_support::HeadlessGL gl{16, 16};
    testing_support::DisplayScope display;
    std::string out;
};

// The framework's frame names of an animation, in order.
std::vector<std::string> frameNames(const lumora::LMRSpriteAnimation* animation) {
    std::vector<std::string> names;
    for (int i = 0; i < animation->count(); ++i) {
        names.push_back(animation->FrameAtIndex(i)->GetName()->text());
    }
    return names;
}

TEST_F(AssetgenRoundTrip, SheetsLoadWithTheirFramesAnimationsAndHalvedNumbers) {
    const testing_support::PackManifest manifest(out);
    LMRSpriteFrameCache* cache = LMRSpriteFrameCache::GetInstance();
    cache->LoadSpriteFramesFromFile("Gallery", false);
    lumora::LMRTexture2D* texture = lumora::LMRTextureCache::LoadTexture("Gallery");
    ASSERT_NE(texture->texture, nullptr);
    // The texture reports the HD file it came from, while loading and unloading go by the bare
    // name "Gallery".
    EXPECT_EQ(texture->GetName(), "Gallery-hd.png");

    const lumora::LMRSpriteAnimation* stills = cache->SpriteAnimationByName("Gallery");
    ASSERT_NE(stills, nullptr);
    // Still frames are gathered in one animation that carries the sheet's name. The numbered
    // sequences below become animations of their own, with the number left as the frame name.
    EXPECT_EQ(frameNames(stills),
              (std::vector<std::string>{"Panel", "Plaque", "Dot", "Bezel", "Cherry", "Bell", "Bar", "Seven",
                                        "Wild", "Scatter", "Bonus", "Crown"}));
    for (const char* name : {"Gallery/Coin", "Gallery/Spark", "Gallery/Spin"}) {
        const lumora::LMRSpriteAnimation* animation = cache->SpriteAnimationByName(name);
        ASSERT_NE(animation, nullptr) << name;
        ASSERT_NE(animation->getTextureName(), nullptr);
        EXPECT_EQ(animation->getTextureName()->text(), "Gallery") << name;  // the texture cache's key
        EXPECT_EQ(frameNames(animation)[0], "00");
        // Frame names are two digits counted from zero, so Spin with 3 frames ends at "02". The
        // fixed "0" in front holds for at most ten frames.
        EXPECT_EQ(frameNames(animation).back(), "0" + std::to_string(animation->count() - 1));
        EXPECT_EQ(animation->count(), manifest.root()["sheets"]["Gallery"]["animations"][name].asInt());
    }
    EXPECT_EQ(cache->SpriteAnimationByName("Gallery/Spin")->count(), 3);
    EXPECT_EQ(stills->getTextureName()->text(), "Gallery");

    // Numbers in design points: the HD pixels of the manifest halved.
    const auto cherry = manifest.frame("Gallery/Cherry");
    // Frames are found by name first, then by index: "Cherry" is the fifth still in the list
    // above, index 4.
    const lumora::LMRSpriteFrame* frame = stills->FrameAtIndex(stills->FrameIndexWithName("Cherry"));
    EXPECT_FLOAT_EQ(frame->GetRect()->x, cherry.x / 2.0f);
    EXPECT_FLOAT_EQ(frame->GetRect()->y, cherry.y / 2.0f);
    // 50 design points stand for 100 pixels in the HD sheet.
    EXPECT_FLOAT_EQ(frame->GetRect()->width, 50.0f);
    EXPECT_FLOAT_EQ(frame->GetRect()->height, 50.0f);
    EXPECT_FLOAT_EQ(cache->SpriteAnimationByName("Gallery/Coin")->getSourceWidth(), 24.0f);
    // Unloads the texture while the fixture's GL surface is still there, since the members are
    // destroyed after the test body.
    lumora::LMRTextureCache::UnloadTexture("Gallery");
}

TEST_F(AssetgenRoundTrip, LayoutsMakeTheirObjectsAndHandTheRestToTheScreen) {
    auto* screen = new CustomScreen();
    screen->LayoutScreen("Lobby", 1);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < screen->GetLayoutObjectCount(); ++i) {
        names.push_back(screen->GetLayoutObjectAt(i)->GetName());
    }
    // The list holds both kinds of object: the three that CustomScreen made keep their "Lobby_00/"
    // names, the ones the framework built have bare names. "Background" appears twice, so a name
    // need not be unique within a layout.
    EXPECT_EQ(names, (std::vector<std::string>{"Background", "Coin", "Lobby_00/Play", "Lobby_00/Balance",
                                               "Lobby_00/Panel", "Background"}));
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"Lobby_00/Play button 240,100 100x40",
                                                       "Lobby_00/Balance text 400,300 120x20",
                                                       "Lobby_00/Panel rect 240,200 200x80"}));
    // The objects belong to the screen, so these pointers are used before its release below.
    LMRBasicObject* background = screen->GetLayoutObjectByName("Background");
    EXPECT_FALSE(background->IsAnimated());
    EXPECT_NE(background->GetTexture(), nullptr);
    EXPECT_FLOAT_EQ(background->GetCenterX(), 240.0f);
    EXPECT_FLOAT_EQ(background->GetCenterY(), 160.0f);
    LMRBasicObject* coin = screen->GetLayoutObjectByName("Coin");
    EXPECT_TRUE(coin->IsAnimated());
    EXPECT_EQ(coin->GetMaxFrames(), 4);
    // The art the screen's own objects and code look up is in the sheet.
    LMRSpriteFrameCache* cache = LMRSpriteFrameCache::GetInstance();
    EXPECT_EQ(cache->SpriteAnimationByName("Lobby_00/Play")->count(), 3);
    EXPECT_EQ(cache->SpriteAnimationByName("Lobby_00/Sparkle")->count(), 3);
    // LockIcon, like Sparkle above, is missing from the layout's objects: the sheet carries more
    // art than the layout places.
    for (const char* name : {"Lobby_00/Panel", "Lobby_00/LockIcon", "Lobby_00/Background"}) {
        EXPECT_TRUE(cache->ContainsSpriteFramesWithName(engine::String::create(name))) << name;
    }
    screen->release();

    // A screen in a folder: its sheet is found by the path, its frames by the screen's name.
    auto* gift = new CustomScreen();
    gift->LayoutScreen("ui/Gift", 1);
    // Fatal, because the next line follows the pointer looked up for "Box".
    ASSERT_EQ(gift->GetLayoutObjectCount(), 1u);
    EXPECT_NE(gift->GetLayoutObjectByName("Box")->GetTexture(), nullptr);
    EXPECT_TRUE(gift->calls.empty());
    gift->release();
}

TEST_F(AssetgenRoundTrip, TheHudFormHoldsTheEntriesOfItsSource) {
    std::ifstream in(out + "/HUD_layout_iPhone4.json");
    Json::Value layout;
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &layout, nullptr));
    std::vector<std::string> entries;
    for (const Json::Value& entry : layout["objects"]) {
        // JsonCpp returns member names sorted, so this checks for exactly these four keys whatever
        // their order in the file.
        EXPECT_EQ(entry.getMemberNames(), (std::vector<std::string>{"name", "w", "x", "y"}));
        entries.push_back(entry["name"].asString() + " " + std::to_string(entry["x"].asInt()) + "," +
                          std::to_string(entry["y"].asInt()) + " " + std::to_string(entry["w"].asInt()));
    }
    // The entries keep the array's order, written as name, x,y and width. A missing "objects"
    // array would give an empty list and fail here.
    EXPECT_EQ(entries, (std::vector<std::string>{"BG 240,300 240", "Home 20,300 30", "CoinAnim 100,300 20",
                                                 "AmountLabel 150,300 80"}));
    EXPECT_FALSE(layout.isMember("screenName"));

    LMRSpriteFrameCache* cache = LMRSpriteFrameCache::GetInstance();
    cache->LoadSpriteFramesFromFile("HUD", false);
    EXPECT_TRUE(cache->ContainsSpriteFramesWithName(engine::String::create("HUD/BG")));
    EXPECT_EQ(cache->SpriteAnimationByName("HUD/Home")->count(), 3);
    EXPECT_EQ(cache->SpriteAnimationByName("HUD/CoinAnim")->count(), 6);
    // AmountLabel has a place in the layout but no animation in the sheet, and the lookup answers
    // null for it.
    EXPECT_EQ(cache->SpriteAnimationByName("HUD/AmountLabel"), nullptr);
}

}  // namespace
