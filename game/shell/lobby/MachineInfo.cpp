/*
 * Turns one configuration row into a lobby tile and follows the machine's files from locked or
 * missing to playable. The constructor reads the row, checks the names used in paths and picks the
 * first state; LoadObjects then builds the pieces, one layout entry per call. SetStatus is the
 * usual way to change the state, and DrawIcon chooses what to draw from it.
 * GetSlotEngineAssetStatus hands the file list to MachineAssetJobs, and Update polls the running
 * job while the tile is downloading. A refused machine, whose names failed the check, stays
 * incoming and asks for no files.
 */
#include "game/shell/lobby/MachineInfo.h"

#include <cstdio>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Geometry/LMRRectangle.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrame.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/platform/Log.h"
#include "engine/textures/Texture2D.h"
#include "game/shell/lobby/MachineAssetJobs.h"
#include "game/shell/lobby/MachineReel.h"
#include "game/shell/popups/NoNetworkScreen.h"
#include "game/shell/popups/NoticeScreen.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/common/TextNumbers.h"
#include "studio/services/downloads/AssetHolder.h"
#include "studio/services/loading/KENetworkEvents.h"
#include "studio/services/platform/KEGenericUtils.h"

namespace oxb {

namespace {
constexpr const char* kTag = "MachineInfo";
constexpr const char* kSmallFont = "AdobeClean-BoldSemiCn_12";
constexpr const char* kStatusFont = "BatmanForeverAlternate_22";
constexpr const char* kTransformation = "TRANSFORMATION";
constexpr float kTileLayer = 1.0f;
// Taken off the layout's y for the machine's frame, glow and screen alike, so the three stay
// aligned: an entry at y 200 is placed at 150.
constexpr float kFrameDrop = 50.0f;
constexpr float kTokenInset = 4.0f;
constexpr float kIconTouchNarrowing = -10.0f;
constexpr const char* kDamagedTitle = "DOWNLOAD FAILED";
constexpr const char* kDamagedLine = "The machine's files arrived damaged.";
constexpr const char* kDamagedSecondLine = "Tap it to try again later.";

// How the status label looks in one state. The offset is subtracted from the label's layout y, so
// PLAY with 5 on a base of 100 sits at 95. The rows below are indexed by the MachineState value
// itself, so their order has to follow the enum's.
struct StateLook {
    const char* text;
    float scale;
    float r, g, b;
    float offset;
};
// By MachineState.
constexpr StateLook kLooks[] = {
    {"PLAY", 0.7f, 0.0f, 1.0f, 0.0f, 5.0f},        {"DOWNLOAD", 0.3f, 0.0f, 1.0f, 0.0f, 5.0f},
    {"DOWNLOADING", 0.3f, 0.0f, 1.0f, 0.0f, 5.0f}, {"", 0.4f, 1.0f, 0.0f, 0.0f, 0.0f},
    {"-INCOMING-", 0.55f, 1.0f, 0.0f, 0.0f, 0.0f},
};

// Case matters here, and LoadObjects relies on it: "zephtokenAnim" does not match "ZEPH", so the
// riding token and the token icon stay apart.
bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

engine::String* makeString(const std::string& text) {
    return lumora::LMRString::createWithString(text);
}

// Gives a version six decimals, so 1.2 becomes "1.200000" and 0 becomes "0.000000". Server and
// bundle versions both pass through here and so reach the job calls in one format. The buffer
// holds even the largest float: 39 digits, the point and six decimals.
std::string versionText(float version) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(version));
    return text;
}

float leadingFloat(const std::string& text) {
    return static_cast<float>(kestrane::leadingDouble(text));
}

// Returns a reference into the string object, or to a lasting empty string for null, so the result
// must not be used after that object is gone.
const std::string& textOf(const engine::String* string) {
    static const std::string empty;
    return string != nullptr ? string->text() : empty;
}

std::string textIn(const engine::Dictionary* row, const char* key) {
    const auto* value = dynamic_cast<const engine::String*>(row->objectForKey(key));
    return value != nullptr ? value->text() : std::string();
}
}  // namespace

// Reads the whole row even when keys are bad, reporting each required one that is missing, so one
// faulty row gives a full set of reports and still a usable object. The order matters: URLs come
// before the file names cut from them, and the sheet rows before the asset status is asked.
MachineInfo::MachineInfo(engine::Dictionary* row)
    : additionalAssets_(new engine::Array()),
      icon_(new lumora::LMRBasicObject()),
      reels_(new engine::Array()) {
    // The name first, so that reports on the other keys can name the machine.
    setMachineName(string(row, "machineName", true));
    displayName_ = text(row, "displayName", false);
    machineNumber_ = kestrane::leadingInt(text(row, "machineType", true));
    setMachineDescription(string(row, "shorterNarrative", true));
    const std::string requiredVersion = text(row, "androidVersion", true);
    availableVersion_ = leadingFloat(requiredVersion);
    unlockCost_ = kestrane::leadingInt(text(row, "zephTokensRequired", true));
    const std::string base = lumora::ServerAddresses::gameServerBase();
    setMachineSkinURL(makeString(base + text(row, "machineAssetsName", true)));
    setMachineSkinMD5CheckSum(string(row, "machineAssetChecksum", true));
    skinVersion_ = leadingFloat(text(row, "machineAssetsVersion", true));
    bundledSkinVersion_ = leadingFloat(text(row, "bundledMachineAssetsVersion", true));
    setSymbolDefinitionURL(makeString(base + text(row, "symbolAssetsName", true)));
    setSymbolDefinitionMD5CheckSum(string(row, "symbolAssetsChecksum", true));
    symbolVersion_ = leadingFloat(text(row, "symbolAssetsVersion", true));
    bundledSymbolVersion_ = leadingFloat(text(row, "bundledSymbolAssetsVersion", true));
    // The file name is the last part of the URL, so "packs/skin.zip" on the server is handled
    // locally as "skin.zip". It is this short name that the path check below looks at.
    setMachineSkinName(makeString(lumora::LMRString::getLastPathComponent(skinURL_->text())));
    setSymbolDefinitionName(makeString(lumora::LMRString::getLastPathComponent(symbolURL_->text())));
    setSymbolAnimationSheetName(string(row, "symbolAnimations", true));
    setWildAnimationSheetName(string(row, "wildAnimations", true));
    activateBanner_ = text(row, "activateBanner", true);
    unlockedMachine_ = kestrane::textIsTrue(text(row, "unlockedMachine", false));
    bonusGames_ = text(row, "bonusGames", false);

    // Every name that reaches a documents path is checked, each with its own report.
    bool safe = checkSegment(machineName_->text(), "machineName");
    // The check stands to the left of && so that it still runs, and reports, after an earlier name
    // has failed.
    safe = checkSegment(skinName_->text(), "machineAssetsName") && safe;
    safe = checkSegment(symbolName_->text(), "symbolAssetsName") && safe;
    refused_ = !safe;

    // These fill additionalAssets_, which the status question further down sends along with the
    // skin and the symbols. Asked earlier, it would miss the extra files.
    addSheetRows(textOf(wildSheet_), "WildAnimation", false);
    addSheetRows(textOf(symbolSheet_), "SymbolsAndAnimations", false);
    if (!bonusGames_.empty()) {
        addSheetRows(bonusGames_, "", true);
    }

    state_ = MachineLocked;
    const User* user = User::GetInstance();
    // Either source is enough: the row's own flag or the player's record. Without a user only the
    // row's flag counts.
    const bool unlocked =
        unlockedMachine_ || (user != nullptr && user->IsMachineUnlocked(machineName_->text()));
    if (unlocked && !refused_) {
        // No label exists yet, so SetStatus merely stores the state here, and LoadObjects applies
        // the look later. The choice is a first one: InitiateDownload asks for the asset status
        // again before it reports the machine ready.
        SetStatus(GetSlotEngineAssetStatus() == kestrane::kAssetJobDownloadNeeded ? MachineDownload
                                                                                  : MachinePlay);
    }
    // Comes last because it overrides whatever was chosen above: even an unlocked machine with its
    // files in place is incoming when it needs a newer game. The version is compared as text,
    // since a float cannot hold one of three parts such as 1.10.2.
    if (refused_ || GameUtils::IsNewerThanGameVersion(requiredVersion)) {
        state_ = MachineIncoming;
    }
}

// Gives back what the tile holds: its observer, its icon texture and one reference for each owned
// object. A new retained field has to be added to these lists, or its object leaks.
MachineInfo::~MachineInfo() {
    // The centre must not be left with a destroyed tile as its observer. The flag is true exactly
    // while the registration made in retryWhenConnected stands.
    if (waitingForConnection_) {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(
            this, kestrane::KENetworkEvents::NetworkConnectionGain());
    }
    if (!iconTexture_.empty()) {
        lumora::LMRTextureCache::UnloadTexture(iconTexture_);
    }
    for (engine::String** field : {&machineName_, &description_, &skinURL_, &skinChecksum_, &symbolURL_,
                                   &symbolChecksum_, &skinName_, &symbolName_, &symbolSheet_, &wildSheet_}) {
        engine::assignRetained(*field, nullptr);
    }
    for (lumora::LMRBasicObject** object :
         {&placeholder_, &loader_, &frame_, &screen_, &glow_, &title_, &tokenIcon_, &banner_, &progressBar_,
          &barBackground_, &ridingToken_, &icon_}) {
        engine::assignRetained(*object, nullptr);
    }
    for (lumora::LMRBMFontLabel** label : {&descriptionLabel_, &statusLabel_, &unlockLabel_}) {
        engine::assignRetained(*label, nullptr);
    }
    engine::assignRetained(reels_, nullptr);
    engine::assignRetained(additionalAssets_, nullptr);
}

// Reading the row.

engine::String* MachineInfo::string(engine::Dictionary* row, const char* key, bool required) {
    // The cast makes a value of another type count as missing, just like an absent key or a null
    // row. The caller always gets a string object, at worst an empty one, and does not own it: to
    // keep it, it must be retained.
    auto* value = row != nullptr ? dynamic_cast<engine::String*>(row->objectForKey(key)) : nullptr;
    if (value == nullptr) {
        if (required) {
            report(key);
        }
        return makeString("");
    }
    return value;
}

std::string MachineInfo::text(engine::Dictionary* row, const char* key, bool required) {
    return string(row, key, required)->text();
}

void MachineInfo::report(const std::string& key) {
    // The name may still be null here, when the key being reported is the machine's name itself;
    // textOf then yields an empty name.
    const std::string machine = textOf(machineName_);
    engine::log(engine::LogPriority::Error, kTag, "Machine %s: bad or missing \"%s\"", machine.c_str(),
                key.c_str());
    kestrane::KEInhouseErrorTracker::GetInstance()->TrackErrorMessage(
        kErrorTag, "Machine " + machine + ": bad or missing " + key, "");
}

bool MachineInfo::checkSegment(const std::string& name, const std::string& key) {
    if (engine::DocumentsFolder::isSafePathSegment(name)) {
        return true;
    }
    report(key);
    return false;
}

// Adds one descriptor for each usable row of a configuration sheet. The destination is the given
// folder, or the row's own "folderName" when folderFromRow is set, as for the bonus games. An
// empty sheet name or an unknown sheet adds nothing. A row with an unsafe name is left out by
// itself; it does not refuse the whole machine as the constructor's checks do.
void MachineInfo::addSheetRows(const std::string& sheetName, const std::string& folder, bool folderFromRow) {
    const engine::Array* rows =
        sheetName.empty() ? nullptr : GameData::GetInstance()->GetMachineConfigSheetValues(sheetName);
    if (rows == nullptr) {
        return;
    }
    const std::string base = lumora::ServerAddresses::gameServerBase();
    for (engine::Object* item : *rows) {
        auto* row = dynamic_cast<engine::Dictionary*>(item);
        if (row == nullptr) {
            continue;
        }
        const std::string assetsName = text(row, "assetsName", true);
        const std::string fileName = lumora::LMRString::getLastPathComponent(assetsName);
        const std::string destination = folderFromRow ? text(row, "folderName", true) : folder;
        bool safe = checkSegment(fileName, "assetsName");
        safe = (!folderFromRow || checkSegment(destination, "folderName")) && safe;
        auto* descriptor = new engine::Dictionary();
        descriptor->setObject(makeString(fileName), "fileName");
        descriptor->setObject(makeString(base + assetsName), "url");
        descriptor->setObject(string(row, "assetsNameChecksum", true), "md5checksum");
        // Both versions are kept side by side and "fileVersion" is not set yet:
        // GetSlotEngineAssetStatus and ExtractDefaultAssets each fill it with the one they need.
        descriptor->setObject(makeString(versionText(leadingFloat(text(row, "assetsVersion", true)))),
                              "fileVersionServer");
        descriptor->setObject(makeString(versionText(leadingFloat(text(row, "bundledAssetsVersion", true)))),
                              "fileVersionBundle");
        descriptor->setObject(makeString(destination), "destinationFolder");
        if (safe) {
            additionalAssets_->addObject(descriptor);
        }
        // The array holds its own reference to an added descriptor, so this drops the one from
        // new. For a row left out it is the last reference and frees the descriptor.
        descriptor->release();
    }
}

// The tile.

lumora::LMRBasicObject* MachineInfo::stillFrame(const std::string& frame, float x, float y) {
    auto* object = new lumora::LMRBasicObject();
    object->LoadFrameWithName(frame);
    object->SetTexture(lumora::LMRTextureCache::GetTextureWithName(object->GetTextureName()));
    object->SetCenter(x, y);
    object->SetObjectLayer(kTileLayer);
    return object;
}

lumora::LMRBasicObject* MachineInfo::animation(const std::string& name, float x, float y, float speed,
                                               int repeat) {
    auto* object = new lumora::LMRBasicObject();
    object->PlayAnimationWithName(name, speed, repeat);
    object->SetTexture(lumora::LMRTextureCache::GetTextureWithName(object->GetTextureName()));
    object->SetCenter(x, y);
    object->SetObjectLayer(kTileLayer);
    return object;
}

lumora::LMRBMFontLabel* MachineInfo::label(const char* font, const std::string& text, float x, float y,
                                           float width) {
    auto* made = new lumora::LMRBMFontLabel(font, width, 1);
    made->SetOrigin({x, y});
    made->SetText(text);
    made->SetObjectLayer(kTileLayer);
    return made;
}

// Builds the piece that the layout entry's name calls for. The first matching branch wins, so a
// new name must not contain a text tested earlier. Each single piece releases its predecessor
// before the new one is stored, so a repeated entry replaces it, while reels are appended. Names
// that match nothing are ignored.
void MachineInfo::LoadObjects(engine::String* name, int x, int y, int w, int h) {
    (void)h;
    const std::string& full = name->text();
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    const auto width = static_cast<float>(w);
    if (contains(full, "BlackHole")) {
        engine::assignRetained(placeholder_, nullptr);
        placeholder_ = stillFrame(full, fx, fy);
        // Has to be set before SetImage, which centres the icon on this point. When the list has
        // no path for the machine yet, Update keeps looking.
        iconCentre_ = {fx, fy};
        engine::Dictionary* icons = GameUtils::GetInstance()->getMachineIconList();
        if (const auto* path =
                icons ? dynamic_cast<engine::String*>(icons->objectForKey(machineName_->text())) : nullptr) {
            SetImage(path->text());
        }
    } else if (contains(full, "slotMachineIcon")) {
        engine::assignRetained(frame_, nullptr);
        frame_ = stillFrame(full, fx, fy - kFrameDrop);
    } else if (contains(full, "machineGlow")) {
        engine::assignRetained(glow_, nullptr);
        glow_ = animation(full, fx, fy - kFrameDrop, 0.3f, -1);
        glow_->SetAnimated(false);
    } else if (contains(full, "machineScreen")) {
        engine::assignRetained(screen_, nullptr);
        screen_ = stillFrame(full, fx, fy - kFrameDrop);
    } else if (contains(full, "loader")) {
        engine::assignRetained(loader_, nullptr);
        loader_ = animation(full, fx, fy, 0.5f, -1);
    } else if (contains(full, "Description")) {
        engine::assignRetained(descriptionLabel_, nullptr);
        descriptionLabel_ = label(kSmallFont, textOf(description_), fx, fy, width);
        descriptionLabel_->SetVisible(false);
    } else if (contains(full, "loadingbarlong")) {
        engine::assignRetained(progressBar_, nullptr);
        progressBar_ = stillFrame(full, fx, fy);
        // The bar's left edge, from which SetDownloadLevel places the riding token. A bar centred
        // at 160 and 200 wide starts at 60.
        barLeft_ = progressBar_->GetCenterX() - progressBar_->GetWidth() / 2.0f;
    } else if (contains(full, "loadingbar_bg")) {
        engine::assignRetained(barBackground_, nullptr);
        barBackground_ = stillFrame(full, fx, fy);
    } else if (contains(full, "zephtokenAnim")) {
        engine::assignRetained(ridingToken_, nullptr);
        ridingToken_ = animation(full, fx, fy, 0.3f, -1);
    } else if (contains(full, "Title")) {
        engine::assignRetained(title_, nullptr);
        // No title frame is looked up for an incoming machine. The empty object stands in, and
        // DrawIcon skips the title in that state anyway.
        if (state_ == MachineIncoming) {
            title_ = new lumora::LMRBasicObject();
        } else {
            title_ = stillFrame(full + "/" + machineName_->text(), fx, fy);
        }
    } else if (contains(full, "ZEPH")) {
        engine::assignRetained(tokenIcon_, nullptr);
        tokenIcon_ = stillFrame(full, fx, fy);
    } else if (contains(full, "Status")) {
        engine::assignRetained(statusLabel_, nullptr);
        statusLabel_ = label(kStatusFont, "", fx, fy, width);
        // The base position must be stored before SetStatus, which places the label relative to
        // it. That call also gives the new label the look of the state chosen in the constructor.
        statusBase_ = {fx, fy};
        SetStatus(state_);
    } else if (contains(full, "Unlock")) {
        engine::assignRetained(unlockLabel_, nullptr);
        char text[64];
        std::snprintf(text, sizeof text, "%d      TO \nUNLOCK", unlockCost_);
        // The wording is fixed when the piece is built; later state changes only decide whether
        // DrawIcon shows it.
        unlockLabel_ = label(kSmallFont, state_ == MachineIncoming ? "NEXT ZEPHYRION" : text, fx, fy, width);
        unlockLabel_->SetScaleFromCenter(0.8f);
    } else if (contains(full, "Banner")) {
        engine::assignRetained(banner_, nullptr);
        banner_ = stillFrame(full, fx, fy);
        banner_->SetVisible(false);
    } else if ((contains(full, "machineReel") && machineName_->text() != kTransformation) ||
               (contains(full, "transFormationReel") && machineName_->text() == kTransformation)) {
        // The entry gives only the folder and the place; the picture depends on the machine.
        // "lobby/machineReel1" for a machine named X loads "lobby/machineReelSet/X_machineReel".
        // The order in which reels arrive is also the index DrawIcon passes to them.
        const std::string folder = lumora::LMRString::getStringByRemovingLastPathComponent(full);
        auto* reel = new MachineReel();
        reel->SetImage(folder + "/machineReelSet/" + machineName_->text() + "_machineReel", x, y);
        reels_->addObject(reel);
        reel->release();
    }
}

void MachineInfo::SetStatus(MachineState state) {
    state_ = state;
    engine::log(engine::LogPriority::Debug, kTag, "Machine %s state4 : %d", textOf(machineName_).c_str(),
                static_cast<int>(state));
    // Reset first, so that a tile without a label keeps no offset from an earlier state. The state
    // itself is already stored by then, and the range test below guards the index into kLooks.
    statusOffset_ = 0.0f;
    if (statusLabel_ == nullptr || state < MachinePlay || state > MachineIncoming) {
        return;
    }
    const StateLook& look = kLooks[state];
    statusLabel_->SetText(look.text);
    statusLabel_->SetScalingFactor(look.scale);
    statusLabel_->SetColor(look.r, look.g, look.b, 1.0f);
    statusOffset_ = look.offset;
    // Placed from the stored base rather than from the current position, so repeated changes do
    // not make the label drift.
    statusLabel_->SetOrigin({statusBase_.x, statusBase_.y - statusOffset_});
}

// Runs once per frame. While the tile is downloading it shows the progress and closes the job when
// it ends, which leaves the tile on play or back on download. Until an icon has been set it also
// looks in the icon list each time, so a picture that arrives late still appears.
void MachineInfo::Update() {
    MachineAssetJobs* jobs = MachineAssetJobs::Current();
    if (state_ == MachineDownloading) {
        SetDownloadLevel(jobs->getCurrentProgress());
        const int status = jobs->getCurrentStatus();
        if (status == kestrane::kAssetJobFinished) {
            jobs->CloseCurrentDownloadAndExtract();
            SetDownloadLevel(100.0f);
            SetStatus(MachinePlay);
        } else if (status == kestrane::kAssetJobFailed) {
            SetStatus(MachineDownload);
            // Read before the job is closed, while the failed job is still the current one the
            // question refers to.
            const bool damaged = jobs->IsCurrentJobDamaged();
            jobs->CloseFailedDownloadAndExtract();
            if (damaged) {
                // The network is fine: another fetch now would most likely bring the same bytes.
                lumora::EngineUtils::GetInstance()->screenManager->AddScreen(
                    new NoticeScreen(kDamagedTitle, kDamagedLine, kDamagedSecondLine));
            } else {
                pushNoNetworkScreen();
                // Only this branch waits for the connection and then asks again by itself; after a
                // damaged archive the next attempt is left to the player's tap.
                retryWhenConnected();
            }
        }
    }
    if (!iconAvailable_) {
        engine::Dictionary* icons = GameUtils::GetInstance()->getMachineIconList();
        if (const auto* path =
                icons ? dynamic_cast<engine::String*>(icons->objectForKey(machineName_->text())) : nullptr) {
            SetImage(path->text());
        }
    }
}

void MachineInfo::drawIfMade(lumora::LMRBasicObject* object) {
    if (object != nullptr) {
        object->Draw();
    }
}

// Draws from back to front: picture, screen, reels, frame, glow, then texts and state pieces.
// Clipping is on for the reels alone and must be switched off before the frame, or the rest of the
// tile would be cut to the reel window.
void MachineInfo::DrawIcon() {
    if (iconAvailable_) {
        icon_->Draw();
    } else {
        drawIfMade(placeholder_);
        drawIfMade(loader_);
    }
    drawIfMade(screen_);
    GameUtils::EnableClippingInRect(kReelClipX, kReelClipY, kReelClipWidth, kReelClipHeight);
    // The reels scroll only on a playable machine that has been told to animate; otherwise they
    // are still drawn, but where they last stood.
    const bool scroll = playReelAnim_ && state_ == MachinePlay;
    for (std::size_t i = 0; i < reels_->count(); ++i) {
        auto* reel = static_cast<MachineReel*>(reels_->objectAt(i));
        if (scroll) {
            reel->setReelPositons(static_cast<int>(i));
        }
        reel->Draw();
    }
    GameUtils::DisableClipping();
    drawIfMade(frame_);
    drawIfMade(glow_);
    if (state_ != MachineIncoming) {
        drawIfMade(title_);
        drawIfMade(descriptionLabel_);
    }
    if (state_ == MachineDownloading) {
        drawIfMade(barBackground_);
        drawIfMade(progressBar_);
        drawIfMade(ridingToken_);
    } else if (state_ == MachineLocked) {
        drawIfMade(unlockLabel_);
        drawIfMade(tokenIcon_);
    } else if (state_ == MachineIncoming) {
        drawIfMade(unlockLabel_);
    }
    drawIfMade(statusLabel_);
    if (activateBanner_ != "No") {
        drawIfMade(banner_);
    }
}

void MachineInfo::SetDownloadLevel(float percent) {
    if (progressBar_ == nullptr || progressBar_->GetSpriteFrame() == nullptr) {
        return;
    }
    const lumora::LMRRectangle* rect = progressBar_->GetSpriteFrame()->GetRect();
    // The width comes from the sprite frame, not from the length last shown. With a frame 200
    // wide, 25 percent shows 50, and the token's centre goes to barLeft_ + 50 - 4.
    const float shown = rect->width * percent / 100.0f;
    if (ridingToken_ != nullptr) {
        ridingToken_->SetCenterX(barLeft_ + shown - kTokenInset);
    }
    progressBar_->SetRect(rect->x, rect->y, shown, rect->height);
}

void MachineInfo::SetImage(const std::string& path) {
    // An empty path brings the placeholder back and lets Update search the icon list again. The
    // texture loaded before stays held until the next SetImage or the destructor.
    if (path.empty()) {
        iconAvailable_ = false;
        return;
    }
    lumora::LMRTexture2D* texture = lumora::LMRTextureCache::LoadTexture(path, true, "png");
    // The new texture is loaded before the previous one is given back. iconTexture_ then names the
    // load that still needs its matching unload.
    if (!iconTexture_.empty()) {
        lumora::LMRTextureCache::UnloadTexture(iconTexture_);
    }
    iconTexture_ = path;
    // World units are half the picture's pixels, so 256 pixels become 128. A texture entry without
    // a picture gives an icon of size 0.
    const float width = texture->texture ? static_cast<float>(texture->texture->pixelsWide()) / 2.0f : 0.0f;
    const float height = texture->texture ? static_cast<float>(texture->texture->pixelsHigh()) / 2.0f : 0.0f;
    icon_->InitializeSimple(0.0f, 0.0f, width, height, texture);
    icon_->SetCenter(iconCentre_.x, iconCentre_.y);
    icon_->SetObjectLayer(kTileLayer);
    icon_->SetTouchExtraOffsetX(kIconTouchNarrowing);
    iconAvailable_ = true;
}

bool MachineInfo::ContainsPoint(int x, int y) {
    // Tests the picture DrawIcon currently shows, so the touch area changes along with it. The
    // machine's frame counts as well, which keeps the tile reachable when neither picture exists.
    lumora::LMRBasicObject* picture = iconAvailable_ ? icon_ : placeholder_;
    return (picture != nullptr && picture->ContainsPoint(x, y)) ||
           (frame_ != nullptr && frame_->ContainsPoint(x, y));
}

void MachineInfo::setPlayReelAnim(bool play) {
    playReelAnim_ = play;
    if (glow_ != nullptr) {
        glow_->SetVisible(play);
        glow_->SetAnimated(play);
        // Rewinds in both directions, so the glow starts from its first frame each time it is
        // switched on.
        glow_->SetFrame(0);
    }
}

void MachineInfo::Unlock() {
    if (state_ != MachineIncoming) {
        // The files are not checked here. If they are already present, InitiateDownload finds that
        // out and moves the tile on to play.
        SetStatus(MachineDownload);
    }
}

void MachineInfo::SetTargetFunction(engine::Object* target, MachineReadyCallback function) {
    // The target is kept as a plain pointer and not retained, so it must outlive its use here or
    // be replaced with null, which switches the call off.
    readyTarget_ = target;
    readyFunction_ = function;
}

// Assets.

engine::Dictionary* MachineInfo::describe(engine::String* fileName, engine::String* url, float version,
                                          engine::String* checksum) {
    engine::Dictionary* descriptor = engine::Dictionary::create();
    descriptor->setObject(fileName, "fileName");
    descriptor->setObject(makeString(versionText(version)), "fileVersion");
    descriptor->setObject(url, "url");
    // Without a checksum the key is left out altogether, as ExtractDefaultAssets wants for the
    // skin and the symbols.
    if (checksum != nullptr) {
        descriptor->setObject(checksum, "md5checksum");
    }
    return descriptor;
}

// More than a look-up: each call passes the full file list to DownloadAndExtractToFolder together
// with the network state, and the answer is that call's result. Callers must therefore be ready to
// follow a job that is in progress. A refused machine gets kAssetJobNone without any call.
int MachineInfo::GetSlotEngineAssetStatus() {
    if (refused_) {
        return kestrane::kAssetJobNone;
    }
    engine::Array* list = engine::Array::create();
    list->addObject(describe(skinName_, skinURL_, skinVersion_, skinChecksum_));
    list->addObject(describe(symbolName_, symbolURL_, symbolVersion_, symbolChecksum_));
    for (engine::Object* item : *additionalAssets_) {
        auto* descriptor = static_cast<engine::Dictionary*>(item);
        // The extra descriptors are shared with ExtractDefaultAssets, which writes bundle versions
        // or 0 under the same key. The server version must be set again on each call, or a stale
        // one would be sent.
        descriptor->setObject(descriptor->objectForKey("fileVersionServer"), "fileVersion");
        list->addObject(descriptor);
    }
    return MachineAssetJobs::Current()->DownloadAndExtractToFolder(
        machineName_->text(), list, kestrane::KEGenericUtils::GetInstance()->IsConnectedToNetwork());
}

void MachineInfo::pushNoNetworkScreen() {
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new NoNetworkScreen());
}

void MachineInfo::retryWhenConnected() {
    // One registration is enough however many attempts fail before the connection returns.
    if (waitingForConnection_) {
        return;
    }
    waitingForConnection_ = true;
    lumora::LMRNotificationCenter::sharedNotificationCenter()->addObserver(
        this, &MachineInfo::OnNetworkConnectionGain, kestrane::KENetworkEvents::NetworkConnectionGain());
}

void MachineInfo::OnNetworkConnectionGain(engine::Object*) {
    // Each registration serves for one event. The flag is cleared before the status is asked,
    // because the failed case below calls retryWhenConnected, which would otherwise return without
    // registering again.
    waitingForConnection_ = false;
    lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(
        this, kestrane::KENetworkEvents::NetworkConnectionGain());
    // Only a tile still offering the download: one tapped meanwhile follows its own job.
    if (state_ != MachineDownload || refused_) {
        return;
    }
    // Not through InitiateDownload: a machine found ready must not open by itself.
    switch (GetSlotEngineAssetStatus()) {
        case kestrane::kAssetJobInProgress:
            StartDownload();
            break;
        case kestrane::kAssetJobReady:
            SetStatus(MachinePlay);
            break;
        case kestrane::kAssetJobFailed:
            retryWhenConnected();
            break;
        default:
            break;  // another machine's job runs; a tap starts this one later
    }
}

void MachineInfo::InitiateDownload() {
    if (state_ == MachineIncoming || refused_) {
        return;
    }
    // Done first so that a tile rejoining its own running job is already in the downloading state;
    // StartDownload then leaves the bar where it is instead of setting it back to 0.
    ResumeDownloadIfActive();
    switch (GetSlotEngineAssetStatus()) {
        case kestrane::kAssetJobInProgress:
            StartDownload();
            break;
        case kestrane::kAssetJobReady:
            SetStatus(MachinePlay);
            if (readyTarget_ != nullptr && readyFunction_ != nullptr) {
                (readyTarget_->*readyFunction_)(machineName_);
            }
            break;
        case kestrane::kAssetJobDownloadNeeded:
            SetStatus(MachineDownload);
            break;
        case kestrane::kAssetJobFailed:
            pushNoNetworkScreen();
            break;
        default:
            break;
    }
}

// Starts no job itself. It puts the tile into the state in which Update polls the job already
// running, and empties the bar only on entering that state.
void MachineInfo::StartDownload() {
    if (state_ != MachineDownloading) {
        SetDownloadLevel(0.0f);
    }
    SetStatus(MachineDownloading);
}

void MachineInfo::ResumeDownloadIfActive() {
    if (refused_) {
        return;
    }
    MachineAssetJobs* jobs = MachineAssetJobs::Current();
    // Both tests are needed, since the current job may belong to another machine. Once the state
    // is set, Update also closes a job that has finished or failed in the meantime.
    if (jobs->getCurrentStatus() != kestrane::kAssetJobNone &&
        jobs->IsDownloadingAssetsTo(machineName_->text())) {
        SetStatus(MachineDownloading);
    }
}

void MachineInfo::ExtractAssets() {
    if (refused_) {
        return;
    }
    // With no job in the manager the packaged files are unpacked; otherwise the normal status
    // question decides.
    if (MachineAssetJobs::Current()->getCurrentStatus() == kestrane::kAssetJobNone) {
        ExtractDefaultAssets();
        return;
    }
    const int status = GetSlotEngineAssetStatus();
    // A finished job is treated like a running one, because Update, which runs its check in the
    // downloading state, is what closes it and turns the tile to play.
    if (status == kestrane::kAssetJobInProgress || status == kestrane::kAssetJobFinished) {
        StartDownload();
    } else if (status == kestrane::kAssetJobFailed) {
        pushNoNetworkScreen();
    }
}

void MachineInfo::ExtractDefaultAssets() {
    if (refused_) {
        return;
    }
    // A packaged copy is copied into the documents folder; a version of 0 leaves the file for a
    // later download.
    auto packaged = [](const std::string& fileName) {
        // The packaged copy is looked up by its name without extension plus "zip", but copied
        // under its full file name. The return value decides which version the descriptor gets.
        const std::string path = lumora::LMRFileSaverAdapter::GetFilePathInBundle(
            lumora::LMRString::getStringByDeletingPathExtension(fileName), "zip");
        if (path.empty() || !lumora::LMRFileSaverAdapter::FileExistAtPath(path)) {
            return false;
        }
        lumora::LMRFileSaverAdapter::CopyFromAssets(fileName);
        return true;
    };
    engine::Array* list = engine::Array::create();
    // A packaged skin of version 1.5 is listed as "1.500000", one not packaged as "0.000000".
    list->addObject(
        describe(skinName_, skinURL_, packaged(skinName_->text()) ? bundledSkinVersion_ : 0.0f, nullptr));
    list->addObject(describe(symbolName_, symbolURL_,
                             packaged(symbolName_->text()) ? bundledSymbolVersion_ : 0.0f, nullptr));
    for (engine::Object* item : *additionalAssets_) {
        auto* descriptor = static_cast<engine::Dictionary*>(item);
        // Overwrites the "fileVersion" that a status question may have left in the shared
        // descriptor, in both branches, so no server version reaches ExtractDirectly.
        if (packaged(textIn(descriptor, "fileName"))) {
            descriptor->setObject(descriptor->objectForKey("fileVersionBundle"), "fileVersion");
        } else {
            descriptor->setObject(makeString(versionText(0.0f)), "fileVersion");
        }
        list->addObject(descriptor);
    }
    MachineAssetJobs::Current()->ExtractDirectly(machineName_->text(), list);
}

}  // namespace oxb
