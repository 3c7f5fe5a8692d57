/*
 * Builds the share popup from its layout, gathers the typed message and hands the story to
 * GameUtils. The constructor turns the kind into a story id and a level or bonus win, which
 * ShareExplicitOG passes on later. LayoutScreen must run before the rest of LoadContent, since
 * CreateCustomObject makes the picture and the message field during it. The field then calls back
 * into this object: the insert and delete callbacks keep message_ in step with the field, while
 * the keyboard callbacks start a tween whose steps set riseOffset_, which Draw applies to the
 * whole popup.
 */
#include "game/social/ExplicitOGPopUp.h"

#include <algorithm>

#include "LMREngine/Display/ProfilePicLoader.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Text/LMRTextFieldTTF.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Tweens/TweenEaseNames.h"
#include "LMREngine/Tweens/Tweener.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/render/MatrixStack.h"
#include "engine/text/TextAlignment.h"
#include "game/shell/base/GHButton.h"
#include "game/social/SocialLayout.h"
#include "game/state/GameUtils.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "ExplicitOGPopUp";
constexpr const char* kTitleFont = "Batman_Forever_60";
constexpr const char* kSubtitleFont = "AdobeClean-BoldSemiCn_25";
constexpr const char* kMessageFont = "arial";
constexpr float kMessageFontSize = 15.0f;

// A line feed arriving by itself is the return key's input; one inside a longer text does not
// count.
bool isLineFeed(const char* text, int length) {
    return length == 1 && text[0] == '\n';
}
}  // namespace

ExplicitOGPopUp::ExplicitOGPopUp(const std::string& kind, long long number)
    : kind_(kind), titleBackground_("Bg" + kind), number_(number) {
    GameUtils* state = GameUtils::GetInstance();
    // A kind outside these four keeps story 35 from the header, with level and bonus win at zero.
    // A big win leaves both at zero too, so its number never reaches the shared story. A level-up
    // sets no shown flag here.
    if (kind == "BigWin") {
        storyId_ = 35;
        state->setIsBigWinOGShown(true);
    } else if (kind == "FireBonus") {
        storyId_ = 36;
        bonusWin_ = number;
        state->setIsFireBonusOGShown(true);
    } else if (kind == "IceBonus") {
        storyId_ = 37;
        bonusWin_ = number;
        state->setIsIceBonusOGShown(true);
    } else if (kind == "LevelUp") {
        storyId_ = 26;
        level_ = static_cast<int>(number);
    }
}

ExplicitOGPopUp::~ExplicitOGPopUp() {
    // The rise tween holds a pointer to this popup, so a step still pending after destruction
    // would write riseOffset_ in freed memory.
    lumora::Tweener::RemoveTweensInAScreen(this);
    if (messageField_ != nullptr) {
        // The field may outlive this listener for a moment; and a keyboard it still holds is put away.
        messageField_->setDelegate(nullptr);
        // The delegate is already null here, so putting the keyboard away does not come back
        // through onTextFieldDetachWithIME, which would start a new tween after the tweens were
        // removed.
        if (messageField_->isAttachedWithIME()) {
            messageField_->detachWithIME();
        }
        messageField_->release();
    }
    if (pictureView_ != nullptr) {
        pictureView_->release();
    }
}

void ExplicitOGPopUp::LoadContent() {
    LayoutScreen(kLayout, 1);
    if (pictureView_ != nullptr) {
        // Without a picture file the frame loaded from the layout stays, and pictureShown_ remains
        // false.
        const std::string picture = GameUtils::GetInstance()->IconPath();
        if (lumora::LMRFileSaverAdapter::FileExistAtPath(picture)) {
            pictureView_->SetImage(picture);
            pictureShown_ = true;
        }
    }
    if (kind_ == "LevelUp") {
        if (lumora::LMRBasicObject* bonus = GetLayoutObjectByName("Bonus")) {
            bonus->SetVisible(false);
        }
    }
    StartTweenIn();
    RevealScreen();
    riseOffset_ = 0;
}

void ExplicitOGPopUp::Draw() {
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    // The push and pop must stay paired, or the offset would leak into whatever is drawn next. At
    // full rise, 150 units with a resolution factor of 2 shift the popup by 300 pixels.
    matrices.pushMatrix();
    // The offset is in design units; the matrices work in pixels.
    matrices.translate(
        0.0f, static_cast<float>(riseOffset_) * lumora::EngineUtils::GetInstance()->getResolutionHandler(),
        0.0f);
    PopUp::Draw();
    matrices.popMatrix();
}

void ExplicitOGPopUp::HandleTouchEndAtX(int x, int y) {
    if (messageField_ != nullptr) {
        messageField_->HandleTouchEnd(x, y);
    }
    PopUp::HandleTouchEndAtX(x, y);
}

// Chooses what to build from the type first and then from a fragment of the name. Unknown types
// become plain objects, while an unknown button or text yields null and so shows nothing.
lumora::LMRBasicObject* ExplicitOGPopUp::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                            int y, int w, int h) {
    const std::string& full = name->text();
    const std::string& kind = type->text();
    if (kind == "button") {
        GHButton* button = nullptr;
        if (SocialLayout::Contains(full, "CloseButton")) {
            button = AddLayoutButton(name, x, y, this, &ExplicitOGPopUp::ClosePopUp);
        } else if (SocialLayout::Contains(full, "ShareButton")) {
            button = AddLayoutButton(name, x, y, this, &ExplicitOGPopUp::ShareExplicitOG);
        }
        if (button != nullptr) {
            button->SetName(SocialLayout::ShortName(full));
        }
        return button;
    }
    if (kind == "ProfilePic") {
        auto* picture = new lumora::ProfilePicLoader(static_cast<float>(w), static_cast<float>(h), false);
        picture->LoadFrameWithName(name);
        picture->SetTexture(lumora::LMRTextureCache::GetTextureWithName(picture->GetTextureName()));
        picture->SetCenter(static_cast<float>(x), static_cast<float>(y));
        picture->SetName(SocialLayout::ShortName(full));
        addDisplayChild(picture);
        // This reference is the popup's own, besides the display list's, and the destructor gives
        // it back. It keeps pictureView_ valid however the display children are torn down.
        picture->retain();
        pictureView_ = picture;
        return picture;
    }
    if (kind == "titleBg") {
        // Only this kind's title.
        return full.find(titleBackground_) != std::string::npos ? CreateBasicObject(name, x, y, false)
                                                                : nullptr;
    }
    if (kind != "text") {
        return CreateBasicObject(name, x, y, false);
    }
    // The LevelHolder slot serves two kinds: it shows the level number for a level-up and "Big
    // Win" for a big win. The bonus kinds match neither test and leave it empty.
    if (kind_ == "LevelUp" && SocialLayout::Contains(full, "LevelHolder")) {
        return SocialLayout::AddCentredLabel(this, kTitleFont, std::to_string(level_), x, y, w, 2.5f);
    }
    if (kind_ == "LevelUp" && SocialLayout::Contains(full, "AlternateBanner")) {
        return SocialLayout::AddCentredLabel(this, kTitleFont,
                                             "Level " + std::to_string(level_) + " Achieved", x, y, w, 0.7f);
    }
    if (kind_ == "BigWin" && SocialLayout::Contains(full, "LevelHolder")) {
        return SocialLayout::AddCentredLabel(this, kTitleFont, "Big Win", x, y, w, 1.0f);
    }
    if (SocialLayout::Contains(full, "SubtitleText")) {
        return SocialLayout::AddCentredLabel(this, kSubtitleFont, "Share this moment with friends!", x, y, w,
                                             0.5f);
    }
    if (SocialLayout::Contains(full, "MessageBoxText")) {
        auto* field = new lumora::LMRTextFieldTTF(kMessageFont, kMessageFontSize, 0);
        // The field takes half the slot in each direction, by integer division: a slot of 301 by
        // 81 gives 150 by 40.
        field->SetDimensions({static_cast<float>(w / 2), static_cast<float>(h / 2)});
        field->SetVerticalAlignment(static_cast<int>(engine::VerticalTextAlignment::Top));
        field->SetCenter(engine::Point{static_cast<float>(x), static_cast<float>(y)});
        field->SetColor(0.44f, 0.44f, 0.1f);
        field->setDelegate(this);
        field->setPlaceHolder("Type message here...");
        field->SetName(SocialLayout::ShortName(full));
        addDisplayChild(field);
        // Held like the picture, because the destructor still has to reach the field to clear its
        // delegate.
        field->retain();
        messageField_ = field;
        return field;
    }
    return nullptr;
}

// Typing.

bool ExplicitOGPopUp::onTextFieldInsertText(lumora::LMRTextFieldTTF* sender, const char* text, int length) {
    // The limit counts insertions, not characters: a ten-character insertion uses one of the 72,
    // and so does a line feed. The next one after that is refused by returning true, with message_
    // unchanged.
    if (typedCount_ >= kMaxInsertions) {
        return true;
    }
    ++typedCount_;
    const std::string current = sender->getContentText();
    // The field has not added the new text yet, so message_ is composed from the old content plus
    // the insertion. The field gets back its old content, and returning false leaves it to add the
    // text itself; setting the full string here would double it.
    message_ =
        isLineFeed(text, length) ? current : current + std::string(text, static_cast<std::size_t>(length));
    sender->setString(current.c_str());
    return false;
}

bool ExplicitOGPopUp::onTextFieldDeleteBackward(lumora::LMRTextFieldTTF* sender, const char* deleted,
                                                int length) {
    (void)deleted;
    std::string current = sender->getContentText();
    // The field hands over the bytes of its last character: all of them go.
    current.resize(current.size() - std::min(current.size(), static_cast<std::size_t>(length)));
    message_ = current;
    if (typedCount_ == 0) {
        // One insertion may have brought several characters: the field deletes the rest on its
        // own, and the message follows it.
        return false;
    }
    // The shortened text is set here, and true tells the field not to delete a second character.
    // After a single insertion of "abc", the first delete takes this path and leaves "ab" with the
    // count at zero; the next returns false above and the field makes it "a".
    --typedCount_;
    sender->setString(current.c_str());
    return true;
}

// The keyboard.

void ExplicitOGPopUp::startRise(float from, float to) {
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    // On tablets no tween starts, so riseOffset_ stays at zero and the popup does not move.
    if (settings->getIsIPad() || settings->getIsHDIpad()) {
        return;
    }
    lumora::Tweener::AddTween(lumora::kTweenEaseInOutSine, from, to, kRiseSteps, this, nullptr,
                              &ExplicitOGPopUp::RiseViewOnKeyboardShown);
}

bool ExplicitOGPopUp::onTextFieldAttachWithIME(lumora::LMRTextFieldTTF* sender) {
    (void)sender;
    startRise(0.0f, kRise);
    return false;
}

bool ExplicitOGPopUp::onTextFieldDetachWithIME(lumora::LMRTextFieldTTF* sender) {
    (void)sender;
    startRise(kRise, 0.0f);
    return false;
}

void ExplicitOGPopUp::RiseViewOnKeyboardShown(engine::Object* value) {
    // The cast is unchecked and relies on the tween boxing its values as doubles. Fractions are
    // cut off, so 74.9 becomes 74.
    riseOffset_ = static_cast<int>(static_cast<const lumora::BoxedNumber<double>*>(value)->getValue());
}

void ExplicitOGPopUp::ShareExplicitOG() {
    const std::string message = message_;
    GameUtils::GetInstance()->PublishExplicitOGStoryToFB(storyId_, message, level_, bonusWin_);
    // Closing comes last, after the story's values have been read from the members.
    ClosePopUp();
}

}  // namespace oxb
