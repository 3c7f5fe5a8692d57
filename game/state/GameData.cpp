/*
 * Answers questions about tunable game values by searching the sheets held by KEGameDataManager.
 * Many lookups go through rows(), which keeps one converted array per sheet name and rebuilds it
 * when the manager returns a different sheet; bet and segmentation lookups ask for converted rows
 * on each call, and text lookups read the raw dictionary rows. Single settings come from row 0 of
 * "mobileDefaults" through defaults(). A lookup without a match generally gives a neutral value
 * such as 0, an empty string or null. Purchase packs arrive separately, by a notification that
 * LoadLeanplumValues subscribes to and SetLeanplumPurchasePacks handles.
 */
#include "game/state/GameData.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/NumberRange.h"
#include "engine/base/String.h"
#include "engine/platform/Log.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/common/TextNumbers.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/gamedata/sheets/AchievementsVO.h"
#include "studio/services/gamedata/sheets/InstantMoneyVO.h"
#include "studio/services/gamedata/sheets/KRCBenefitsVO.h"
#include "studio/services/gamedata/sheets/ProgressiveBonusVO.h"
#include "studio/services/gamedata/sheets/RuinRateVO.h"
#include "studio/services/gamedata/sheets/TournamentConfigVO.h"
#include "studio/services/gamedata/sheets/TournamentSegmentationVO.h"
#include "studio/services/gamedata/sheets/UserSegmentationVO.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/platform/LeanplumAdapter.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"

namespace oxb {

using kestrane::KEGameDataManager;
using lumora::LMRString;

namespace {

constexpr const char* kTag = "GameData";
constexpr const char* kMobileDefaults = "mobileDefaults";
// Both scratcher sheets are read through columns "value1" to "value18", so this is also the length
// of a filled result.
constexpr int kDailyBonusValues = 18;

// Returns the pointer by reference so that GetInstance can fill it and DropInstanceForTesting can
// clear it.
GameData*& instanceSlot() {
    static GameData* instance = nullptr;
    return instance;
}

// The integer part of a float, held to the int range (NaN gives 0): server factors can put a bonus
// beyond that range, where a plain conversion has no defined result.
int truncatedToInt(float value) {
    return engine::clampedCast<int>(value);
}

// The cast is unchecked: the caller must know that the array holds T and that the index is in
// range.
template <typename T>
T* rowAt(engine::Array* objects, std::size_t index) {
    return static_cast<T*>(objects->objectAt(index));
}

// The row just before the first whose threshold lies above the balance; -1 before the first row.
int segmentIndex(engine::Array* rows, long long balance);

// Relies on rows sorted by rising threshold. With thresholds 0, 1000 and 5000, a balance of 1000
// passes two rows and gives index 1, since a threshold equal to the balance counts as reached. An
// empty sheet gives -1.
int segmentIndex(engine::Array* rows, long long balance) {
    int below = 0;
    for (const engine::Object* object : *rows) {
        if (static_cast<const kestrane::BetStructureVO*>(object)->playerCoinBalanceExceeding > balance) {
            break;
        }
        ++below;
    }
    return below - 1;
}

// A null row, a row that is no dictionary, a missing key and a value that is no string all give
// the empty string, so callers cannot tell these cases from an empty cell.
std::string textIn(const engine::Object* row, const std::string& key) {
    const auto* dictionary = dynamic_cast<const engine::Dictionary*>(row);
    const auto* string =
        dictionary ? dynamic_cast<const engine::String*>(dictionary->objectForKey(key)) : nullptr;
    return string ? string->text() : std::string();
}

// The first raw row of the sheet whose column holds exactly the text.
engine::Dictionary* rawRowWhere(const char* sheetName, const std::string& column, const std::string& text) {
    engine::Array* rows = KEGameDataManager::GetInstance()->getSheetData(sheetName);
    if (!rows) {
        return nullptr;
    }
    for (engine::Object* element : *rows) {
        auto* row = dynamic_cast<engine::Dictionary*>(element);
        // The hasKey test matters when the wanted text is empty: textIn gives an empty string for
        // a missing column, which would then count as a match.
        if (row && row->hasKey(column) && textIn(row, column) == text) {
            return row;
        }
    }
    return nullptr;
}

void replaceFirst(std::string& text, const std::string& find, const std::string& with) {
    const std::size_t at = text.find(find);
    if (at != std::string::npos) {
        text.replace(at, find.size(), with);
    }
}

void replaceAll(std::string& text, const std::string& find, const std::string& with) {
    std::size_t at = 0;
    while ((at = text.find(find, at)) != std::string::npos) {
        text.replace(at, find.size(), with);
        // Continues after the inserted text, so a replacement that itself contains the searched
        // text is not expanded again, which could loop without end.
        at += with.size();
    }
}

// Without a user the name is empty, so a placeholder filled from it disappears from the post text.
std::string playerFirstName() {
    const User* user = User::GetInstance();
    return user ? user->getFirstName() : std::string();
}

// A copy of a raw row (belonging to the current frame) with "id" removed and "picture" made absolute.
engine::Dictionary* postFromRow(const engine::Dictionary* row, const std::string& pictureBase) {
    // The raw row belongs to the sheet and is read again by later lookups, so the post is edited
    // on a copy.
    auto* post = static_cast<engine::Dictionary*>(row->copy());
    engine::autoreleased(post);
    post->removeObjectForKey("id");
    // A row without a picture still gets an entry, holding the base address alone.
    post->setObject(LMRString::createWithString(pictureBase + textIn(row, "picture")), "picture");
    return post;
}

}  // namespace

GameData* GameData::GetInstance() {
    GameData*& instance = instanceSlot();
    if (!instance) {
        instance = new GameData();
    }
    return instance;
}

void GameData::DropInstanceForTesting() {
    GameData*& instance = instanceSlot();
    if (instance) {
        // The observer that LoadLeanplumValues may have registered is taken out first, so the
        // notification centre does not call an instance that has been released.
        lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(instance,
                                                                                  kLeanplumContentLoaded);
        instance->release();
        instance = nullptr;
    }
}

GameData::GameData()
    : gameData_(new engine::Dictionary()),
      machineConfig_(new engine::Dictionary()),
      leanplumPurchasePacks_(new engine::Array()),
      emptyBetRange_(new engine::Array()),
      superseded_(new engine::Array()) {
    // This can be empty when the sheets are not there yet; defaults() then tries again on each
    // call until it has a row.
    setMobileDefaults(KEGameDataManager::GetVOArray<kestrane::MobileDefaultsVO>(kMobileDefaults));
}

GameData::~GameData() {
    // Passing null gives up the reference held on whatever these three members point at now. The
    // three arrays after them are filled and emptied but not reassigned, so they are released
    // directly.
    setGameData(nullptr);
    setMachineConfig(nullptr);
    setMobileDefaults(nullptr);
    leanplumPurchasePacks_->release();
    emptyBetRange_->release();
    superseded_->release();
    for (auto& kept : keptSheets_) {
        if (kept.second.objects) {
            kept.second.objects->release();
        }
        engine::assignRetained(kept.second.sheet, nullptr);
    }
}

void GameData::setGameData(engine::Dictionary* gameData) {
    engine::assignRetained(gameData_, gameData);
}

void GameData::setMachineConfig(engine::Dictionary* machineConfig) {
    engine::assignRetained(machineConfig_, machineConfig);
}

void GameData::setMobileDefaults(engine::Array* mobileDefaults) {
    engine::assignRetained(mobileDefaults_, mobileDefaults);
}

// Reuses the converted rows as long as the manager returns the same sheet array, compared by
// pointer and not by content. Otherwise the old rows move to superseded_ before their own
// reference is dropped, so row pointers handed out earlier, for example by GetPackByName or
// GetBotForID, stay valid until this object is destroyed.
template <typename T>
engine::Array* GameData::keptObjects(const std::string& sheetName, KeptSheet& kept) {
    engine::Array* current = KEGameDataManager::GetInstance()->getSheetData(sheetName);
    if (kept.objects && kept.sheet == current) {
        return kept.objects;
    }
    if (kept.objects) {
        superseded_->addObject(kept.objects);
        kept.objects->release();
    }
    // Holding the raw sheet keeps its address from being reused by a later array, which would make
    // the pointer comparison above miss a change.
    engine::assignRetained(kept.sheet, current);
    kept.objects = KEGameDataManager::GetVOArray<T>(current);
    kept.objects->retain();
    return kept.objects;
}

// The sheet name is the only key, so each name must be used with one T throughout: a second type
// would receive the rows converted for the first and cast them wrongly.
template <typename T>
GameData::Rows<T> GameData::rows(const char* sheetName) {
    auto kept = keptSheets_.find(std::string_view(sheetName));
    if (kept == keptSheets_.end()) {
        kept = keptSheets_.emplace(sheetName, KeptSheet{}).first;
    }
    return {keptObjects<T>(kept->first, kept->second)};
}

// Gives null while the sheet has no row, so callers test the result before reading a field. Unlike
// rows(), it does not notice when the manager later replaces the sheet.
const kestrane::MobileDefaultsVO* GameData::defaults() const {
    const engine::Array* sheet = nullptr;
    // The sheet is fetched inside the condition, so the manager is asked only while no row is
    // held.
    if ((mobileDefaults_ == nullptr || mobileDefaults_->empty()) &&
        (sheet = KEGameDataManager::GetInstance()->getSheetData(kMobileDefaults)) != nullptr &&
        !sheet->empty()) {
        // Made before the sheets arrived (the game layer asks for the machine configuration from
        // the first frame): the rows are kept as soon as they exist, and then for the run.
        engine::assignRetained(mobileDefaults_,
                               KEGameDataManager::GetVOArray<kestrane::MobileDefaultsVO>(kMobileDefaults));
    }
    return mobileDefaults_ && !mobileDefaults_->empty()
               ? rowAt<kestrane::MobileDefaultsVO>(mobileDefaults_, 0)
               : nullptr;
}

// Bets.

int GameData::GetUserSegmentIndex(long long balance) {
    // Passes on -1 for a balance below the first threshold or for an empty sheet; betRow, in
    // contrast, falls back to the first row.
    return segmentIndex(KEGameDataManager::GetVOArray<kestrane::BetStructureVO>("betStructure"), balance);
}

// Gives null only when the sheet is empty. The rows are not retained here, so the methods below
// read what they need at once instead of storing the row.
const kestrane::BetStructureVO* GameData::betRow(long long balance) {
    engine::Array* rows = KEGameDataManager::GetVOArray<kestrane::BetStructureVO>("betStructure");
    int index = segmentIndex(rows, balance);
    if (index < 0) {
        // Reported once per instance, as the bet getters can come through here again and again
        // with the same balance.
        if (!betFallbackReported_) {
            betFallbackReported_ = true;
            engine::log(engine::LogPriority::Error, kTag,
                        "no bet segment for balance %lld (%zu betStructure rows); using the first row",
                        balance, rows->count());
        }
        index = 0;
    }
    // The fallback index 0 is valid only if there is a row, so emptiness is tested after it.
    return rows->empty() ? nullptr : rowAt<kestrane::BetStructureVO>(rows, static_cast<std::size_t>(index));
}

int GameData::GetNumBetAmountsforBalance(long long balance) {
    return static_cast<int>(GetBetAmountsforBalance(balance)->count());
}

int GameData::GetDefaultBetAmount(long long balance) {
    const kestrane::BetStructureVO* row = betRow(balance);
    return row ? row->defaultBetAmount : 0;
}

long long GameData::GetMaxBetAmount(long long balance) {
    const kestrane::BetStructureVO* row = betRow(balance);
    return row ? row->playerVisibleMaxbetAmount : 0;
}

int GameData::GetDefaultBetLines(long long balance) {
    const kestrane::BetStructureVO* row = betRow(balance);
    return row ? row->defaultLines : 0;
}

engine::Array* GameData::GetBetAmountsforBalance(long long balance) {
    const kestrane::BetStructureVO* row = betRow(balance);
    // The shared empty array lets GetNumBetAmountsforBalance count without a null test. Callers
    // must not add to it, or the additions would show up in every later fallback.
    return row && row->playerVisibleBetRange ? row->playerVisibleBetRange : emptyBetRange_;
}

// Levels.

int GameData::GetLevelFromXP(long long xp) {
    const auto levels = rows<kestrane::RuinRateVO>("ruinRate");
    if (levels.empty()) {
        return 1;
    }
    // A row's xpRequired is the XP at which its level ends, and the rows must rise. With limits
    // 100, 300 and 600 for levels 1 to 3, 99 XP gives level 1, 100 gives level 2, and 700 passes
    // all rows and gives the last level, 3.
    for (const kestrane::RuinRateVO* row : levels) {
        if (row->xpRequired > xp) {
            return row->id;
        }
    }
    return levels.back()->id;
}

bool GameData::IsLevelMax(long long xp) {
    const auto levels = rows<kestrane::RuinRateVO>("ruinRate");
    // The comparison is strict: with a last limit of 600, 600 XP is not yet the maximum but 601
    // is, although GetLevelFromXP already names the last level for both.
    return !levels.empty() && xp > levels.back()->xpRequired;
}

long long GameData::GetXPLimitOfLevel(int level) {
    for (const kestrane::RuinRateVO* row : rows<kestrane::RuinRateVO>("ruinRate")) {
        if (row->id == level) {
            return row->xpRequired;
        }
    }
    return 0;
}

int GameData::GetLevelBonusOfLevel(int level) {
    for (const kestrane::RuinRateVO* row : rows<kestrane::RuinRateVO>("ruinRate")) {
        // The reward for reaching a level stands on the row of the level just completed: level 5
        // reads the row with id 4. A level without such a row gives 0.
        if (row->id == level - 1) {
            return row->levelUpBonus;
        }
    }
    return 0;
}

int GameData::GetTokenBonusOfLevel(int level) {
    for (const kestrane::RuinRateVO* row : rows<kestrane::RuinRateVO>("ruinRate")) {
        // Uses the previous level's row as GetLevelBonusOfLevel does, but a level without one
        // still earns 1 token.
        if (row->id == level - 1) {
            return row->zephTokenAwarded;
        }
    }
    return 1;
}

// Daily bonus and instant money.

engine::Array* GameData::GetDailyBonusValues(int level) {
    auto* values = new engine::Array();
    int extra = 0;
    const kestrane::MobileDefaultsVO* row0 = defaults();
    if (row0 && row0->isBonusProgressive) {
        User* user = User::GetInstance();
        const int days = user ? user->GetProgressiveBonusDaysCount() : 0;
        for (const kestrane::ProgressiveBonusVO* row :
             rows<kestrane::ProgressiveBonusVO>("progressiveBonus")) {
            // The day count must match exactly; a count without a row leaves the extra at 0.
            if (row->dayCount == days) {
                extra = row->value;
                break;
            }
        }
    }
    const engine::Dictionary* match = nullptr;
    if (engine::Array* rows = KEGameDataManager::GetInstance()->getSheetData("dailyFreeScratcherValues")) {
        for (engine::Object* element : *rows) {
            const auto* row = dynamic_cast<const engine::Dictionary*>(element);
            if (row && kestrane::leadingInt(textIn(row, "Level")) == level) {
                match = row;
                break;
            }
        }
    }
    if (!match) {
        return values;
    }
    values->reserve(kDailyBonusValues);
    for (int n = 1; n <= kDailyBonusValues; ++n) {
        const int value = kestrane::leadingInt(textIn(match, "value" + std::to_string(n)));
        values->addObject(LMRString::createWithInt(value + extra));
    }
    return values;
}

engine::Array* GameData::GetPurchasedDailyBonusValues() {
    auto* values = new engine::Array();
    engine::Array* rows = KEGameDataManager::GetInstance()->getSheetData("dailyPaidScratcherValues");
    const auto* row = rows ? dynamic_cast<const engine::Dictionary*>(rows->objectAt(0)) : nullptr;
    if (!row) {
        return values;
    }
    for (int n = 1; n <= kDailyBonusValues; ++n) {
        engine::Object* value = row->objectForKey("value" + std::to_string(n));
        // The cell objects go in unparsed and without any progressive extra. A missing column
        // becomes 0, so the later values keep their positions.
        values->addObject(value ? value : LMRString::createWithInt(0));
    }
    return values;
}

engine::Array* GameData::GetInstantMoneyValues() {
    auto* values = new engine::Array();
    for (const kestrane::InstantMoneyVO* row : rows<kestrane::InstantMoneyVO>("InstantMoney")) {
        values->addObject(LMRString::createWithInt(row->value));
    }
    return values;
}

// Store packs.

float GameData::GetPackPriceInServer(const std::string& packId) {
    const kestrane::InAppPurchaseVO* pack = GetPackByName(packId);
    return pack ? pack->price : 0.0f;
}

// The result points into the kept rows, so a change made through it is seen by later lookups. An
// unknown id gives null, which GetPackPriceInServer turns into a price of 0.
kestrane::InAppPurchaseVO* GameData::GetPackByName(const std::string& packId) {
    for (kestrane::InAppPurchaseVO* row : rows<kestrane::InAppPurchaseVO>("inAppPurchase")) {
        if (row->id == packId) {
            return row;
        }
    }
    return nullptr;
}

// Follows sheet order, as GetAnalyticsLoggingPrice does, so the same index in both lists means the
// same pack while the sheet is unchanged.
engine::Array* GameData::GetInAppCoinPacks() {
    auto* values = new engine::Array();
    for (const kestrane::InAppPurchaseVO* row : rows<kestrane::InAppPurchaseVO>("inAppPurchase")) {
        values->addObject(LMRString::createWithLongLong(row->value));
    }
    return values;
}

engine::Array* GameData::GetAnalyticsLoggingPrice() {
    auto* values = new engine::Array();
    for (const kestrane::InAppPurchaseVO* row : rows<kestrane::InAppPurchaseVO>("inAppPurchase")) {
        values->addObject(LMRString::createWithFloat(row->analyticsPrice));
    }
    return values;
}

// Segmentation factors.

namespace {

// The member pointer selects the column, so one search serves all the factors. The action is
// compared exactly and the first matching row wins; without a match the factor is 0.
float segmentation(const char* action, float kestrane::UserSegmentationVO::*column) {
    for (const engine::Object* object :
         *KEGameDataManager::GetVOArray<kestrane::UserSegmentationVO>("userSegmentation")) {
        const auto* row = static_cast<const kestrane::UserSegmentationVO*>(object);
        if (row->userAction == action) {
            return row->*column;
        }
    }
    return 0.0f;
}

}  // namespace

float GameData::GetInAppCartMonetizationFactor() {
    // The key must be spelled exactly as in the sheet's userAction column; a respelled key finds
    // no row and gives 0.
    return segmentation("montization_on_coins", &kestrane::UserSegmentationVO::monetization_factor);
}

float GameData::GetInGameItemMonetizationFactor() {
    return segmentation("montization_ingame_item", &kestrane::UserSegmentationVO::monetization_factor);
}

float GameData::GetLogInActivityFactor() {
    return segmentation("log_into_game", &kestrane::UserSegmentationVO::activity_factor);
}

float GameData::GetSessionActivityFactor() {
    // Reads the same row and column as GetLogInActivityFactor, so the two factors are equal.
    return segmentation("log_into_game", &kestrane::UserSegmentationVO::activity_factor);
}

float GameData::GetInviteViralityFactor() {
    return segmentation("friend_invites", &kestrane::UserSegmentationVO::virality_factor);
}

float GameData::GetPublishViralityFactor() {
    return segmentation("publish_feed", &kestrane::UserSegmentationVO::virality_factor);
}

// Outcome steering.

kestrane::SuperChargedReelsVO* GameData::getRigValues(const std::string& machineName, int rigPosition) {
    // Machine name and position must both match. Null tells the caller that no row exists for this
    // pair; a found row is the kept one, not a copy.
    for (kestrane::SuperChargedReelsVO* row : rows<kestrane::SuperChargedReelsVO>("superChargedReels")) {
        if (row->machineName == machineName && row->rigPosition == rigPosition) {
            return row;
        }
    }
    return nullptr;
}

long long GameData::GetRiggedUserPurchaseLossTimeLimit() {
    return defaults() ? defaults()->rigPurchaseLimit : 0;
}

long long GameData::GetRiggedUserReturnLimit() {
    return defaults() ? defaults()->rigReturnLimit : 0;
}

// Game data and machine configuration.

void GameData::StoreGameData(engine::Dictionary* gameData) {
    // Records that a store took place, whatever was passed, even null.
    gameDataLoaded_ = true;
    setGameData(gameData);
}

void GameData::StoreMachineConfig(engine::Dictionary* machineConfig) {
    setMachineConfig(machineConfig);
}

engine::Array* GameData::GetMachineConfigValues() {
    return GetMachineConfigSheetValues("machines");
}

engine::Array* GameData::GetMachineConfigSheetValues(const std::string& sheetName) {
    // Gives null without a configuration, without an entry of that name, or when the entry is not
    // an array, so callers must test the result.
    return machineConfig_ ? dynamic_cast<engine::Array*>(machineConfig_->objectForKey(sheetName)) : nullptr;
}

// Row 0 of "mobileDefaults".

int GameData::GetWelcomeBonusAmount() {
    // In these getters the first defaults() call may load the rows and the second reads the kept
    // ones. A result of 0 can mean either a missing row or a 0 in the sheet.
    return defaults() ? defaults()->welcomeBonus : 0;
}

int GameData::GetDailyBonusDuration() {
    return defaults() ? defaults()->dailyBonusTime : 0;
}

int GameData::FriendInviteBonus() {
    return defaults() ? defaults()->friendInviteBonus : 0;
}

int GameData::InstantMoneyRounds() {
    return defaults() ? defaults()->instantMoneyRounds : 0;
}

int GameData::OutOfCoinsBonus() {
    return defaults() ? defaults()->outOfCoinBonus : 0;
}

int GameData::GiftAmount() {
    return defaults() ? defaults()->giftAmount : 0;
}

int GameData::GetXPFactor() {
    return defaults() ? defaults()->xpFactor : 0;
}

float GameData::GetMonetizationLimit() {
    return defaults() ? static_cast<float>(defaults()->monetizationLimit) : 0.0f;
}

int GameData::GetActiveIAPCount() {
    return defaults() ? defaults()->iapCurrentCount : 0;
}

bool GameData::IsLeanplumActive() {
    return defaults() && defaults()->leanplumActive;
}

int GameData::GetFBLoginBonus() {
    return defaults() ? defaults()->fbloginBonus : 0;
}

int GameData::GetPurchaseOfferPercent() {
    // The sheet holds a fraction, so it is multiplied before the cut to an integer: 0.25 gives 25,
    // where cutting first would give 0.
    return defaults() ? truncatedToInt(defaults()->maxpurchaseBonus * 100) : 0;
}

bool GameData::IsGiftingActive() {
    // While the remote service is active its answer alone counts, and the sheet's giftingActive is
    // not consulted.
    if (IsLeanplumActive()) {
        return kestrane::LeanplumAdapter::IsGiftingActive();
    }
    return defaults() && defaults()->giftingActive;
}

long long GameData::GetNPSLimit() {
    return defaults() ? defaults()->npsLimit : 0;
}

bool GameData::ShouldShowOOCPurchaseCartSpender() {
    return defaults() && defaults()->showOOCPurchaseCartSpender;
}

long long GameData::GetLevelUpBetLimit() {
    return defaults() ? defaults()->levelUpBetLimit : 0;
}

int GameData::GetProgressiveBonusDaysLimit() {
    return defaults() ? defaults()->progressiveBonusLimit : 0;
}

bool GameData::GetTapjoyEnabled() {
    return defaults() && defaults()->isTapjoyEnabled;
}

// Rewards club.

bool GameData::IsKRCEnabled() {
    return KEGameDataManager::GetInstance()->isKRCEnabled();
}

// Returns the points with the tier's bonus included: 200 points at a factor of 0.25 give 250. If
// the sheet has no "krcPointsBonus" row the result is 0, not the plain points.
int GameData::GetKRCBonusForCurrentTier(int points) {
    const int tier = kestrane::KestraneRewardsClubManager::GetInstance()->GetTier();
    for (const kestrane::KRCBenefitsVO* row : rows<kestrane::KRCBenefitsVO>("KRCBenefits")) {
        if (row->benefit != "krcPointsBonus") {
            continue;
        }
        const float factors[] = {row->tier0, row->tier1, row->tier2, row->tier3, row->tier4};
        // Tiers outside 1 to 4 use the tier 0 factor, which also keeps the index inside the array.
        const float factor = tier >= 1 && tier <= 4 ? factors[tier] : row->tier0;
        const auto base = static_cast<float>(points);
        return truncatedToInt(base + base * factor);
    }
    return 0;
}

int GameData::GetKRCBonusOfLevel(int level) {
    for (const kestrane::RuinRateVO* row : rows<kestrane::RuinRateVO>("ruinRate")) {
        // As with the level bonus, the points stand on the previous level's row; the tier bonus is
        // then added to them.
        if (row->id == level - 1) {
            return GetKRCBonusForCurrentTier(row->krcPoints);
        }
    }
    return 0;
}

int GameData::GetKRCBonusOfPurchase(float price) {
    const int perDollar = defaults() ? defaults()->krcpointsPerDollar : 0;
    // The fraction is cut twice, before and after the tier bonus. At 10 points per dollar a price
    // of 4.99 gives 49 points, and a factor of 0.5 makes 73.5, so 73.
    return GetKRCBonusForCurrentTier(truncatedToInt(static_cast<float>(perDollar) * price));
}

float GameData::tierFactor(const std::string& benefit) {
    // Holds "tier", the longest 32-bit integer with its sign (11 characters) and the terminator,
    // 16 in all.
    char column[16];
    std::snprintf(column, sizeof column, "tier%d",
                  kestrane::KestraneRewardsClubManager::GetInstance()->GetTier());
    // The column name is built from the tier, so tier 2 reads "tier2". There is no fallback to
    // tier 0 here, unlike in GetKRCBonusForCurrentTier.
    const engine::Dictionary* row = rawRowWhere("KRCBenefits", "benefit", benefit);
    return row ? static_cast<float>(kestrane::leadingDouble(textIn(row, column))) : 0.0f;
}

float GameData::GetLevelUpKRCFactor() {
    return tierFactor("levelUpBonus");
}

float GameData::GetPurchaseKRCFactor() {
    return tierFactor("purchaseBonus");
}

std::string GameData::GetKRCBenefitForTier(const std::string& benefit, const std::string& column) {
    const engine::Dictionary* row = rawRowWhere("KRCBenefits", "benefit", benefit);
    return row ? textIn(row, column) : std::string();
}

// Tournaments and bots.

std::string GameData::GetUserTournamentSegment() {
    const User* user = User::GetInstance();
    const long long coins = user ? user->getCoins() : 0;
    const auto segments = rows<kestrane::TournamentSegmentationVO>("tournamentSegmentation");
    for (const kestrane::TournamentSegmentationVO* row : segments) {
        // The upper bound is exclusive and the rows must rise. With bounds 1000 and 10000, 999
        // coins fall in the first segment and 1000 in the second; 50000 passes both and takes the
        // last. A missing user counts as 0 coins.
        if (row->balHigherBound > coins) {
            return row->id;
        }
    }
    return segments.empty() ? std::string() : segments.back()->id;
}

int GameData::TournamentConfigMinDuration() {
    const std::string segment = GetUserTournamentSegment();
    for (const kestrane::TournamentConfigVO* row : rows<kestrane::TournamentConfigVO>("tournamentConfig")) {
        if (row->id == segment) {
            // The result is the span between the two durations, not the minimum: 30 and 90 give
            // 60. A segment without a configuration row gives 1.
            return static_cast<int>(row->maxDuration - row->minDuration);
        }
    }
    return 1;
}

kestrane::BotUsersVO* GameData::GetBotForID(const std::string& botId) {
    for (kestrane::BotUsersVO* row : rows<kestrane::BotUsersVO>("botUsers")) {
        if (row->id == botId) {
            return row;
        }
    }
    return nullptr;
}

// Achievements and social posts.

std::string GameData::GetAchievementDescription(const std::string& achievementId) {
    for (const kestrane::AchievementsVO* row : rows<kestrane::AchievementsVO>("achievements")) {
        if (row->id == achievementId) {
            return row->achievementName;
        }
    }
    return std::string();
}

engine::Dictionary* GameData::GetAchievementFeed(const std::string& achievementId) {
    const engine::Dictionary* row = rawRowWhere("achievements", "id", achievementId);
    if (!row) {
        return nullptr;
    }
    // Texts are read from the untouched row and written to the copy, so removing columns from the
    // post cannot lose a source value.
    engine::Dictionary* post = postFromRow(row, pictureBaseAddress_);
    const std::string name = playerFirstName();
    std::string caption = textIn(row, "caption");
    replaceFirst(caption, "{Player Name}", name);
    post->setObject(LMRString::createWithString(caption), "caption");
    std::string description = textIn(row, "description");
    // The description may name the player several times, and each place is filled; in the caption
    // only the first is.
    replaceAll(description, "{Player Name}", name);
    post->setObject(LMRString::createWithString(description), "description");
    post->setObject(LMRString::createWithString(textIn(row, "achievementName")), "name");
    // These columns are dropped so that they do not travel with the post; the achievement's name
    // has already been stored under "name".
    for (const char* key : {"actions", "achievementName", "achievementPoints", "achievementReward",
                            "achievementdescription", "notificationText"}) {
        post->removeObjectForKey(key);
    }
    return post;
}

engine::Dictionary* GameData::GetPublishFeed(const std::string& feedId, const std::string& text) {
    const engine::Dictionary* row = rawRowWhere("feeds", "id", feedId);
    if (!row) {
        return nullptr;
    }
    engine::Dictionary* post = postFromRow(row, pictureBaseAddress_);
    post->setObject(LMRString::createWithString(textIn(row, "NEWcaption")), "caption");
    std::string description = textIn(row, "NEWdescription");
    // The player placeholder is filled before the caller's text goes in, so a "{player}" inside
    // that text stays as written.
    replaceFirst(description, "{player}", playerFirstName());
    // With an empty text the "{0}" placeholder is left in the description.
    if (!text.empty()) {
        replaceFirst(description, "{0}", text);
    }
    post->setObject(LMRString::createWithString(description), "description");
    post->removeObjectForKey("actions");
    engine::Dictionary* actions = engine::Dictionary::create();
    actions->setObject(LMRString::createWithString(textIn(row, "name")), "name");
    actions->setObject(LMRString::createWithString(textIn(row, "link")), "link");
    // The action goes in as one JSON string with a name and a link, not as a nested dictionary.
    post->setObject(LMRString::createWithString(lumora::LMRJSONParser::GetJsonString(actions)), "actions");
    return post;
}

std::string GameData::GetFBInviteMessage() {
    const engine::Dictionary* row =
        rawRowWhere("gameConfig", "device", kestrane::KEGenericUtils::GetInstance()->GetPlatform());
    return row ? textIn(row, "facebookInviteTitle") : std::string();
}

// Remote-variable purchase packs.

void GameData::LoadLeanplumValues() {
    if (IsLeanplumActive()) {
        // The observer is registered before loading starts, so content that is posted during
        // LoadData is not missed. The login check then waits for SetLeanplumPurchasePacks; on the
        // other path it runs at once.
        lumora::LMRNotificationCenter::sharedNotificationCenter()->addObserver(
            this, &GameData::SetLeanplumPurchasePacks, kLeanplumContentLoaded);
        kestrane::LeanplumAdapter::LoadData();
        return;
    }
    GameUtils::GetInstance()->IsFBLoggedIn();
}

void GameData::SetLeanplumPurchasePacks(engine::Object* content) {
    // One delivery is handled per LoadLeanplumValues call: after this, further content is ignored
    // until the observer is added again.
    lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(this, kLeanplumContentLoaded);
    const auto* text = dynamic_cast<const engine::String*>(content);
    engine::Object* parsed = text ? lumora::LMRJSONParser::ParseData(text->text()) : nullptr;
    // The old packs go before the new content is examined, so content that is not a list leaves no
    // packs at all instead of outdated ones.
    leanplumPurchasePacks_->removeAllObjects();
    if (const auto* packs = dynamic_cast<const engine::Array*>(parsed)) {
        for (engine::Object* pack : *packs) {
            leanplumPurchasePacks_->addObject(pack);
        }
    } else {
        engine::log(engine::LogPriority::Warn, kTag, "remote-variable content holds no pack list");
    }
    // Runs whether or not packs were read, so unusable content does not hold up the step that
    // follows loading.
    GameUtils::GetInstance()->IsFBLoggedIn();
}

}  // namespace oxb
