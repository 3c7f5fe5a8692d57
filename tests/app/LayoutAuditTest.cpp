// The host's layout audit: the boxes drawing reports, the flags it raises on a frame's labels and
// pictures, and what it reads from the pack's manifests.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Display/LMRDrawProbe.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Text/LMRTTFLabel.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "app/host/LayoutAudit.h"
#include "engine/files/FileUtils.h"
#include "engine/render/GLState.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"
#include "tests/support/TempDocuments.h"

namespace {

using host::LayoutAudit;
using Kind = LayoutAudit::FlagKind;

constexpr engine::Size kSurface{960, 640};
// Frames a drawn test screen is audited for: more than a layout takes to stand.
constexpr std::uint64_t kFrames = 12;

LayoutAudit::Item picture(const char* name, float x, float y, float w, float h, bool lettered = false) {
    LayoutAudit::Item item;
    item.text = name;
    item.box = {{x, y}, {w, h}};
    item.lettered = lettered;
    return item;
}

LayoutAudit::Item label(const char* text, float x, float y, float w, float h) {
    LayoutAudit::Item item = picture(text, x, y, w, h);
    item.label = true;
    return item;
}

LayoutAudit::Item moving(LayoutAudit::Item item) {
    item.settled = false;
    return item;
}

// Drawn by the popup over the screen below.
LayoutAudit::Item above(LayoutAudit::Item item) {
    item.layer = 1;
    return item;
}

struct Expected {
    Kind kind;
    std::size_t label;
    std::size_t other;
};

std::vector<Expected> flagsOf(const LayoutAudit& audit, const std::vector<LayoutAudit::Item>& items) {
    std::vector<Expected> out;
    for (const LayoutAudit::Flag& flag : audit.check(items, kSurface)) {
        out.push_back({flag.kind, flag.label, flag.other});
    }
    return out;
}

bool operator==(const Expected& a, const Expected& b) {
    return a.kind == b.kind && a.label == b.label && a.other == b.other;
}

std::ostream& operator<<(std::ostream& out, const Expected& flag) {
    return out << LayoutAudit::kindName(flag.kind) << " " << flag.label << "/" << flag.other;
}

TEST(LayoutAudit, FlagsWhatAPlayerWouldSeeWrong) {
    LayoutAudit audit;
    audit.addPlaceholder("Text1");
    struct Case {
        const char* what;
        std::vector<LayoutAudit::Item> items;
        std::vector<Expected> flags;
    } cases[] = {
        {"a label inside its frame, clear of the other",
         {picture("Panel", 100, 100, 400, 200), label("Coins", 120, 120, 100, 30),
          label("Gems", 120, 200, 100, 30)},
         {}},
        {"two labels overlapping",
         {picture("Panel", 100, 100, 400, 200), label("Coins", 120, 120, 100, 30),
          label("1,000", 180, 130, 100, 30)},
         {{Kind::Overlap, 1, 2}}},
        {"labels touching by a pixel", {label("A", 0, 0, 100, 30), label("B", 99, 0, 100, 30)}, {}},
        {"a label spilling past its frame",
         {picture("Panel", 100, 100, 400, 200), label("Send & Request Gifts", 300, 150, 260, 30)},
         {{Kind::OutsideFrame, 1, 0}}},
        // The button on the panel holds the label's middle: it is the frame, not the panel.
        {"the nearest picture below is the frame",
         {picture("Panel", 100, 100, 400, 200), picture("Button", 150, 150, 80, 40),
          label("Collect", 140, 155, 100, 30)},
         {{Kind::OutsideFrame, 2, 1}}},
        // A picture drawn over the label is no frame of it.
        {"a picture above is no frame",
         {label("Coins", 120, 120, 100, 30), picture("Glow", 150, 125, 20, 20)},
         {}},
        {"a label off the surface", {label("Header", 300, -20, 200, 40)}, {{Kind::OutsideSurface, 0, 0}}},
        {"a label on its frame's painted lettering",
         {picture("Logo", 100, 100, 400, 200, true), label("Daily Bonus", 150, 120, 200, 40)},
         {{Kind::OverLettering, 1, 0}}},
        // The opaque panel hides the lettered tile under it.
        {"lettering under the frame is hidden",
         {picture("Tile", 100, 100, 200, 200, true), picture("Panel", 50, 50, 500, 400),
          label("Offer", 120, 120, 100, 30)},
         {}},
        // The body text runs on under the popup's captioned button; another screen's captioned
        // button over the lobby's label is that screen's.
        {"a captioned button of the same frame drawn over the label",
         {picture("Panel", 100, 100, 400, 200), label("Keep the reels turning!", 150, 180, 200, 100),
          picture("BuyNow", 200, 260, 120, 40, true)},
         {{Kind::OverLettering, 1, 2}}},
        {"lettered art of another frame drawn over the label",
         {picture("Tile", 100, 100, 100, 100), label("PLAY", 110, 150, 60, 20),
          picture("Collect", 80, 140, 200, 40, true)},
         {}},
        // The lobby's texts lie dimmed under the popup: each screen is judged on its own.
        {"a popup over the screen below",
         {picture("BG", 0, 0, 960, 640), picture("Sign", 400, 440, 200, 60, true),
          label("PLAY", 440, 462, 83, 22), above(picture("Panel", 200, 100, 560, 440)),
          above(label("15,000", 380, 450, 70, 20)), above(picture("Request", 470, 440, 200, 60, true))},
         {{Kind::OverLettering, 2, 1}}},
        {"a placeholder text", {label("Text1", 10, 10, 50, 20)}, {{Kind::Placeholder, 0, 0}}},
        // The HUD's amounts are drawn again over a popup's dim: still one label.
        {"a label drawn twice", {label("35,000", 260, 27, 81, 22), label("35,000", 260, 27, 81, 22)}, {}},
        {"a label wholly off the surface", {label("PLAY", -180, 462, 83, 22)}, {}},
        {"a label moving",
         {picture("Panel", 100, 100, 400, 200), moving(label("Coins", 380, 120, 100, 30))},
         {}},
        // A coin flying under the label is no frame; the panel under it is.
        {"a picture moving",
         {picture("Panel", 100, 100, 400, 200), moving(picture("Coin", 150, 120, 30, 30)),
          label("LEVEL 2", 140, 120, 100, 30)},
         {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flagsOf(audit, c.items), c.flags) << c.what;
    }
}

// Writes a manifest of the two forms the generator has used for lettered frames.
void writeManifest(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "machines");
    std::ofstream(folder / "pack-manifest.json") << R"({
      "sheets": {"Lobby": {"frames": [
        {"name": "Lobby/Sign", "titled": true}, {"name": "Lobby/Plain", "titled": false}]}},
      "pictures": {"pictures/Banner.png": {"text": "WELCOME"}, "pictures/Blank.png": {"text": ""}},
      "layouts": {"Lobby": {"objects": [{"name": "CoinsLabel"}, {"name": "Sign"}, {"name": "12"}]}}})";
    std::ofstream(folder / "machines" / "pack-manifest.json") << R"({
      "sheets": {"Reels": {"frames": [{"name": "Reels/Logo", "text": "SPIN"}]}}})";
}

TEST(LayoutAudit, ReadsLetteringAndObjectNamesFromTheManifests) {
    testing_support::TempDocuments folder;
    writeManifest(folder.path());
    LayoutAudit audit;
    std::string error;
    ASSERT_TRUE(audit.open((std::filesystem::path(folder.path()) / "audit.jsonl").string(), error)) << error;
    audit.readManifests({folder.path(), (std::filesystem::path(folder.path()) / "missing").string()});
    struct Case {
        const char* frame;
        bool lettered;
    } frames[] = {{"Lobby/Sign", true},    {"Lobby/Sign.png", true}, {"Lobby/Plain", false},
                  {"Banner-hd.png", true}, {"Blank-hd.png", false},  {"Reels/Logo", true}};
    for (const Case& c : frames) {
        EXPECT_EQ(audit.isLettered(c.frame), c.lettered) << c.frame;
    }
    // An object's name that reads as an identifier is a placeholder; a plain word or number, as a
    // label may rightly show, is not.
    const struct {
        const char* text;
        bool placeholder;
    } texts[] = {{"CoinsLabel", true}, {"WelcomeText", true}, {"tab2_RowLabel1", true},
                 {"Sign", false},      {"12", false},         {"Coins", false}};
    for (const auto& c : texts) {
        EXPECT_EQ(flagsOf(audit, {label(c.text, 10, 10, 50, 20)}).size(), c.placeholder ? 1u : 0u) << c.text;
    }
}

// What the display objects report while the audit is installed, drawn through GL.
class DrawnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        engine::FileUtils::setAssetFolders({std::string(GLH_FIXTURES_DIR) + "/display", GLH_TEST_FONTS_DIR});
    }
    void TearDown() override {
        for (lumora::LMRBasicObject* object : objects_) {
            object->release();
        }
        if (texture_) {
            texture_->Unload();
            texture_->release();
        }
    }
    // A plain picture of that centre and size in design points.
    lumora::LMRBasicObject* panel(float x, float y, float w, float h) {
        if (!texture_) {
            texture_ = (new lumora::LMRTexture2D())->LoadTexture("fade", "png");
        }
        auto* object = new lumora::LMRBasicObject();
        object->InitializeSimple(0, 0, 1, 1, texture_);
        object->SetScaleX(w);
        object->SetScaleY(h);
        object->SetCenter(x, y);
        objects_.push_back(object);
        return object;
    }
    lumora::LMRTTFLabel* caption(const char* text, float x, float y) {
        auto* label = new lumora::LMRTTFLabel("TestSans", 14, 1);
        label->setText(text);
        label->SetCenter(engine::Point{x, y});
        objects_.push_back(label);
        return label;
    }
    // The flags of the JSON line written for one frame of the objects drawn in order.
    Json::Value auditedFrame() {
        LayoutAudit audit;
        std::string error;
        const std::string file = (std::filesystem::path(folder_.path()) / "audit.jsonl").string();
        EXPECT_TRUE(audit.open(file, error)) << error;
        // The first frames show the layout arriving; the last ones, once it has stood, are judged.
        for (std::uint64_t frame = 1; frame <= kFrames; ++frame) {
            gl_.beginDirectDrawing();
            audit.beginFrame(frame);
            EXPECT_EQ(lumora::LMRDrawProbe::Installed(), &audit);
            for (lumora::LMRBasicObject* object : objects_) {
                object->Draw();
            }
            audit.endFrame("TestScreen", kSurface);
            EXPECT_EQ(lumora::LMRDrawProbe::Installed(), nullptr);
        }
        EXPECT_GE(audit.flaggedFrames(), 1u);
        EXPECT_LE(audit.flaggedFrames(), kFrames - 8) << "a layout is judged once it has stood";
        report_ = audit.report();
        audit.close();
        std::ifstream in(file);
        std::string text;
        for (std::string next; std::getline(in, next);) {
            text = next;
        }
        Json::Value line;
        Json::CharReaderBuilder reader;
        std::string errors;
        std::istringstream second(text);
        EXPECT_TRUE(Json::parseFromStream(reader, second, &line, &errors)) << errors;
        return line;
    }

    testing_support::HeadlessGL gl_{960, 640};
    testing_support::DisplayScope display_{true};
    testing_support::TempDocuments folder_;
    lumora::LMRTexture2D* texture_ = nullptr;
    std::vector<lumora::LMRBasicObject*> objects_;
    std::string report_;
};

TEST_F(DrawnScreen, TwoOverlappingLabelsAndOneOutsideItsFrameAreFlagged) {
    panel(240, 160, 200, 100);
    caption("Coins", 200, 180);
    caption("1,000", 210, 178);
    caption("A caption far too long for its panel", 240, 130);
    caption("Clear", 280, 190);
    const Json::Value line = auditedFrame();
    EXPECT_EQ(line["frame"].asUInt64(), kFrames);
    EXPECT_EQ(line["screen"].asString(), "TestScreen");
    ASSERT_EQ(line["pictures"].size(), 1u);
    // Design points are two pixels each; the surface's origin is its top left.
    const Json::Value& box = line["pictures"][0]["box"];
    ASSERT_EQ(box.size(), 4u);
    const float expected[4] = {280, 220, 400, 200};
    for (Json::ArrayIndex i = 0; i < 4; ++i) {
        EXPECT_NEAR(box[i].asFloat(), expected[i], 1.0f) << i;
    }
    ASSERT_EQ(line["labels"].size(), 4u);
    std::vector<std::string> flags;
    for (const Json::Value& flag : line["flags"]) {
        flags.push_back(flag["kind"].asString() + " " + flag["label"].asString() + " / " +
                        flag["other"].asString());
    }
    EXPECT_EQ(flags,
              (std::vector<std::string>{"overlap Coins / 1,000",
                                        "outside-frame A caption far too long for its panel / fade-hd.png"}));
    EXPECT_NE(report_.find(": overlap \"Coins\""), std::string::npos) << report_;
}

TEST_F(DrawnScreen, WhatTheScissorHidesIsNotReported) {
    panel(240, 160, 200, 100);
    caption("Coins", 240, 160);
    caption("Hidden", 242, 162);
    // The second caption lies on the first: drawn in the open they overlap; cut away by a scissor
    // box below them (a list's window, a reel's), it is not seen.
    for (const bool clipped : {false, true}) {
        LayoutAudit audit;
        std::string error;
        ASSERT_TRUE(audit.open((std::filesystem::path(folder_.path()) / "audit.jsonl").string(), error))
            << error;
        for (std::uint64_t frame = 1; frame <= kFrames; ++frame) {
            gl_.beginDirectDrawing();
            audit.beginFrame(frame);
            objects_[0]->Draw();
            objects_[1]->Draw();
            if (clipped) {
                engine::GLState::enableScissor(0, 0, 960, 200);
            }
            objects_[2]->Draw();
            engine::GLState::disableScissor();
            audit.endFrame("TestScreen", kSurface);
        }
        EXPECT_EQ(audit.flaggedFrames() > 0, !clipped) << clipped;
    }
}

// A sheet's frame is reported by the name the manifest gives it ("tiles/green"), not its last part
// alone, so what the manifest says of it (painted lettering) is seen under a label.
TEST_F(DrawnScreen, ASheetFrameIsKnownByItsFullName) {
    lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile("tiles", false);
    auto* sign = new lumora::LMRBasicObject();
    sign->LoadFrameWithName("tiles/green");
    ASSERT_NE(sign->GetTextureName(), nullptr);
    sign->SetTexture(lumora::LMRTextureCache::LoadTexture(sign->GetTextureName(), false, "png"));
    sign->SetScalingFactor(100);
    sign->SetCenter(240, 160);
    objects_.push_back(sign);
    caption("Daily Bonus", 240, 160);
    LayoutAudit audit;
    std::string error;
    ASSERT_TRUE(audit.open((std::filesystem::path(folder_.path()) / "audit.jsonl").string(), error)) << error;
    audit.addLettered("tiles/green");
    for (std::uint64_t frame = 1; frame <= kFrames; ++frame) {
        gl_.beginDirectDrawing();
        audit.beginFrame(frame);
        for (lumora::LMRBasicObject* object : objects_) {
            object->Draw();
        }
        audit.endFrame("TestScreen", kSurface);
    }
    EXPECT_NE(audit.report().find("over-lettering \"Daily Bonus\""), std::string::npos) << audit.report();
    EXPECT_NE(audit.report().find("/ \"tiles/green\""), std::string::npos) << audit.report();
}

}  // namespace
