/*
 * Gives a screen its camera, sound, textures and layout. Scrolling and pinching change the camera
 * and zoom kept in the engine settings and finish in ClampCamera; the conversions between screen
 * and world read the same values. LayoutScreen turns a layout description into display objects: it
 * loads the sheets, passes each element to LayoutObject and lists the results for lookup by name
 * or index. The texture names it records on the way are the ones the destructor unloads.
 */
#include "LMREngine/Screens/LMRGameScreen.h"

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Geometry/LMRVector2.h"
#include "LMREngine/Layouts/LMRScreenLayout.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Log.h"
#include "engine/scene/Touch.h"

namespace lumora {
namespace {

constexpr const char* kTag = "LMRGameScreen";

}  // namespace

LMRGameScreen::LMRGameScreen() : textureNames_(new engine::Array()) {}

LMRGameScreen::~LMRGameScreen() {
    // LayoutScreen records a sheet's name once for each time it loads it, so these unloads pair up
    // with those loads. The list must still be alive here, which is why it is released afterwards.
    for (engine::Object* name : *textureNames_) {
        LMRTextureCache::UnloadTexture(static_cast<engine::String*>(name));
    }
    LMRTextureCache::CleanUpTextures();
    textureNames_->release();
    textureSlots_.clear();
}

void LMRGameScreen::LoadContent() {
    DisableZoom();
}

void LMRGameScreen::HandleTouchMoveAtX(int x, int y) {
    HandleScreenScrolling(static_cast<float>(x), static_cast<float>(y));
}

void LMRGameScreen::HandleTouchEndAtX(int x, int y) {
    (void)x;
    (void)y;
    // With the count back at 0, the next gesture again spends its first two moves on finding the
    // finger. Without that, the camera would jump by the finger's whole distance from the zeros
    // stored here.
    scrollMoveCount_ = 0;
    lastScrollX_ = 0.0f;
    lastScrollY_ = 0.0f;
}

void LMRGameScreen::HandlePinchZoom(float zoom, engine::Point centre, int flag) {
    (void)flag;
    if (!zoomEnabled_) {
        return;
    }
    EngineUtils* settings = EngineUtils::GetInstance();
    // Stored before ClampCamera runs, because the camera's limits depend on the zoom.
    settings->setScreenZoomFactor(zoom);
    // The value to follow is the pinch centre at the new zoom: a centre x of 200 at zoom 1.5 gives
    // 300.
    settings->setCameraX(EngineUtils::FollowValue(settings->getCameraX(), centre.x * zoom, 20.0f));
    settings->setCameraY(EngineUtils::FollowValue(settings->getCameraY(), centre.y * zoom, 20.0f));
    ClampCamera();
}

void LMRGameScreen::HandleScreenScrolling(float x, float y) {
    if (!scrollEnabled_) {
        return;
    }
    // For moves at x 100, 110 and 125 the differences are 100, 10 and 15. The first two are
    // dropped, and the third takes 15 off the camera, so the world follows the finger.
    const float dx = x - lastScrollX_;
    const float dy = y - lastScrollY_;
    lastScrollX_ = x;
    lastScrollY_ = y;
    ++scrollMoveCount_;
    // The first moves of a gesture only find where the finger is.
    if (scrollMoveCount_ >= 3) {
        EngineUtils* settings = EngineUtils::GetInstance();
        settings->setCameraX(settings->getCameraX() - dx);
        settings->setCameraY(settings->getCameraY() - dy);
        ClampCamera();
    }
}

// Pauses rather than stops, so that the two resume methods can continue the sounds later.
void LMRGameScreen::HandleHomeButton() {
    PauseAllSoundEffects();
    PauseBackgroundMusic();
}

LMRBasicObject* LMRGameScreen::CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                                  int w, int h) {
    (void)name;
    (void)type;
    (void)x;
    (void)y;
    (void)w;
    (void)h;
    // The base class knows no custom types. For a null result LayoutScreen writes a log line and
    // leaves the element out of its list.
    return nullptr;
}

void LMRGameScreen::RevealScreen() {
    engine::log(engine::LogPriority::Debug, kTag, "%s", "");
    engine::log(engine::LogPriority::Debug, kTag, "[LMRGameScreen] Screen Revealed ....");
    engine::log(engine::LogPriority::Debug, kTag, "%s", "");
    LMRLoadingScreen::GetInstance()->RevealScreen();
}

void LMRGameScreen::EnableZoom() {
    zoomEnabled_ = true;
    // Scrolling is switched on as well, so that a zoomed view can be moved with one finger.
    scrollEnabled_ = true;
}

void LMRGameScreen::SetTextureAtSlot(std::size_t slot, LMRTexture2D* texture) {
    // Grows just far enough and fills the gap with null: setting slot 3 of an empty list makes
    // four slots, with 0 to 2 null.
    if (slot >= textureSlots_.size()) {
        textureSlots_.resize(slot + 1, nullptr);
    }
    textureSlots_[slot] = texture;
}

LMRTexture2D* LMRGameScreen::GetTextureAtSlot(std::size_t slot) const {
    // An empty slot and one past the end look the same to the caller: both give null.
    return slot < textureSlots_.size() ? textureSlots_[slot] : nullptr;
}

void LMRGameScreen::AddTextureName(const std::string& name) {
    auto* text = new engine::String(name);
    textureNames_->addObject(text);
    // The array holds its own reference, so the one from new is given up here; the string would
    // otherwise outlive the list.
    text->release();
}

void LMRGameScreen::PlayBackgroundMusic(const std::string& file, bool loop) {
    engine::AudioEngine::instance().playBackgroundMusic(file, loop);
}

// Keep the returned id to stop this one sound later through StopSoundEffectWithID.
int LMRGameScreen::PlaySoundEffectSimple(const std::string& file, bool loop) {
    return engine::AudioEngine::instance().playEffect(file, loop);
}

void LMRGameScreen::StopSoundEffectWithID(int id) {
    engine::AudioEngine::instance().stopEffect(id);
}

void LMRGameScreen::StopAllSoundEffects() {
    engine::AudioEngine::instance().stopAllEffects();
}

void LMRGameScreen::StopBackgroundMusic() {
    engine::AudioEngine::instance().stopBackgroundMusic();
}

void LMRGameScreen::PauseBackgroundMusic() {
    engine::AudioEngine::instance().pauseBackgroundMusic();
}

void LMRGameScreen::ResumeBackgroundMusic() {
    engine::AudioEngine::instance().resumeBackgroundMusic();
}

bool LMRGameScreen::IsBackgroundMusicPlaying() {
    return engine::AudioEngine::instance().isBackgroundMusicPlaying();
}

void LMRGameScreen::PauseAllSoundEffects() {
    engine::AudioEngine::instance().pauseAllEffects();
}

void LMRGameScreen::ResumeAllSoundEffects() {
    engine::AudioEngine::instance().resumeAllEffects();
}

float LMRGameScreen::ScreenToWorldX(float x) {
    const EngineUtils* settings = EngineUtils::GetInstance();
    // The camera is measured in zoomed pixels, so it is added before the division. Screen x 100
    // with camera 50 and zoom 1.5 is world x 100, and WorldToScreenX turns that back into 1.5 *
    // 100 - 50 = 100. The zoom must not be zero.
    return (x + settings->getCameraX()) / settings->getScreenZoomFactor();
}

float LMRGameScreen::ScreenToWorldY(float y) {
    const EngineUtils* settings = EngineUtils::GetInstance();
    return (y + settings->getCameraY()) / settings->getScreenZoomFactor();
}

float LMRGameScreen::WorldToScreenX(float x) {
    const EngineUtils* settings = EngineUtils::GetInstance();
    return settings->getScreenZoomFactor() * x - settings->getCameraX();
}

float LMRGameScreen::WorldToScreenY(float y) {
    const EngineUtils* settings = EngineUtils::GetInstance();
    return settings->getScreenZoomFactor() * y - settings->getCameraY();
}

float LMRGameScreen::Clamp(float value, float low, float high) {
    if (value < low) {
        return low;
    }
    if (value > high) {
        return high;
    }
    return value;
}

void LMRGameScreen::ClampCamera() {
    EngineUtils* settings = EngineUtils::GetInstance();
    const float zoom = settings->getScreenZoomFactor();
    const float worldWidth = settings->getWorldWidth();
    const float worldHeight = settings->getWorldHeight();
    // A zero world size would divide by zero: the camera then stays at the origin.
    if (worldWidth == 0.0f || worldHeight == 0.0f) {
        settings->setCameraX(0.0f);
        settings->setCameraY(0.0f);
        return;
    }
    // Works out as the zoomed world size less the design size: a world 960 wide, a design width of
    // 480 and zoom 1.5 give (1.5 - 0.5) * 960 = 960. There the view's far edge meets the world's.
    const float maxX = (zoom - static_cast<float>(settings->designWidth) / worldWidth) * worldWidth;
    const float maxY = (zoom - static_cast<float>(settings->designHeight) / worldHeight) * worldHeight;
    settings->setCameraX(Clamp(settings->getCameraX(), 0.0f, maxX));
    settings->setCameraY(Clamp(settings->getCameraY(), 0.0f, maxY));
}

// The three single-touch methods convert from view points themselves, so they must not be given
// coordinates already flipped to y up. The casts drop fractions.
void LMRGameScreen::TouchBegan(engine::Touch* touch) {
    const engine::Point at = convertViewPointToOpenGL(touch->location());
    HandleTouchAtX(static_cast<int>(at.x), static_cast<int>(at.y));
}

void LMRGameScreen::TouchMoved(engine::Touch* touch) {
    const engine::Point at = convertViewPointToOpenGL(touch->location());
    HandleTouchMoveAtX(static_cast<int>(at.x), static_cast<int>(at.y));
}

void LMRGameScreen::TouchEnded(engine::Touch* touch) {
    const engine::Point at = convertViewPointToOpenGL(touch->location());
    HandleTouchEndAtX(static_cast<int>(at.x), static_cast<int>(at.y));
}

engine::Point LMRGameScreen::convertViewPointToOpenGL(const engine::Point& point) {
    const EngineUtils* settings = EngineUtils::GetInstance();
    const bool tablet = settings->getCurrentPlatform() == PLATFORM_TABLET;
    // Orientation 1 only flips y, any other value swaps the axes too. Off the tablet, the point
    // (100, 80) becomes (100, 400) in the first case and (240, 380) in the second; tablet results
    // are halved.
    if (settings->getLMRUIInterfaceOrientation() == 1) {
        return tablet ? engine::Point{point.x / 2.0f, (1024.0f - point.y) / 2.0f}
                      : engine::Point{point.x, 480.0f - point.y};
    }
    return tablet ? engine::Point{(768.0f - point.y) / 2.0f, (1024.0f - point.x) / 2.0f}
                  : engine::Point{320.0f - point.y, 480.0f - point.x};
}

void LMRGameScreen::TranslateObjectForiPad(LMRBasicObject* object) {
    LMRVector2* location = object->GetObjectLocation();
    // Works from the current location, so each further call moves the object again: (100, 150)
    // becomes (120, 160), and a second call starts from there.
    object->SetPosition(static_cast<float>(location->x * 1.2),
                        static_cast<float>(location->y * (16.0 / 15.0)));
}

void LMRGameScreen::ApplyObjectScaleFromCenter(LMRBasicObject* object, float scale) {
    object->SetScaleFromCenter(scale);
}

// Layout.

void LMRGameScreen::LayoutScreen(const std::string& path, int sheetCount) {
    // Emptied before the file is read, so a layout that cannot be read leaves no objects to look
    // up.
    layoutObjects_.clear();
    const std::string folder = LMRScreenLayout::FolderOfPath(path);
    engine::Dictionary* layout = LMRScreenLayout::ReadLayout(path);
    if (layout == nullptr) {
        return;
    }
    const std::string screenName = LMRScreenLayout::TextOf(layout, "screenName");
    const auto* objects = static_cast<engine::Array*>(layout->objectForKey("objects"));
    // The sheets come first, because LayoutObject looks for each element's art in the sprite frame
    // cache filled here.
    for (int i = 0; i < sheetCount; ++i) {
        const std::string sheet = LMRScreenLayout::SheetName(folder, screenName, i);
        AddTextureName(sheet);
        LMRTextureCache::LoadTexture(sheet, false, "png");
        LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(sheet, false);
    }
    for (engine::Object* item : *objects) {
        // An entry that is not a dictionary becomes null and is logged as an error with an empty
        // name; the rest of the layout goes on.
        auto* element = dynamic_cast<engine::Dictionary*>(item);
        LMRBasicObject* object = element != nullptr ? LayoutObject(element, screenName, sheetCount) : nullptr;
        if (object != nullptr) {
            layoutObjects_.push_back(object);
        } else {
            const std::string name =
                element != nullptr ? LMRScreenLayout::TextOf(element, "name") : std::string();
            // A still object without its art is a missing asset; a custom object that its screen
            // keeps to itself or makes nothing of is the screen's choice, a trace for a maintainer.
            const bool artMissing = element == nullptr || LMRScreenLayout::TextOf(element, "type") == "bo";
            engine::log(artMissing ? engine::LogPriority::Error : engine::LogPriority::Debug, kTag,
                        "ERROR: Layout Object %s could not be found.", name.c_str());
        }
    }
    engine::log(engine::LogPriority::Debug, kTag, "%s", "");
    engine::log(engine::LogPriority::Debug, kTag, "Number of LayoutOut objects : %d",
                static_cast<int>(layoutObjects_.size()));
    engine::log(engine::LogPriority::Debug, kTag, "%s", "");
}

// Tries the sheets in order and takes the first that has the element's art. A "bo" element found
// in none gives null. Other types still go to CreateCustomObject, under the last sheet's name:
// with three sheets, that is the name built for sheet 2.
LMRBasicObject* LMRGameScreen::LayoutObject(engine::Dictionary* element, const std::string& screenName,
                                            int sheetCount) {
    const std::string name = LMRScreenLayout::TextOf(element, "name");
    auto* type = engine::autoreleased(new engine::String(LMRScreenLayout::TextOf(element, "type")));
    const int x = LMRScreenLayout::IntOf(element, "x");
    const int y = LMRScreenLayout::IntOf(element, "y");
    const int w = LMRScreenLayout::IntOf(element, "w");
    const int h = LMRScreenLayout::IntOf(element, "h");
    auto fullName = [&](int sheet) {
        return engine::autoreleased(new engine::String(LMRScreenLayout::FrameName(screenName, sheet, name)));
    };
    // With no sheets there is nothing to search, so even a "bo" element goes to
    // CreateCustomObject, under the name for sheet 0.
    if (sheetCount <= 0) {
        return CreateCustomObject(fullName(0), type, x, y, w, h);
    }
    const LMRSpriteFrameCache* sheets = LMRSpriteFrameCache::GetInstance();
    const bool plain = type->text() == "bo";
    for (int i = 0; i < sheetCount; ++i) {
        engine::String* full = fullName(i);
        const bool frame = sheets->ContainsSpriteFramesWithName(full);
        // Looked up only if there is no frame of that name, so a still frame wins over an
        // animation.
        const bool animation = !frame && sheets->SpriteAnimationByName(full) != nullptr;
        if (plain) {
            if (frame || animation) {
                return CreateBasicObject(full, x, y, animation);
            }
        } else if (frame || animation || i == sheetCount - 1) {
            return CreateCustomObject(full, type, x, y, w, h);
        }
    }
    return nullptr;
}

LMRBasicObject* LMRGameScreen::CreateBasicObject(engine::String* fullName, int x, int y, bool animated) {
    auto* object = new LMRBasicObject();
    if (animated) {
        object->PlayAnimationWithName(fullName, 0.5f, -1);
    } else {
        object->LoadFrameWithName(fullName);
    }
    // Has to follow the loading above, which gives the object the texture name read here.
    object->SetTexture(LMRTextureCache::GetTextureWithName(object->GetTextureName()));
    // The layout's x and y mark the middle of the element, not a corner.
    object->SetCenter(static_cast<float>(x), static_cast<float>(y));
    // GetLayoutObjectByName compares with this short name: "menu/play" is found as "play".
    object->SetName(LMRString::getLastPathComponent(fullName->text()));
    addDisplayChild(object);
    return object;
}

// Names need not be unique: the first match in layout order wins. A miss is logged as an error,
// while GetLayoutObjectAt returns null silently.
LMRBasicObject* LMRGameScreen::GetLayoutObjectByName(const std::string& name) const {
    for (LMRBasicObject* object : layoutObjects_) {
        if (object->GetName() == name) {
            return object;
        }
    }
    engine::log(engine::LogPriority::Error, kTag, "ERROR: Could not find Layout Object by name %s",
                name.c_str());
    return nullptr;
}

// The index counts created objects, not layout entries: if the second of three elements yields
// nothing, the third is at index 1.
LMRBasicObject* LMRGameScreen::GetLayoutObjectAt(std::size_t index) const {
    return index < layoutObjects_.size() ? layoutObjects_[index] : nullptr;
}

}  // namespace lumora
