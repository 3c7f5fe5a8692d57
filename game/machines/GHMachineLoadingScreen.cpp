/*
 * Builds and draws the picture shown while a slot machine loads. The constructor loads the sprite
 * sheets and makes the fixed pictures and labels, with the first look's title as a placeholder.
 * SetMachineText then reads the current machine type and swaps in the matching title, miniature
 * reels and icon, all found through the type's name. The two animating callbacks just call
 * DrawScreen, which paints from back to front. Each texture load is noted in loadedTextures_, so
 * the destructor can give back exactly as many as were taken.
 */
#include "game/machines/GHMachineLoadingScreen.h"

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/textures/Texture2D.h"
#include "game/machines/SlotMachineReel.h"
#include "game/state/GameUtils.h"

namespace oxb {

namespace {
constexpr const char* kBackgroundSheet = "BG";
constexpr const char* kMachineSheet = "MachineSelectionScreen_00";
constexpr const char* kSheetPrefix = "MachineSelectionScreen_00/";
constexpr const char* kTextFont = "AdobeClean-BoldSemiCn_15";
constexpr const char* kLoadingFont = "BatmanForeverAlternate_22";
constexpr float kLabelWidth = 400.0f;
constexpr float kTitleHeightShare = 0.65f;
constexpr float kReelAreaDrop = 40.0f;
constexpr float kClipLeft = 50.0f;
constexpr float kClipWidth = 90.0f;
constexpr float kClipHeight = 37.0f;
constexpr float kLoadingScale = 0.4f;

struct TypeLook {
    const char* name;
    int story;
};
// The row number is the machine type, so the order matters: type 2 is THEBATTLE with story 5. The
// names also form parts of frame names and the keys of the icon list, so they must match those
// exactly.
constexpr TypeLook kLooks[] = {
    {"CREATION", 1}, {"COOLDOWN", 4}, {"THEBATTLE", 5},      {"RUVIROZUV", 6},
    {"ICEAGE", 7},   {"HARMONY", 3},  {"TRANSFORMATION", 2},
};
constexpr int kLookCount = static_cast<int>(sizeof kLooks / sizeof kLooks[0]);

// The display space every screen places things in (480 x 320 in this game).
float worldWidth() {
    return static_cast<float>(lumora::EngineUtils::GetInstance()->designWidth);
}
float worldHeight() {
    return static_cast<float>(lumora::EngineUtils::GetInstance()->designHeight);
}
// Whole-number halves, as the screen's places are measured.
float halfWidth() {
    return static_cast<float>(static_cast<int>(worldWidth()) / 2);
}
float halfHeight() {
    return static_cast<float>(static_cast<int>(worldHeight()) / 2);
}
}  // namespace

// A type outside the table falls back to row 0: both -1 and 7 give CREATION.
const char* GHMachineLoadingScreen::NameOfType(int type) {
    return type >= 0 && type < kLookCount ? kLooks[type].name : kLooks[0].name;
}

int GHMachineLoadingScreen::StoryOfType(int type) {
    return type >= 0 && type < kLookCount ? kLooks[type].story : kLooks[0].story;
}

GHMachineLoadingScreen::GHMachineLoadingScreen() : LMRLoadingScreenDelegate(0), reels_(new engine::Array()) {
    lumora::LMRSpriteFrameCache* sheets = lumora::LMRSpriteFrameCache::GetInstance();
    // Both sheets must be in the frame cache before framePicture asks for frames by name.
    sheets->LoadSpriteFramesFromFile(kBackgroundSheet, false);
    sheets->LoadSpriteFramesFromFile(kMachineSheet, false);
    const float h = worldHeight();
    const float cx = halfWidth();
    // On a 480 x 320 display the miniature machine is centred at (240, 120) and the title at y
    // 208.
    const float machineY = halfHeight() - kReelAreaDrop;
    background_ = framePicture("BG/BG", cx, halfHeight());
    titleFrame_ = std::string(kSheetPrefix) + "Title/" + kLooks[0].name;
    title_ = framePicture(titleFrame_, cx, kTitleHeightShare * h);
    slotMachineIcon_ = framePicture(std::string(kSheetPrefix) + "slotMachineIcon", cx, machineY);
    machineGlow_ = framePicture(std::string(kSheetPrefix) + "machineGlow", cx, machineY);
    machineScreen_ = framePicture(std::string(kSheetPrefix) + "machineScreen", cx, machineY);
    loadingTextLabel_ = new lumora::LMRBMFontLabel(kTextFont, kLabelWidth, 1);
    loadingTextLabel_->SetOrigin({cx, 50.0f});
    loadingLabel_ = new lumora::LMRBMFontLabel(kLoadingFont, kLabelWidth, 1);
    loadingLabel_->SetText("Loading");
    loadingLabel_->SetOrigin({cx, 100.0f});
    loadingLabel_->SetScaleFromCenter(kLoadingScale);
    battleDescription_ = framePicture(std::string(kSheetPrefix) + "battleDescription", 394.75f, 148.5f);
    battleDescription_->SetVisible(false);
    battleTag_ = framePicture(std::string(kSheetPrefix) + "battleTag", 95.0f, 251.0f);
    battleTag_->SetVisible(false);
    icon_ = new lumora::LMRBasicObject();
    reelAreaX_ = cx;
    reelAreaY_ = machineY;
}

GHMachineLoadingScreen::~GHMachineLoadingScreen() {
    // The labels are cast because a braced list in a range-for needs one element type.
    for (lumora::LMRBasicObject* object :
         {background_, title_, static_cast<lumora::LMRBasicObject*>(loadingTextLabel_),
          static_cast<lumora::LMRBasicObject*>(loadingLabel_), icon_, slotMachineIcon_, machineScreen_,
          machineGlow_, battleTag_, battleDescription_}) {
        object->release();
    }
    reels_->release();
    // Textures go last, after the pictures that were given them.
    for (const std::string& texture : loadedTextures_) {
        lumora::LMRTextureCache::UnloadTexture(texture);
    }
}

void GHMachineLoadingScreen::loadFrame(lumora::LMRBasicObject* object, const std::string& frame) {
    object->LoadFrameWithName(frame);
    if (const engine::String* texture = object->GetTextureName()) {
        object->SetTexture(lumora::LMRTextureCache::LoadTexture(texture, false, "png"));
        // A name is added for every load, even when it is already listed, because the destructor
        // makes one unload per entry. Dropping repeats would leave loads that are never given
        // back.
        loadedTextures_.push_back(texture->text());
    }
}

// The caller gets the one reference the new object starts with; for the members set from here, the
// destructor releases it.
lumora::LMRBasicObject* GHMachineLoadingScreen::framePicture(const std::string& frame, float x, float y) {
    auto* picture = new lumora::LMRBasicObject();
    loadFrame(picture, frame);
    picture->SetCenter(x, y);
    return picture;
}

void GHMachineLoadingScreen::SetMachineText(const std::string& loadingText, const std::string& machineName) {
    machineName_ = machineName;
    GameUtils* state = GameUtils::GetInstance();
    // The type comes from GameUtils, not from the machineName argument, so the current type must
    // be set before this call.
    const int type = state->getCurrentMachineType();
    const std::string name = NameOfType(type);
    titleFrame_ = std::string(kSheetPrefix) + "Title/" + name;
    loadFrame(title_, titleFrame_);
    if (type == GameUtils::TypeTheBattle) {
        battleDescription_->SetVisible(true);
        battleTag_->SetVisible(true);
    }
    if (!state->getMachineStoryPosted(type)) {
        // Does nothing without a social-network session; the type is marked all the same.
        state->PublishOGStoryToFB(StoryOfType(type), 0, 0);
        state->setMachineStoryPosted(type, true);
    }
    // The title has just been given another frame, so its rect is renewed before it is centred
    // again.
    title_->UpdateRect();
    title_->SetCenter(halfWidth(), kTitleHeightShare * worldHeight());

    // The reels are rebuilt on each call, so an array taken from getReels before it must not be
    // used afterwards.
    reels_->release();
    reels_ = new engine::Array();
    const std::string reelFrame = std::string(kSheetPrefix) + "machineReelSet/" + name + "_machineReel";
    // The name is a std::string, so this compares the text and not the pointers.
    const bool transformation = name == NameOfType(GameUtils::TypeTransformation);
    const int count = transformation ? kTransformationReels : kFiveReels;
    const int spacing = transformation ? 13 : 10;
    for (int i = 0; i < count; ++i) {
        auto* reel = new SlotMachineReel();
        // With half sizes of 240 and 160, five reels start at x 220, 230, 240, 250 and 260, and
        // the four wider-spaced ones at 220, 233, 246 and 259. Each reel's y is 10 more than the
        // one before, from 120 up.
        reel->SetImage(reelFrame, static_cast<float>(static_cast<int>(halfWidth() - 20.0f + spacing * i)),
                       static_cast<float>(static_cast<int>(halfHeight() - kReelAreaDrop + 10.0f * i)));
        reels_->addObject(reel);
        // The array keeps its own reference, so the one from new is dropped and the reels go when
        // the array does.
        reel->release();
    }
    if (engine::Dictionary* icons = state->getMachineIconList()) {
        // The cast gives null for a missing entry as well as for one that is not a string; the
        // icon then stays as it was.
        if (const auto* path = dynamic_cast<const engine::String*>(icons->objectForKey(name))) {
            SetImage(path->text());
        }
    }
    loadingText_ = loadingText;
    loadingTextLabel_->SetText(loadingText);
}

void GHMachineLoadingScreen::SetImage(const std::string& path) {
    if (path.empty()) {
        return;
    }
    lumora::LMRTexture2D* texture = lumora::LMRTextureCache::LoadTexture(path, false, "png");
    loadedTextures_.push_back(path);
    // The icon is shown at half its pixel size: 128 x 64 pixels become 64 x 32 units. A texture
    // without pixel data gives a size of 0.
    const float width = texture->texture ? static_cast<float>(texture->texture->pixelsWide()) / 2.0f : 0.0f;
    const float height = texture->texture ? static_cast<float>(texture->texture->pixelsHigh()) / 2.0f : 0.0f;
    icon_->InitializeSimple(0.0f, 0.0f, width, height, texture);
    icon_->UpdateRect();
    icon_->SetCenter(halfWidth(), kTitleHeightShare * worldHeight());
    iconSet_ = true;
}

void GHMachineLoadingScreen::ScreenAnimatingIn() {
    DrawScreen();
}

void GHMachineLoadingScreen::ScreenAnimatingOut() {
    DrawScreen();
}

void GHMachineLoadingScreen::drawIfVisible(lumora::LMRBasicObject* object) {
    if (object->IsVisible()) {
        object->Draw();
    }
}

void GHMachineLoadingScreen::DrawScreen() {
    background_->Draw();
    // An icon whose centre lies left of the middle is only moved in this frame; drawing it waits
    // for a later one.
    if (icon_->GetCenterX() < halfWidth()) {
        icon_->SetCenter(halfWidth(), kTitleHeightShare * worldHeight());
    } else if (iconSet_ && icon_->GetTexture() != nullptr && icon_->GetTexture()->texture != nullptr) {
        icon_->Draw();
    }
    title_->Draw();
    loadingTextLabel_->Draw();
    machineScreen_->Draw();
    // The reels are larger in reach than the little screen, so they are cut to its window: x 190,
    // y 120, 90 wide and 37 high on a 480 x 320 display. Clipping must end before the next
    // pictures, or they would be cut too.
    GameUtils::EnableClippingInRect(reelAreaX_ - kClipLeft, reelAreaY_, kClipWidth, kClipHeight);
    for (engine::Object* item : *reels_) {
        // SetMachineText puts nothing but SlotMachineReel objects in this array, which the
        // unchecked cast relies on.
        auto* reel = static_cast<SlotMachineReel*>(item);
        reel->setReelPositons();
        reel->Draw();
    }
    GameUtils::DisableClipping();
    // The machine's body and glow come after the reels so that they lie over them.
    slotMachineIcon_->Draw();
    machineGlow_->Draw();
    loadingLabel_->Draw();
    drawIfVisible(battleDescription_);
    drawIfVisible(battleTag_);
}

}  // namespace oxb
