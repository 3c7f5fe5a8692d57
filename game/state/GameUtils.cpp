/*
 * Gathers the game-wide helpers behind one shared object: number texts and digit rows, event
 * offers, the social login, story posts and icon downloads. Notifications drive much of it, and
 * their handlers mostly record state in flags and queues for later work. An icon's path runs from
 * a download pass through queueDownload to DownloadCompleted, which puts the finished file in a
 * list; DownloadCompletedAction then empties that list and has completeDownload compare digests,
 * store versions and ask for the next pass. The passes and the completion step share
 * awaitedPaths_, the icon path lists and the versions kept in the user settings, so all of them
 * have to build file names with IconFileName.
 */
#include "game/state/GameUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/LMRUtils.h"
#include "LMREngine/Utils/MD5.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/String.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/platform/Log.h"
#include "game/machines/GHMachineLoadingScreen.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/shell/screens/SplashScreen.h"
#include "game/state/GameData.h"
#include "studio/services/analytics/KestraneAnalyticsManager.h"
#include "studio/services/common/TextNumbers.h"
#include "studio/services/downloads/DownloadManager.h"
#include "studio/services/downloads/DownloadManagerEvent.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/events/LTEventManager.h"
#include "studio/services/events/LTEventManagerEvents.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/gamedata/sheets/BotUsersVO.h"
#include "studio/services/gamedata/sheets/CrossPromoVO.h"
#include "studio/services/gamedata/sheets/MobileDefaultsVO.h"
#include "studio/services/gamedata/sheets/OpenGraphVO.h"
#include "studio/services/loading/KELoadingEvents.h"
#include "studio/services/loading/KELoadingStub.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/platform/KEFacebookEvents.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {
namespace {

constexpr const char* kTag = "GameUtils";

GameUtils* sharedInstance = nullptr;

lumora::LMRNotificationCenter* centre() {
    return lumora::LMRNotificationCenter::sharedNotificationCenter();
}

// The cast yields null both for a null object and for one of another type, so either reads as an
// empty text and callers need no check of their own.
std::string textOf(const engine::Object* object) {
    const auto* text = dynamic_cast<const engine::String*>(object);
    return text ? text->text() : std::string();
}

std::string textIn(const engine::Dictionary* row, const std::string& key) {
    return row ? textOf(row->objectForKey(key)) : std::string();
}

// Negates in unsigned arithmetic because the lowest 64-bit value has no positive signed
// counterpart: -9223372036854775808 becomes 9223372036854775808 here, where a signed negation
// would overflow.
std::uint64_t magnitudeOf(std::int64_t value) {
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// Letter case is ignored, so "AB12" equals "ab12". An empty first digest matches nothing, not even
// an empty checksum. The sizes are compared before std::equal, which reads as many characters from
// b as a has.
bool sameDigest(const std::string& a, const std::string& b) {
    return !a.empty() && a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// std::remove only moves the kept characters forward and returns where they end; erase then cuts
// the leftover tail. "Ice Room" becomes "IceRoom".
std::string withoutSpaces(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// The social network's host, without scheme or path, of an address such as "http://host:1/".
std::string hostOf(const std::string& address) {
    std::size_t start = address.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    const std::size_t end = address.find('/', start);
    return address.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Guards names from sheets, the machine configuration and the social network before they are
// joined into a local path. On false the callers give up that row or picture; the second argument
// just words the log line.
bool checkSegment(const std::string& name, const char* what) {
    if (engine::DocumentsFolder::isSafePathSegment(name)) {
        return true;
    }
    engine::log(engine::LogPriority::Warn, kTag, "skipped the %s \"%s\": not a plain file name", what,
                name.c_str());
    return false;
}

}  // namespace

// The object is made without a lock, so first calls from two threads must not overlap.
GameUtils* GameUtils::GetInstance() {
    if (!sharedInstance) {
        sharedInstance = new GameUtils();
    }
    return sharedInstance;
}

// The pointer is cleared after the release, so the next GetInstance builds a new object, which
// registers its own observers.
void GameUtils::DropInstanceForTesting() {
    if (sharedInstance) {
        sharedInstance->release();
        sharedInstance = nullptr;
    }
}

std::string GameUtils::FormatNumberWithComma(std::int64_t number) {
    return lumora::LMRUtils::FormatNumberWithComma(number);
}

GameUtils::GameUtils()
    : popupQueue_(new engine::Array()),
      invitedFriends_(new engine::Array()),
      crossPromoIconList_(new engine::Dictionary()),
      crossPromoIconPathList_(new engine::Dictionary()),
      machineIconList_(new engine::Dictionary()),
      machineIconPathList_(new engine::Dictionary()) {
    // These five observers stay for the object's whole life. The ones for reloading and for the
    // login are added on demand by AddReloadObserver and DoFBSignIn.
    centre()->addObserver(this, &GameUtils::GetLTEventData, kestrane::LTEventManagerEvents::EventEnabled());
    centre()->addObserver(this, &GameUtils::DownloadCompleted,
                          kestrane::DownloadManagerEvent::DownloadCompleted());
    centre()->addObserver(this, &GameUtils::DownloadFailed, kestrane::DownloadManagerEvent::DownloadFailed());
    centre()->addObserver(this, &GameUtils::FetchCrossPromoEventData,
                          kestrane::LTEventManagerEvents::EventsFetched());
    centre()->addObserver(this, &GameUtils::GetCrossPromoEventData,
                          kestrane::LTEventManagerEvents::CrossPromoEnabled());
}

GameUtils::~GameUtils() {
    // Observers go first, so no notification can reach a half-destroyed object. The last two names
    // are listed because a reload or a login may still be awaited when the object goes.
    for (const std::string& name :
         {kestrane::LTEventManagerEvents::EventEnabled(), kestrane::DownloadManagerEvent::DownloadCompleted(),
          kestrane::DownloadManagerEvent::DownloadFailed(), kestrane::LTEventManagerEvents::EventsFetched(),
          kestrane::LTEventManagerEvents::CrossPromoEnabled(), kestrane::KELoadingEvents::GameReloading(),
          kestrane::KEFacebookEvents::FBSessionLoginSuccess()}) {
        centre()->removeObserver(this, name);
    }
    UnloadMachineLoadingScreen();
    setPopupQueue(nullptr);
    setInvitedFriends(nullptr);
    setCrossPromoIconList(nullptr);
    setCrossPromoIconPathList(nullptr);
    setMachineIconList(nullptr);
    setMachineIconPathList(nullptr);
}

// Made on demand and held by this object until UnloadMachineLoadingScreen; a call after that makes
// a new screen, so callers should not keep the pointer across an unload.
GHMachineLoadingScreen* GameUtils::getMachineLoadingScreenDelegate() {
    if (!machineLoadingScreenDelegate_) {
        machineLoadingScreenDelegate_ = new GHMachineLoadingScreen();
    }
    return machineLoadingScreenDelegate_;
}

void GameUtils::UnloadMachineLoadingScreen() {
    if (!machineLoadingScreenDelegate_) {
        return;
    }
    // The loading transition must not keep drawing a look that is gone.
    lumora::LMRLoadingScreen* transition = lumora::LMRLoadingScreen::GetInstance();
    // Compared first so that a delegate set by somebody else stays in place. It must be cleared
    // before the release below, which can destroy the screen and would leave the transition with a
    // dangling pointer.
    if (transition->delegate == machineLoadingScreenDelegate_) {
        transition->delegate = nullptr;
    }
    machineLoadingScreenDelegate_->release();
    machineLoadingScreenDelegate_ = nullptr;
}

// The answer sticks: once the adapter has reported a login, or SetFBLoggedIn has run, a later
// negative answer from the adapter does not turn it back to false. The counter goes up on every
// call, whatever the result.
bool GameUtils::IsFBLoggedIn() {
    ++loginChecks_;
    if (kestrane::KEFacebookAdapter::GetInstance()->IsLoggedIn()) {
        fbLoggedIn_ = true;
    }
    return fbLoggedIn_;
}

void GameUtils::SetFBLoggedIn() {
    fbLoggedIn_ = true;
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    settings->setBool(true, "FBLoggedIn");
    settings->synchronize();
}

// Machine types outside 0 to kMachineStorySlots - 1 read as not posted, and the setter ignores
// them, so a type without a slot never touches memory beyond the array.
bool GameUtils::getMachineStoryPosted(int machineType) const {
    return machineType >= 0 && machineType < kMachineStorySlots && machineStoryPosted_[machineType];
}

void GameUtils::setMachineStoryPosted(int machineType, bool posted) {
    if (machineType >= 0 && machineType < kMachineStorySlots) {
        machineStoryPosted_[machineType] = posted;
    }
}

void GameUtils::GetLTEventData(engine::Object* event) {
    auto* offer = dynamic_cast<kestrane::LTEMEventVO*>(event);
    if (!offer) {
        engine::log(engine::LogPriority::Warn, kTag, "an enabled event without its event object");
        return;
    }
    currentLTEvent = offer;
    // Turns the remaining time into a fixed point on the server's clock, which stays valid as time
    // passes. With 3600 remaining at server time 1000.5 the sum is 4600.5, and the cast cuts it to
    // 4600.
    const double end = static_cast<double>(offer->getRemainingTime()) +
                       kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime();
    offerExpireTime_ = static_cast<long long>(end);
    // Both flags are set together so that a new event counts as waiting and not yet shown, even if
    // an earlier offer had already been shown.
    showSpecialOffer_ = true;
    saleOfferShown_ = false;
}

void GameUtils::GetCrossPromoEventData(engine::Object* event) {
    crossPromoEvent = event;
    isCrossPromoActive_ = true;
    crossPromoShown_ = false;
}

// Chains one request to another: when the fetched type is "popup", the "newplayeroffer" events are
// asked for next. Other types, and a payload that is not a string, are ignored.
void GameUtils::FetchCrossPromoEventData(engine::Object* type) {
    if (textOf(type) == "popup") {
        kestrane::LTEventManager::GetInstance()->GetEvents("newplayeroffer");
    }
}

void GameUtils::DownloadCompleted(engine::Object* path) {
    const std::string file = textOf(path);
    engine::log(engine::LogPriority::Debug, kTag, "name : %s", file.c_str());
    // The player's own picture and the bots' pictures are read straight from disk.
    const std::string icons = lumora::LMRFileSaverAdapter::GetFilePathInDocuments("Assets/Icons/");
    // Searching backwards from position 0 makes this a plain prefix test. Such pictures have no
    // checksum or version to compare, so they just stop being awaited; they do not enter the
    // pending list and ask for no further icon pass.
    if (file.rfind(icons + "Player/", 0) == 0 || file.rfind(icons + "Players/", 0) == 0) {
        awaitedPaths_.erase(file);
        return;
    }
    // Several files can finish before DownloadCompletedAction runs, so they are queued;
    // lastDownloadedFilePath_ holds the latest one alone. Digests and sheets are left to that
    // later step, which keeps this handler short.
    lastDownloadedFilePath_ = file;
    pendingDownloadedFiles_.push_back(file);
    processDownloadedImage_ = true;
}

void GameUtils::DownloadFailed(engine::Object* path) {
    // The failure names the file in the download folder; a retry finds it still queued.
    awaitedPaths_.erase(kestrane::DownloadManager::AssetsPathFor(textOf(path)));
    // A failure asks for another pass of the kind that was running. That pass can take up the file
    // again because its path is no longer awaited, within the limit kept by queueDownload.
    if (downloadingCrossPromoIcon_) {
        downloadNextCrossPromoIcon_ = true;
    } else {
        downloadNextIcon_ = true;
    }
}

void GameUtils::AddReloadObserver() {
    centre()->addObserver(this, &GameUtils::ReloadGame, kestrane::KELoadingEvents::GameReloading());
}

// Works once per registration: the observer is removed before the splash screen loads, so a
// repeated notification does not start a second reload until AddReloadObserver is called again.
void GameUtils::ReloadGame(engine::Object*) {
    centre()->removeObserver(this, kestrane::KELoadingEvents::GameReloading());
    lumora::LMRLoadingScreen::GetInstance()->LoadScreen(new SplashScreen(true));
}

void GameUtils::DoFBSignIn() {
    kestrane::KEFacebookAdapter::GetInstance()->DoSingleSignOn();
    centre()->addObserver(this, &GameUtils::FBSessionOpened,
                          kestrane::KEFacebookEvents::FBSessionLoginSuccess());
}

void GameUtils::FBSessionOpened(engine::Object*) {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    // The login is recorded before the new lobby is made, so code that asks IsFBLoggedIn while the
    // lobby is being built already gets true.
    SetFBLoggedIn();
    centre()->removeObserver(this, kestrane::KEFacebookEvents::FBSessionLoginSuccess());
    auto* lobby = new MachineSelectionScreen(false);
    kestrane::KELoadingStub::GetInstance()->ReloadWith(lobby);
    // Drops the reference that came with new, after the lobby has been handed to the loading stub;
    // the pointer must not be used past this line.
    lobby->release();
}

// Number formats.

bool GameUtils::IsNewerThanGameVersion(const std::string& machineVersion) {
    // The versions are compared as numbers and strictly, so a machine whose number equals the
    // game's does not count as newer.
    return kestrane::leadingDouble(machineVersion) >
           kestrane::leadingDouble(kestrane::KEGenericUtils::GetInstance()->GetGameVersion());
}

std::string GameUtils::FormatCoinsForHUD(std::int64_t value) {
    return lumora::LMRUtils::FormatNumberWithSigns(value);
}

std::string GameUtils::FormatCoinsForDisplay(std::int64_t value) {
    struct Threshold {
        std::uint64_t value;
        char letter;
    };
    // Ordered from largest to smallest, because the loop takes the first threshold that the
    // magnitude reaches. 1,000,000 itself becomes "1.00M", while 999,999 reaches none and is
    // written out in full.
    static constexpr Threshold kThresholds[] = {
        {1000000000000000ULL, 'Q'}, {1000000000000ULL, 'T'}, {1000000000ULL, 'B'}, {1000000ULL, 'M'}};
    const std::uint64_t magnitude = magnitudeOf(value);
    const std::string sign = value < 0 ? "-" : "";
    for (const Threshold& threshold : kThresholds) {
        if (magnitude < threshold.value) {
            continue;
        }
        // Two decimals, cut, not rounded.
        const std::uint64_t scaled = magnitude / (threshold.value / 100000) / 1000;
        // The scaled value counts hundredths of the unit. For 1,234,567,890 the divisor is 10,000,
        // giving 123,456 and then 123, so the text is "1.23B"; -2,500,000 gives 250 and "-2.50M".
        char tail[8];
        // The remainder is below 100, so the tail is four characters and its terminator, well
        // within the buffer. The zero padding matters: 1,050,000 scales to 105 and must read
        // "1.05M", not "1.5M".
        std::snprintf(tail, sizeof tail, ".%02u%c", static_cast<unsigned>(scaled % 100), threshold.letter);
        return sign + lumora::LMRUtils::FormatNumberWithComma(static_cast<long long>(scaled / 100)) + tail;
    }
    return FormatNumberWithComma(value);
}

// The digit row.

engine::Array* GameUtils::GetNumberDisplayArrayFor(int value, engine::String* animationName,
                                                   engine::Point position, int spacing) {
    // The member serves as working space for the two helpers below, which need it set. It is
    // cleared again before returning, so the caller alone holds the new array and has to release
    // it.
    numberDisplayArray = new engine::Array();
    SetNumberDisplayObjects(value, animationName);
    SetNumberDisplayPositions(position, spacing);
    engine::Array* row = numberDisplayArray;
    numberDisplayArray = nullptr;
    return row;
}

void GameUtils::SetNumberDisplayObjects(int value, engine::String* animationName) {
    // The sign is dropped, so -407 shows the same digits as 407. Unsigned arithmetic also covers
    // the lowest int, whose magnitude does not fit an int until it has been divided by ten.
    const unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    // The higher digits are added first, which puts the row in reading order: 407 calls itself
    // with 40, that call with 4, and the frames added are 4, 0 and 7. Zero skips the recursion and
    // still gets its one digit.
    if (magnitude / 10 > 0) {
        SetNumberDisplayObjects(static_cast<int>(magnitude / 10), animationName);
    }
    auto* digit = new lumora::LMRBasicObject();
    digit->PlayAnimationWithName(animationName, 0.0f);
    // The texture name is read from the digit itself, so the animation has to be started before
    // this line.
    digit->SetTexture(lumora::LMRTextureCache::GetTextureWithName(digit->GetTextureName()));
    digit->SetFrame(static_cast<int>(magnitude % 10));
    numberDisplayArray->addObject(digit);
    digit->release();
}

void GameUtils::SetNumberDisplayPositions(engine::Point position, int spacing) {
    const std::size_t count = numberDisplayArray->count();
    // Gaps lie between digits, hence one fewer than the count. The test for zero keeps the
    // unsigned subtraction from wrapping to a huge number on an empty row.
    float total = static_cast<float>(spacing) * static_cast<float>(count > 0 ? count - 1 : 0);
    for (engine::Object* object : *numberDisplayArray) {
        total += static_cast<lumora::LMRBasicObject*>(object)->GetDrawRectWidth();
    }
    // Centres the whole row on position.x. Three digits 20 wide with spacing 2 make a total of 64,
    // so at position 100 the row starts at 68 and the digits are centred at 78, 100 and 122.
    float x = position.x - total / 2.0f;
    for (engine::Object* object : *numberDisplayArray) {
        auto* digit = static_cast<lumora::LMRBasicObject*>(object);
        // The half width is cut to a whole number, so a digit 21 wide moves x by 10 before and 10
        // after its centre.
        const auto half = static_cast<float>(static_cast<int>(digit->GetDrawRectWidth() / 2.0f));
        x += half;
        digit->SetCenter(x, position.y);
        x += static_cast<float>(spacing) + half;
    }
}

void GameUtils::EnableClippingInRect(float x, float y, float width, float height) {
    lumora::GLUtils::EnableClippingInRect(x, y, width, height);
}

void GameUtils::DisableClipping() {
    lumora::GLUtils::DisableClipping();
}

// Sheets and lists.

int GameUtils::GetFrequencyOfInstantMoneyForBet(int) {
    // The bet is ignored: the figure comes from the first "mobileDefaults" row for all bets. A
    // sheet without rows and a negative figure both give 0.
    engine::Array* rows =
        kestrane::KEGameDataManager::GetVOArray<kestrane::MobileDefaultsVO>("mobileDefaults");
    if (rows->count() == 0) {
        return 0;
    }
    const int rounds = static_cast<kestrane::MobileDefaultsVO*>(rows->objectAt(0))->instantMoneyRounds;
    return rounds > 0 ? rounds : 0;
}

engine::Array* GameUtils::GetIAPProductIDList() {
    static const char* const kPacks[] = {"pack7",       "pack8",       "pack9",          "pack10",
                                         "pack11",      "pack12",      "tokenpack1",     "tokenpack2",
                                         "tokenpack3",  "tokenpack4",  "tokenpack5",     "tokenpack6",
                                         "bundlepack1", "bundlepack2", "bundlepack3",    "bundlepack4",
                                         "bundlepack5", "bundlepack6", "dailyscratchers"};
    // A new array for each call, in the order of the table; the caller owns it and releases it.
    auto* ids = new engine::Array();
    for (const char* pack : kPacks) {
        ids->addObject(lumora::LMRString::createWithFormat("%s.%s", "com.kestrane", pack));
    }
    return ids;
}

void GameUtils::StoreInvitedFriendsList() {
    // Puts the list into the settings without calling synchronize, unlike SetFBLoggedIn.
    lumora::LMRUserDefaults::standardUserDefaults()->setCCObject(invitedFriends_, "InvitedFriendsList");
}

// Stories.

std::string GameUtils::URLEncode(const std::string& text) {
    return lumora::LMRString::percentEncoded(text);
}

std::string GameUtils::StoryAddress(int storyId, double serverTime) {
    // The fixed text takes 33 characters and the id at most 11, which leaves 51 for the time with
    // its six decimals. snprintf cuts a longer text instead of writing past the buffer.
    char path[96];
    std::snprintf(path, sizeof path, "/action/action.php?id=%d&timestamp=%f", storyId, serverTime);
    return "https://" + hostOf(lumora::ServerAddresses::gameServerBase()) + path;
}

namespace {

// The "OpenGraph" row at position storyId - 1, or null.
kestrane::OpenGraphVO* storyRow(int storyId) {
    engine::Array* rows = kestrane::KEGameDataManager::GetVOArray<kestrane::OpenGraphVO>("OpenGraph");
    // Story ids count from 1. The first test is needed for 0, which would pass the second one and
    // then index the row before the first.
    if (storyId < 1 || static_cast<std::size_t>(storyId) > rows->count()) {
        return nullptr;
    }
    return static_cast<kestrane::OpenGraphVO*>(rows->objectAt(static_cast<std::size_t>(storyId - 1)));
}

std::string storyAddress(int storyId, int level) {
    std::string address =
        GameUtils::StoryAddress(storyId, kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime());
    // Level 0 stands for a story without a level, so the parameter is left out entirely.
    if (level != 0) {
        address += "&level=" + std::to_string(level);
    }
    return address;
}

}  // namespace

// Gives up silently when nobody is logged in or the sheet has no row for the story. The last
// argument is unused here; amounts are sent by PublishExplicitOGStoryToFB.
void GameUtils::PublishOGStoryToFB(int storyId, int level, long long) {
    kestrane::KEFacebookAdapter* social = kestrane::KEFacebookAdapter::GetInstance();
    if (!social->IsLoggedIn()) {
        return;
    }
    const kestrane::OpenGraphVO* row = storyRow(storyId);
    if (!row) {
        return;
    }
    social->PostCustomOpenGraphStoryBoardInFB(kStoryNamespace, row->object, row->action,
                                              storyAddress(storyId, level));
}

void GameUtils::PublishExplicitOGStoryToFB(int storyId, const std::string& message, int level,
                                           long long amount) {
    kestrane::KEFacebookAdapter* social = kestrane::KEFacebookAdapter::GetInstance();
    if (!social->IsLoggedIn()) {
        return;
    }
    const kestrane::OpenGraphVO* row = storyRow(storyId);
    if (!row) {
        return;
    }
    std::string address = storyAddress(storyId, level);
    // Encoding comes last, after the spaces are gone, so that a character such as "&" in a name
    // cannot start a new parameter of the address.
    address += "&playerName=" + URLEncode(withoutSpaces(social->GetFirstName()));
    const std::string win = std::to_string(amount);
    // Stories 36 and 37 carry the amount and the bonus machine's name, which must have been set
    // beforehand; 35 carries the row's title. Other stories get no extra parameters, and their
    // amount goes unused.
    if (storyId == 36) {
        address += "&fire_bonus_win=" + win + "&fire_bonus_room=" + URLEncode(bonusMachineName_);
    } else if (storyId == 37) {
        address += "&ice_bonus_win=" + win + "&ice_bonus_room=" + URLEncode(bonusMachineName_);
    } else if (storyId == 35) {
        address += "&win_title=" + URLEncode(withoutSpaces(row->title));
    }
    social->PostOpenGraphStoryExplicit(kStoryNamespace, row->object, row->action, address, message);
}

void GameUtils::FBBackgroundPublish(engine::Dictionary* post) {
    // The post is converted at this last step, so callers pass it in its held form. The share is
    // counted right after the call, without waiting for an outcome.
    kestrane::KEFacebookAdapter::GetInstance()->PublishToFeedInBackground(PlainFeedPost(post));
    kestrane::KestraneAnalyticsManager::GetInstance()->TrackFacebookShare();
}

engine::Dictionary* GameUtils::PlainFeedPost(const engine::Dictionary* post) {
    if (post == nullptr) {
        return nullptr;
    }
    // The post's texts come from the "feeds" sheet and the player's name in the held (JSON-escaped)
    // form the JSON reader keeps; the wall must show them as written. "actions" is JSON text itself
    // and stays as it is.
    engine::Dictionary* plain = engine::Dictionary::create();
    // Builds a copy and leaves the original in its held form, because unescaping the same text
    // twice would damage any backslash meant to be shown. Values that are not strings are carried
    // over as the same objects, not copied.
    for (const engine::Dictionary::Entry& entry : *post) {
        const auto* text = dynamic_cast<const engine::String*>(entry.value);
        if (text != nullptr && entry.key != "actions") {
            plain->setObject(engine::String::create(lumora::LMRJSONParser::UnescapeString(text->text())),
                             entry.key);
        } else {
            plain->setObject(entry.value, entry.key);
        }
    }
    return plain;
}

// Icon and picture downloads.

std::string GameUtils::IconFileName(const std::string& address) {
    // Splits at the last dot, so "icons/fire.ice.png" is passed on as "fire.ice" and "png"; a name
    // without a dot gets an empty extension. The result is the local file name, the settings key
    // for the stored version and what completeDownload matches on.
    const std::string last = lumora::LMRString::getLastPathComponent(address);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string::npos) {
        return lumora::LMRUtils::AppendSuffix(last, "");
    }
    return lumora::LMRUtils::AppendSuffix(last.substr(0, dot), last.substr(dot + 1));
}

// The returned path has no closing slash, so callers add it. The backup flag is removed just when
// the folder is created, not on later calls.
std::string GameUtils::iconFolder() {
    const std::string folder = lumora::LMRFileSaverAdapter::GetFilePathInDocuments("Assets/Icons");
    if (!lumora::LMRFileSaverAdapter::FileExistAtPath(folder)) {
        lumora::LMRFileSaverAdapter::CreateFolderInPath(folder);
        lumora::LMRFileSaverAdapter::RemoveFromBackupFlag(folder);
    }
    return folder;
}

bool GameUtils::queueDownload(const std::string& address, const std::string& localPath) {
    // A path seen for the first time starts at 0. The limit ends what could otherwise go on
    // forever: a file that keeps failing its checksum asks for another pass, which would queue it
    // again.
    int& times = queuedPaths_[localPath];
    if (times >= kMaxQueuesPerPath) {
        return false;
    }
    // A file still waiting in the queue is not queued again and does not count.
    if (!kestrane::DownloadManager::GetInstance()->AddFilesToDownload(address, localPath)) {
        return false;
    }
    // Counted and marked as awaited after the queue has accepted the file. Marking a refused one
    // here would make the icon passes skip it while waiting for a download this call did not
    // start.
    ++times;
    awaitedPaths_.insert(localPath);
    return true;
}

void GameUtils::DownloadMachineIcons() {
    // Cleared at the start, so a request for another pass raised while this one runs is not lost.
    downloadNextIcon_ = false;
    const std::string folder = iconFolder();
    const std::string base = lumora::ServerAddresses::gameServerBase();
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    engine::Array* machines = GameData::GetInstance()->GetMachineConfigValues();
    // The rows are null until the machine configuration has arrived; an empty array then stands in
    // and the loop does nothing.
    for (const engine::Object* entry : machines ? *machines : *engine::Array::create()) {
        const auto* row = dynamic_cast<const engine::Dictionary*>(entry);
        const std::string machine = textIn(row, "machineName");
        // A machine whose icon path is already recorded is finished, which spares later passes
        // from reading and digesting its file again.
        if (!row || machineIconPathList_->objectForKey(machine)) {
            continue;
        }
        const std::string imageName = textIn(row, "imageName");
        const std::string fileName = IconFileName(imageName);
        if (!checkSegment(machine, "machine name") || !checkSegment(fileName, "icon name")) {
            continue;
        }
        const std::string localPath = folder + "/" + fileName;
        // A file still on its way is left alone. It could be partly written, and the digest test
        // below would then remove it in the middle of the download.
        if (awaitedPaths_.count(localPath)) {
            continue;
        }
        const std::string imageVersion =
            row->objectForKey("imageVersion") ? textIn(row, "imageVersion") : "0";
        // Without a stored version the icon counts as version 0, and so does a row without one; 0
        // is not below 0, so such an icon is judged by its digest alone. A stored 1 against a
        // row's 2 is outdated.
        const double stored = engine::String(settings->getString(fileName, "0")).doubleValue();
        const bool present = lumora::LMRFileSaverAdapter::FileExistAtPath(localPath);
        const bool outdated = stored < engine::String(imageVersion).doubleValue();
        // The test for presence comes first, so no digest is computed for a file that does not
        // exist.
        const bool mismatched =
            present && !sameDigest(lumora::MD5::digestFile(localPath), textIn(row, "imageChecksum"));
        if (!present || outdated || mismatched) {
            // The queue skips files that exist: an outdated or damaged icon goes first.
            if (present) {
                lumora::LMRFileSaverAdapter::RemoveFileInDocuments("Assets/Icons/" + fileName);
            }
            queueDownload(base + imageName, localPath);
        } else {
            machineIconPathList_->setObject(lumora::LMRString::createWithString(localPath), machine);
        }
    }
    // Started once, after the loop has queued all it needs, and also when nothing was added.
    kestrane::DownloadManager::GetInstance()->InitDownLoad();
}

void GameUtils::DownloadCrossPromoIcons() {
    downloadNextCrossPromoIcon_ = false;
    engine::Array* rows = kestrane::KEGameDataManager::GetVOArray<kestrane::CrossPromoVO>("CrossPromo");
    const std::string folder = iconFolder();
    const std::string base = lumora::ServerAddresses::gameServerBase();
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    for (const engine::Object* entry : *rows) {
        const auto* row = static_cast<const kestrane::CrossPromoVO*>(entry);
        // Icons are recorded under their file name without folder and extension; completeDownload
        // builds the same key, and the two have to stay alike.
        const std::string key = lumora::LMRString::getStringByDeletingPathExtension(
            lumora::LMRString::getLastPathComponent(row->icon));
        if (crossPromoIconPathList_->objectForKey(key)) {
            continue;
        }
        const std::string fileName = IconFileName(row->icon);
        if (!checkSegment(fileName, "icon name")) {
            continue;
        }
        const std::string localPath = folder + "/" + fileName;
        if (awaitedPaths_.count(localPath)) {
            continue;
        }
        // An icon without a stored version counts as version 1 here, not 0 as for machines: a
        // present file is kept for a row at version 1 and replaced for one at version 2.
        const double stored = engine::String(settings->getString(fileName, "1")).doubleValue();
        const auto version = static_cast<double>(row->iconVersion);
        bool present = lumora::LMRFileSaverAdapter::FileExistAtPath(localPath);
        if (present && version > stored) {
            // The new version is stored once its file has arrived and matched its checksum.
            lumora::LMRFileSaverAdapter::RemoveFileInDocuments("Assets/Icons/" + fileName);
            present = false;
        }
        if (!present || version > stored) {
            queueDownload(base + row->icon, localPath);
        } else {
            crossPromoIconPathList_->setObject(lumora::LMRString::createWithString(localPath), key);
        }
    }
    kestrane::DownloadManager::GetInstance()->InitDownLoad();
}

void GameUtils::DownloadCompletedAction() {
    processDownloadedImage_ = false;
    while (!pendingDownloadedFiles_.empty()) {
        // Copied before the pop, since a reference to the front element would dangle once it is
        // removed.
        const std::string path = pendingDownloadedFiles_.front();
        pendingDownloadedFiles_.pop_front();
        completeDownload(path);
    }
}

void GameUtils::completeDownload(const std::string& path) {
    // Taken off the awaited set whatever the checksum says; otherwise a damaged file would be
    // skipped by the following passes instead of being fetched again.
    awaitedPaths_.erase(path);
    const std::string downloaded = lumora::LMRString::getLastPathComponent(path);
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    // The flag decides which table the file is looked up in, so it must still describe the pass
    // that queued the file.
    if (downloadingCrossPromoIcon_) {
        engine::Array* rows = kestrane::KEGameDataManager::GetVOArray<kestrane::CrossPromoVO>("CrossPromo");
        for (const engine::Object* entry : *rows) {
            const auto* row = static_cast<const kestrane::CrossPromoVO*>(entry);
            if (IconFileName(row->icon) != downloaded) {
                continue;
            }
            // The path and the version are stored together and just on a match, so a stored
            // version stands for a file that passed its checksum. The search ends at the first row
            // with this file name; another row sharing it is picked up by the next pass, which
            // finds the file present.
            if (sameDigest(lumora::MD5::digestFile(path), row->checksum)) {
                const std::string key = lumora::LMRString::getStringByDeletingPathExtension(
                    lumora::LMRString::getLastPathComponent(row->icon));
                crossPromoIconPathList_->setObject(lumora::LMRString::createWithString(path), key);
                settings->setString(
                    lumora::LMRString::createWithFloat(static_cast<float>(row->iconVersion))->text(),
                    downloaded);
            }
            break;
        }
        downloadNextCrossPromoIcon_ = true;
        return;
    }
    engine::Array* machines = GameData::GetInstance()->GetMachineConfigValues();
    for (const engine::Object* entry : machines ? *machines : *engine::Array::create()) {
        const auto* row = dynamic_cast<const engine::Dictionary*>(entry);
        if (!row || IconFileName(textIn(row, "imageName")) != downloaded) {
            continue;
        }
        // On a mismatch nothing is stored and the file stays on disk. The next
        // DownloadMachineIcons pass sees the wrong digest, removes it and queues it again if the
        // limit allows.
        if (sameDigest(lumora::MD5::digestFile(path), textIn(row, "imageChecksum"))) {
            settings->setString(textIn(row, "imageVersion"), downloaded);
            machineIconPathList_->setObject(lumora::LMRString::createWithString(path),
                                            textIn(row, "machineName"));
        }
        break;
    }
    // Asked for whether or not the file matched a row, so one bad icon does not stop the remaining
    // ones.
    downloadNextIcon_ = true;
}

void GameUtils::DownloadPlayerIcon() {
    kestrane::KEFacebookAdapter* social = kestrane::KEFacebookAdapter::GetInstance();
    if (!social->IsLoggedIn()) {
        return;
    }
    const std::string socialId = social->GetUserID();
    // The id becomes part of both a file name and a web address, so one that is not a plain name
    // ends the method before any path is built.
    if (!checkSegment(socialId, "social id")) {
        return;
    }
    const std::string folder = lumora::LMRFileSaverAdapter::GetFilePathInDocuments("Assets/Icons/Player");
    if (!lumora::LMRFileSaverAdapter::FileExistAtPath(folder)) {
        lumora::LMRFileSaverAdapter::CreateFolderInPath(folder);
    }
    const std::string localPath = folder + "/PI_" + socialId + "-hd.jpeg";
    // A picture already on disk is kept as it is, with no version or digest compared, so a changed
    // profile picture is not fetched while the old file exists.
    if (lumora::LMRFileSaverAdapter::FileExistAtPath(localPath)) {
        return;
    }
    const std::string address = lumora::ServerAddresses::socialPictureHost() + "/" + socialId +
                                "/picture?type=square&width=160&height=160";
    if (queueDownload(address, localPath)) {
        kestrane::DownloadManager::GetInstance()->InitDownLoad();
    }
}

std::string GameUtils::IconPath() {
    // Must follow the naming in DownloadPlayerIcon: id 42 gives a path ending in "PI_42-hd.jpeg".
    // Without a login or a usable id the bare prefix comes back, which matches no picture saved
    // there.
    std::string path = lumora::LMRFileSaverAdapter::GetFilePathInDocuments("Assets/Icons/Player/PI_");
    if (IsFBLoggedIn()) {
        const std::string socialId = kestrane::KEFacebookAdapter::GetInstance()->GetUserID();
        // A name that could leave the folder names no picture.
        if (engine::DocumentsFolder::isSafePathSegment(socialId)) {
            path += socialId + "-hd.jpeg";
        }
    }
    return path;
}

void GameUtils::StartBotImageDownload() {
    engine::Array* rows = kestrane::KEGameDataManager::GetVOArray<kestrane::BotUsersVO>("botUsers");
    const std::string base = lumora::ServerAddresses::gameServerBase();
    for (const engine::Object* entry : *rows) {
        const auto* row = static_cast<const kestrane::BotUsersVO*>(entry);
        if (!checkSegment(row->id, "bot id")) {
            continue;
        }
        const std::string folder =
            lumora::LMRFileSaverAdapter::GetFilePathInDocuments("Assets/Icons/Players");
        // Checked inside the loop, so the folder is made once a row with a usable id turns up. The
        // backup flag is removed from the whole "Assets" folder, not just from this one.
        if (!lumora::LMRFileSaverAdapter::FileExistAtPath(folder)) {
            lumora::LMRFileSaverAdapter::CreateFolderInPath(folder);
            lumora::LMRFileSaverAdapter::RemoveFromBackupFlag(
                lumora::LMRFileSaverAdapter::GetFilePathInDocuments("Assets"));
        }
        const std::string localPath = folder + "/" + row->id + "-hd.png";
        // Bot pictures are fetched when missing and not refreshed afterwards. Their folder is one
        // of the two that DownloadCompleted handles early, so they do not reach completeDownload.
        if (!lumora::LMRFileSaverAdapter::FileExistAtPath(localPath)) {
            queueDownload(base + row->profileImage, localPath);
        }
    }
    kestrane::DownloadManager::GetInstance()->InitDownLoad();
}

}  // namespace oxb
