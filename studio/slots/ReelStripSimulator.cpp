/*
 * Runs the reels of a slot machine from a machine definition: strips, symbol sprites, spin motion,
 * win display and anticipation art. LoadContent must succeed first, since spinning, updating and
 * drawing return at once while loaded is false. StartSpin takes the finished grid, finds where
 * each strip shows it, and lays out movingStrips, whose entry 0 sits above the window and whose
 * next rows entries are the landing symbols. Update then moves the reels and, once they stop, the
 * line animation and the settling of cells; Draw and DrawLines render that state and advance the
 * pause counters.
 */
#include "studio/slots/ReelStripSimulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/platform/Log.h"
#include "studio/slots/LineAnimation.h"
#include "studio/slots/SlotMachineUtils.h"
#include "studio/slots/SlotSymbol.h"
#include "studio/slots/SymbolDefinition.h"

namespace kestrane {

namespace {

constexpr const char* kTag = "ReelStripSimulator";
constexpr float kTwoPi = 6.2831853f;
constexpr float kTargetEaseStep = 0.02f;
// Counters of frames at rest stop rising here, far past every pause a machine sets.
constexpr int kPauseCounterCap = 1 << 24;
constexpr std::size_t kMovingStripCapacity = 1024;

// Accepts a boxed number or a numeric string. Null and other types give -1, which lies outside the
// pay table, so GetSymbolForReel finds no sprite for it.
int gridValue(const engine::Object* object) {
    if (const auto* boxed = dynamic_cast<const lumora::BoxedNumber<int>*>(object)) {
        return boxed->getValue();
    }
    if (const auto* text = dynamic_cast<const engine::String*>(object)) {
        return text->intValue();
    }
    return -1;
}

// A record key "N" or "N_x" as its id and part (0 for "N", 1 for "N_a", ...); false for others.
bool parseSymbolKey(const std::string& key, int& id, int& part) {
    // Without an underscore find gives npos and the whole key is taken as the number. "12_b" gives
    // id 12 and part 2.
    const std::size_t underscore = key.find('_');
    const std::string number = key.substr(0, underscore);
    // The two-digit limit and the digits-only test keep std::stoi from throwing on a malformed
    // key.
    if (number.empty() || number.size() > 2 || number.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    id = std::stoi(number);
    if (id >= SlotLimits::kPayTableSymbols) {
        return false;
    }
    if (underscore == std::string::npos) {
        part = 0;
        return true;
    }
    if (key.size() != underscore + 2 || key[underscore + 1] < 'a' || key[underscore + 1] > 'z') {
        return false;
    }
    part = key[underscore + 1] - 'a' + 1;
    return true;
}

// One colour component just below full brightness: a variance of 100 gives draws of 0 to 99, hence
// 155/255 to 254/255. The floor of 1 on the variance prevents a remainder by zero.
float cosmeticComponent() {
    const int variance = std::max(SlotEngineConstants::componentVariance, 1);
    const auto draw = static_cast<int>((SlotMachineUtils::GetInstance()->CosmeticRandom() >> 1) %
                                       static_cast<std::uint32_t>(variance));
    return static_cast<float>(draw - variance + 255) / 255.0f;
}

// The animation must start before the texture name is asked for, because the name is read from the
// object that is playing it. The caller owns the returned object and has to release it.
lumora::LMRBasicObject* makeAnticipationArt(const engine::String* name, const std::string& folder) {
    auto* art = new lumora::LMRBasicObject();
    art->PlayAnimationWithName(name, 0.1f);
    const engine::String* textureName = art->GetTextureName();
    art->SetTexture(lumora::LMRTextureCache::GetTextureWithName(
        folder + (textureName ? textureName->text() : std::string())));
    return art;
}

}  // namespace

ReelStripSimulator::ReelStripSimulator(const std::string& machineFolder)
    : slotMachineName(machineFolder),
      lineAnimation(new LineAnimation()),
      symbolDictionary(new engine::Dictionary()) {
    for (auto& object : reelAnimationObjects) {
        object = new lumora::LMRBasicObject();
    }
    // Reserving once lets every spin clear and refill the strips without allocating, as long as a
    // strip stays within the reserved size. All columns are prepared because the column count may
    // change between loads.
    for (int reel = 0; reel < SlotLimits::kMaxCols; ++reel) {
        reelAcceleration[reel] = tweenFactorInitialAcceleration;
        movingStrips[reel].reserve(kMovingStripCapacity);
    }
}

ReelStripSimulator::~ReelStripSimulator() {
    ReleaseReelAnimationObjects();
    lineAnimation->release();
    symbolDictionary->release();
    if (parsedData) {
        parsedData->release();
    }
    if (sideAnticipation) {
        sideAnticipation->release();
    }
    if (topBottomAnticipation) {
        topBottomAnticipation->release();
    }
}

// The configured count is clamped so that per-reel arrays can be indexed up to this value without
// a further test; a setting of 0 still gives one reel.
int ReelStripSimulator::Columns() {
    return std::clamp(SlotEngineConstants::numCols, 1, SlotLimits::kMaxCols);
}

int ReelStripSimulator::Rows() {
    return std::clamp(SlotEngineConstants::numRows, 1, SlotLimits::kMaxRows);
}

void ReelStripSimulator::setParsedData(engine::Dictionary* value) {
    engine::assignRetained(parsedData, value);
    // The kept pay table is recognised by the dictionary's address. A new dictionary could be
    // allocated where the old one was, so the key is dropped with each change.
    keptPayTableFrom = nullptr;
}

// Cells are numbered row by row and y falls with each row: with 5 columns, cell 7 is column 2, row
// 1, so its centre is anchorX + 2 * cellWidth, anchorY - cellHeight.
engine::Point ReelStripSimulator::GetPositionOfSymbol(int cell) const {
    const int cols = Columns();
    return {anchorX + cellWidth * static_cast<float>(cell % cols),
            anchorY - cellHeight * static_cast<float>(cell / cols)};
}

// Loading and unloading

void ReelStripSimulator::RefuseContent(const std::string& reason) {
    loadError = reason;
    // With loaded false the spin, update and draw calls do nothing, and loadError tells why.
    loaded = false;
    setParsedData(nullptr);
    engine::log(engine::LogPriority::Error, kTag, "reels of %s not shown: %s", slotMachineName.c_str(),
                reason.c_str());
}

void ReelStripSimulator::LoadContent() {
    // Loading again first gives back the sheets of the earlier load, so each recorded texture load
    // is matched by one unload.
    if (loaded) {
        UnloadContent();
    }
    loadError.clear();
    std::string error;
    engine::Dictionary* definition = SymbolDefinition::Load(slotMachineName, error);
    if (!definition) {
        RefuseContent(error);
        return;
    }
    const int cols = Columns();
    const int rows = Rows();
    const auto* reels = dynamic_cast<const engine::Array*>(definition->objectForKey("Reels"));
    // Strips beyond the configured columns are ignored, but too few refuse the machine, since the
    // loop below reads one strip for every column.
    if (reels->count() < static_cast<std::size_t>(cols)) {
        RefuseContent(std::to_string(reels->count()) + " reel strips for " + std::to_string(cols) + " reels");
        return;
    }
    // The definition is retained before the pay table is set, because SetPayTableData reads it
    // from parsedData.
    setParsedData(definition);
    SetPayTableData();

    SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    // These symbols from 0 to 11 are provisional. SetStartState, at the end of this load, writes
    // the real start window over currentGrid, and the first spin copies that window into
    // previousGrid.
    for (int cell = 0; cell < cols * rows; ++cell) {
        currentGrid[cell] = static_cast<int>((utils->CosmeticRandom() >> 1) % 12u);
        previousGrid[cell] = static_cast<int>((utils->CosmeticRandom() >> 1) % 12u);
    }
    symbolFolderPath = SymbolArtFolder();

    // The list is optional: when it is absent or not an array, no sheets are loaded here. Entries
    // that are not strings are passed over.
    if (const auto* textures = dynamic_cast<const engine::Array*>(definition->objectForKey("UsedTextures"))) {
        for (const engine::Object* entry : *textures) {
            const auto* text = dynamic_cast<const engine::String*>(entry);
            if (!text) {
                continue;
            }
            const std::string path =
                symbolFolderPath +
                SlotSymbol::ConvertToBasicEngineFormat(lumora::LMRString::getLastPathComponent(text->text()));
            lumora::LMRTextureCache::LoadTexture(path, true, "png");
            lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(path, true);
            // The path is recorded once per load, so a texture listed twice is also given back
            // twice in UnloadContent.
            loadedTexturePaths.push_back(path);
        }
    }

    // The anchor is the centre of the top-left cell, and the cell size comes from the distance to
    // neighbouring icons. With the anchor at y 500 and the bottom icon at y 400, the cell height
    // is 97.
    anchorX = anchorIcon.x;
    anchorY = anchorIcon.y;
    cellHeight = anchorIcon.y - bottomIcon.y - 3.0f;
    cellWidth = rightIcon.x - anchorIcon.x;

    int widest = 0;
    const auto* records = dynamic_cast<const engine::Array*>(definition->objectForKey("Symbols"));
    for (const engine::Object* element : *records) {
        const auto* record = dynamic_cast<const engine::Dictionary*>(element);
        auto* symbol = new SlotSymbol();
        symbol->LoadContent(symbolFolderPath, record, {0.0f, 0.0f});
        const auto* winAnim = dynamic_cast<const engine::String*>(record->objectForKey("winAnim"));
        symbol->setWinAnim(winAnim ? winAnim->text() : std::string());
        widest = std::max(widest, static_cast<int>(symbol->GetWidth()));
        const auto* id = dynamic_cast<const engine::String*>(record->objectForKey("id"));
        symbolDictionary->setObject(symbol, id->text());
        // The dictionary holds the symbol from here on, so only the hold from its creation is
        // dropped.
        symbol->release();
    }
    // The table stores plain pointers into symbolDictionary, so it can be built only after the
    // last symbol is in and must be cleared whenever the dictionary is emptied.
    BuildSymbolPartTable();

    for (int reel = 0; reel < cols; ++reel) {
        const auto* strip =
            dynamic_cast<const engine::Array*>(reels->objectAt(static_cast<std::size_t>(reel)));
        stripLength[reel] = static_cast<int>(strip->count());
        for (int j = 0; j < stripLength[reel]; ++j) {
            // An entry that is no number becomes -1 and keeps its place, so the positions of the
            // following symbols don't shift.
            reelStrips[reel][j] = gridValue(strip->objectAt(static_cast<std::size_t>(j)));
        }
        reelPositions[reel] = {anchorX + static_cast<float>(reel) * cellWidth, anchorY};
        movingStrips[reel].clear();
    }

    lineAnimation->LoadContent(anchorIcon, {cellWidth, anchorIcon.y - bottomIcon.y - 2.0f},
                               static_cast<float>(widest), symbolFolderPath + "symbols", 120);
    // This has to come before SetStartState, which returns without doing anything while loaded is
    // false.
    loaded = true;
    SetStartState();
}

// Turns the string keys into a direct table so that drawing a cell needs no key building or
// lookup: "3" goes to symbolParts[3][0] and "3_a" to symbolParts[3][1]. Keys that do not parse
// stay reachable only through the dictionary.
void ReelStripSimulator::BuildSymbolPartTable() {
    std::fill(&symbolParts[0][0], &symbolParts[0][0] + SlotLimits::kPayTableSymbols * kMaxSymbolParts,
              nullptr);
    // Clearing the flags lets a newly loaded machine report its missing symbols again. The extra
    // row is shared by all ids outside the pay table.
    std::fill(&missingReported[0][0],
              &missingReported[0][0] + (SlotLimits::kPayTableSymbols + 1) * kMaxSymbolParts, false);
    for (const engine::Dictionary::Entry& entry : *symbolDictionary) {
        int id = 0;
        int part = 0;
        if (parseSymbolKey(entry.key, id, part)) {
            // The unchecked cast relies on LoadContent putting nothing but SlotSymbol objects into
            // this dictionary.
            symbolParts[id][part] = static_cast<SlotSymbol*>(entry.value);
        }
    }
}

// Each pointer is nulled after its release, so a second call, such as the destructor's, cannot
// release the same object twice.
void ReelStripSimulator::ReleaseReelAnimationObjects() {
    for (auto& object : reelAnimationObjects) {
        if (object) {
            object->release();
            object = nullptr;
        }
    }
}

// Parsed data and anticipation art survive an unload, so the pay table can still be set
// afterwards. Strips, sheets, symbols and animation state do not.
void ReelStripSimulator::UnloadContent() {
    // The frame cache keeps no counts: a sheet's frames go only with the last hold on its texture,
    // so a bonus machine's reels on the shared symbol sheets leave them to the machine under it.
    const auto giveBack = [](const std::string& path, bool noCopy) {
        lumora::LMRTextureCache::UnloadTexture(path);
        if (lumora::LMRTextureCache::GetInstance()->referenceCountForName(path) <= 0) {
            lumora::LMRSpriteFrameCache::GetInstance()->RemoveSpriteAnimationByName(path, noCopy);
        }
    };
    // The flag passed here matches the one each group was loaded with: true for the listed
    // textures, false for the win animation sheets.
    for (const std::string& path : loadedTexturePaths) {
        giveBack(path, true);
    }
    loadedTexturePaths.clear();
    for (const WinAnimationSheet& sheet : winAnimationSheets) {
        giveBack(sheet.path, false);
    }
    winAnimationSheets.clear();
    for (auto& strip : movingStrips) {
        strip.clear();
    }
    // The animation objects point into the sheets just given back: fresh ones for a later load.
    ReleaseReelAnimationObjects();
    // Code that plays or draws win animations uses these objects without a null test, so the array
    // must be refilled at once.
    for (auto& object : reelAnimationObjects) {
        object = new lumora::LMRBasicObject();
    }
    // Emptying the dictionary may destroy the symbols, so the pointers to them in symbolParts are
    // cleared together with it.
    symbolDictionary->removeAllObjects();
    std::fill(&symbolParts[0][0], &symbolParts[0][0] + SlotLimits::kPayTableSymbols * kMaxSymbolParts,
              nullptr);
    hasWinAnimation = false;
    isSpinning = false;
    loaded = false;
}

lumora::LMRTexture2D* ReelStripSimulator::LoadWinAnimationSheet(std::string_view folder,
                                                                const std::string& animation) {
    // The folder and animation name together identify a sheet, so repeated wins reuse the texture
    // and add only one load to be given back later.
    for (const WinAnimationSheet& sheet : winAnimationSheets) {
        if (sheet.animation == animation && sheet.folder == folder) {
            return sheet.texture;
        }
    }
    std::string path = std::string(folder) + "/" + animation;
    lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(path, false);
    lumora::LMRTexture2D* texture = lumora::LMRTextureCache::LoadTexture(path, false, "png");
    // The folder is copied into a string because the view may point into symbolFolderPath, which a
    // later load replaces. Whatever LoadTexture returned is kept, so the load is not tried again
    // before UnloadContent.
    winAnimationSheets.push_back({std::string(folder), animation, std::move(path), texture});
    return texture;
}

// Writes this machine's pay table into the shared SlotMachineUtils instance. The table there can
// have been overwritten by another machine, so even an unchanged definition is copied back; only
// the parsing is saved.
void ReelStripSimulator::SetPayTableData() {
    SlotMachineUtils& utils = *SlotMachineUtils::GetInstance();
    // The column count is part of the test because the kept table was built under that count; the
    // same dictionary with a different count is parsed again.
    if (parsedData != nullptr && keptPayTableFrom == parsedData &&
        keptPayTableColumns == SlotEngineConstants::numCols) {
        std::memcpy(utils.payTable, keptPayTable, sizeof keptPayTable);
        return;
    }
    // Dropping the key before parsing means that a failed attempt leaves nothing to reuse, and the
    // next call parses again.
    keptPayTableFrom = nullptr;
    if (SymbolDefinition::SetPayTableData(parsedData, utils)) {
        std::memcpy(keptPayTable, utils.payTable, sizeof keptPayTable);
        keptPayTableFrom = parsedData;
        keptPayTableColumns = SlotEngineConstants::numCols;
    }
}

// Sprites

std::string ReelStripSimulator::GetSymbolKeyForReel(int /*reel*/, int symbol, int repeat) const {
    if (repeat > 0 && repeat < kMaxSymbolParts) {
        // Adding 96 turns 1 into 'a' and 2 into 'b', so symbol 5 with repeat 2 gives "5_b". When
        // the dictionary has no such part, the plain "5" is returned.
        const std::string key = std::to_string(symbol) + "_" + static_cast<char>(repeat + 96);
        if (symbolDictionary->objectForKey(key)) {
            return key;
        }
    }
    return std::to_string(symbol);
}

// The table counterpart of GetSymbolKeyForReel: a missing part falls back to the base sprite. Null
// means the id is outside the pay table or has no base sprite either.
SlotSymbol* ReelStripSimulator::GetSymbolForReel(int /*reel*/, int symbol, int repeat) const {
    if (symbol < 0 || symbol >= SlotLimits::kPayTableSymbols) {
        return nullptr;
    }
    if (repeat > 0 && repeat < kMaxSymbolParts && symbolParts[symbol][repeat]) {
        return symbolParts[symbol][repeat];
    }
    return symbolParts[symbol][0];
}

// A symbol counts as tall as soon as its first extra part, the "_a" record, is loaded.
bool ReelStripSimulator::IsSymbolRepeated(int symbol) const {
    return symbol >= 0 && symbol < SlotLimits::kPayTableSymbols && symbolParts[symbol][1] != nullptr;
}

// Drawing asks for sprites every frame, so a missing one is logged once per id and part until the
// next load. A missing part whose base sprite exists is not reported, because the lookup falls
// back.
SlotSymbol* ReelStripSimulator::SpriteOrReport(int reel, int symbol, int repeat, int entry) {
    SlotSymbol* sprite = GetSymbolForReel(reel, symbol, repeat);
    if (sprite) {
        return sprite;
    }
    const bool inTable = symbol >= 0 && symbol < SlotLimits::kPayTableSymbols;
    const int part = repeat > 0 && repeat < kMaxSymbolParts ? repeat : 0;
    bool& reported = missingReported[inTable ? symbol : SlotLimits::kPayTableSymbols][part];
    if (!reported) {
        reported = true;
        engine::log(engine::LogPriority::Warn, kTag,
                    "null found for symbol : %d in reel %d for symbol %d %s ", symbol, reel, entry,
                    GetSymbolKeyForReel(reel, symbol, repeat).c_str());
    }
    return nullptr;
}

// Spins

void ReelStripSimulator::setCallbackFunctionAndObj(ReelStoppedCallback function, engine::Object* target) {
    // The target is stored without a retain. It must outlive its use here or be replaced with
    // null, which ThrowReelStoppedCallBack accepts as having no listener.
    callbackFunction = function;
    callbackTarget = target;
}

void ReelStripSimulator::ThrowReelStoppedCallBack(int reel) {
    if (callbackTarget && callbackFunction) {
        (callbackTarget->*callbackFunction)(lumora::BoxedNumber<int>::numberWithValue(reel));
    }
}

void ReelStripSimulator::ResetAnimationStates() {
    const int cols = Columns();
    const int rows = Rows();
    // The parts on screen must be saved before the cells are cleared below: the next spin needs
    // them to continue a tall symbol that was cut by the top of the window.
    for (int reel = 0; reel < cols; ++reel) {
        for (int row = 0; row < rows; ++row) {
            previousRepeat[row * cols + reel] = cells[reel][row].repeat;
        }
    }
    for (auto& column : cells) {
        for (ReelCell& cell : column) {
            cell = ReelCell();
        }
    }
    // All possible columns are reset, not just the current ones, so no reel keeps old motion if
    // the column count grows.
    for (int reel = 0; reel < SlotLimits::kMaxCols; ++reel) {
        reelAcceleration[reel] = tweenFactorInitialAcceleration;
        reelVelocity[reel] = 0.0f;
        isStopping[reel] = false;
        isAnticipation[reel] = false;
        pauseCounter[reel] = 0;
    }
    // Dropping the fraction puts the resting reels on whole design points; the reel heights set
    // after this reset build on the truncated anchor.
    anchorX = static_cast<float>(static_cast<int>(anchorIcon.x));
    anchorY = static_cast<float>(static_cast<int>(anchorIcon.y));
    // The display counts as unsettled from here. SetStartState sets it settled again itself, while
    // after a spin Update does so once the cells are done.
    isSettled = false;
    settleCounter = 0;
}

void ReelStripSimulator::SetStartState() {
    if (!loaded) {
        return;
    }
    isStartState = true;
    isSpinning = false;
    ResetAnimationStates();
    const int cols = Columns();
    const int rows = Rows();
    SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    for (int reel = 0; reel < cols; ++reel) {
        const int length = stripLength[reel];
        // The last position is never the start; a strip of one symbol shows that symbol.
        stopIndex[reel] =
            length > 1
                ? static_cast<int>((utils->CosmeticRandom() >> 1) % static_cast<std::uint32_t>(length - 1))
                : 0;
        isStopped[reel] = true;
        isOffStripColumn[reel] = false;
        // Starting at the pause length, the first Draw lifts the counter above it, so the start
        // window is drawn as resting reels at once and without clipping.
        pauseCounter[reel] = preAnimationPauseTime;
        movingStripLength[reel] = rows;
        std::vector<int>& strip = movingStrips[reel];
        strip.clear();
        // Entry 0 is the symbol just above the window. Adding length - 1 steps back one place
        // without going negative: stop 0 on a strip of 30 gives index 29.
        strip.push_back(reelStrips[reel][(stopIndex[reel] + length - 1) % length]);
        for (int row = 0; row < rows; ++row) {
            const int symbol = reelStrips[reel][(stopIndex[reel] + row) % length];
            strip.push_back(symbol);
            currentGrid[row * cols + reel] = symbol;
        }
        reelPositions[reel].y = anchorY;
    }
    isSettled = true;
    // This reads the moving strips and stop positions, so it must follow the loop that fills them.
    SetStaticSymbols();
}

// Looks in each strip for the first position whose window, wrapping at the end, equals the wanted
// column. On the strip 4 7 2 9 the column 9 4 7 is found at 3, from indices 3, 0 and 1. If the
// window occurs several times, the lowest position wins.
void ReelStripSimulator::FindIndicesOfStopSymbolsInStrip(const int* grid) {
    const int cols = Columns();
    const int rows = Rows();
    for (int reel = 0; reel < cols; ++reel) {
        const int length = stripLength[reel];
        const int* strip = reelStrips[reel];
        int found = -1;
        for (int j = 0; j < length && found < 0; ++j) {
            bool matches = true;
            for (int row = 0; row < rows && matches; ++row) {
                matches = grid[row * cols + reel] == strip[(j + row) % length];
            }
            if (matches) {
                found = j;
            }
        }
        // Without a match stopIndex keeps its earlier value. It then only supplies the symbols
        // around the landing rows, while the rows themselves come from the grid.
        isOffStripColumn[reel] = found < 0;
        if (found >= 0) {
            stopIndex[reel] = found;
        }
        for (int row = 0; row < rows; ++row) {
            const int cell = row * cols + reel;
            // The old window is saved cell by cell before it is overwritten, since the new spin
            // starts by scrolling it away.
            previousGrid[cell] = currentGrid[cell];
            // Steering and rigged grids put symbols no window shows: the screen shows what is paid.
            currentGrid[cell] = isOffStripColumn[reel] ? grid[cell] : strip[(stopIndex[reel] + row) % length];
        }
    }
}

void ReelStripSimulator::HandleBonusWinAnticipation() {
    MarkAnticipationAfter(SlotEngineConstants::symBonus, SlotEngineConstants::numSymbolsForBonus);
}

void ReelStripSimulator::HandleFreeSpinAnticipation() {
    MarkAnticipationAfter(SlotEngineConstants::symFreeSpin, SlotEngineConstants::minSymbolsForFreespin);
}

// Marks the reels that spin while one more hit would complete the feature. With 3 reels needed and
// the symbol on reels 0 and 2, the count reaches 2 at reel 2, so reels 3 and 4 are marked. With 1
// needed, every reel after the first is marked.
void ReelStripSimulator::MarkAnticipationAfter(int symbol, int reelsNeeded) {
    const int cols = Columns();
    const int rows = Rows();
    int count = 0;
    for (int reel = 0; reel < cols; ++reel) {
        for (int row = 0; row < rows; ++row) {
            if (currentGrid[row * cols + reel] == symbol) {
                ++count;
                // Reels are counted, not symbols, so a second hit on the same reel must not add to
                // the count.
                break;
            }
        }
        if (count >= reelsNeeded - 1) {
            for (int right = reel + 1; right < cols; ++right) {
                isAnticipation[right] = true;
            }
        }
    }
}

// Builds for each reel the run of symbols that scrolls past: the landing window first, filler
// after it and the previous window at the end. The strip moves down, so the end is seen first and
// the front last.
void ReelStripSimulator::ConstructDisplayReels() {
    HandleBonusWinAnticipation();
    const int cols = Columns();
    const int rows = Rows();
    for (int reel = 0; reel < cols; ++reel) {
        std::vector<int>& strip = movingStrips[reel];
        strip.clear();
        // Each reel gets more symbols than the one to its left, which makes the stops follow one
        // another: a minimum of 20 and an offset of 5 give reel 2 a buffer of 30.
        int buffer = minReelsToBuffer + reel * reelStripCountOffset;
        // A marked reel is lengthened by a share of its left neighbour's total: a buffer of 30, a
        // neighbour of 40 and a factor of 0.5 give 50. This needs the reels built from left to
        // right, as the neighbour's length must be this spin's.
        if (isAnticipation[reel] && reel > 0) {
            buffer =
                static_cast<int>(static_cast<float>(buffer) +
                                 static_cast<float>(movingStripLength[reel - 1]) * anticipationLengthFactor);
        }
        // The landing rows are part of the buffer.
        buffer = std::max(buffer, rows);
        const int length = stripLength[reel];
        for (int j = 0; j < buffer; ++j) {
            strip.push_back(reelStrips[reel][(stopIndex[reel] + j) % length]);
        }
        // No position of the strip shows this column, so the wanted symbols overwrite the landing
        // rows directly. The buffer holds at least rows entries, which keeps these writes in
        // range.
        if (isOffStripColumn[reel]) {
            for (int row = 0; row < rows; ++row) {
                strip[static_cast<std::size_t>(row)] = currentGrid[row * cols + reel];
            }
        }
        // This height puts the previous window exactly in view at the start. With a buffer of 20,
        // its top symbol becomes entry 21, drawn 20 cells below this height and so at anchorY.
        reelPositions[reel].y = anchorY + static_cast<float>(buffer) * cellHeight;
        movingStripLength[reel] = buffer + AddSymbolsFromThePreviousSpinAndSymbolsForPeak(reel);
    }
}

// Joins the previous window to the end of the buffer so that a tall symbol cut by the top of the
// window continues upwards, then adds the entries outside both windows.
int ReelStripSimulator::AddSymbolsFromThePreviousSpinAndSymbolsForPeak(int reel) {
    const int cols = Columns();
    const int rows = Rows();
    std::vector<int>& strip = movingStrips[reel];
    const int previous = previousGrid[reel];
    // The part number of the previous top cell says how many cells of its symbol lie above the
    // window; that many buffer entries are replaced by the symbol.
    const int parts = std::clamp(previousRepeat[reel], 0, static_cast<int>(strip.size()));
    if (parts != 0 || (!strip.empty() && strip.back() == previous)) {
        strip.resize(strip.size() - static_cast<std::size_t>(parts));
        // A run of the same tall symbol at the end of the buffer must not join the previous one.
        int removed = 0;
        // With previous symbol 5, one part above and a buffer ending in 8 5 5 9, the 9 is dropped,
        // both 5s are taken off, and wilds and the part follow: 8 W W 5. The buffer's length stays
        // the same.
        while (!strip.empty() && strip.back() == previous && IsSymbolRepeated(previous)) {
            strip.pop_back();
            ++removed;
        }
        strip.insert(strip.end(), static_cast<std::size_t>(removed), SlotEngineConstants::symWild);
        strip.insert(strip.end(), static_cast<std::size_t>(parts), previous);
    }
    for (int row = 0; row < rows; ++row) {
        strip.push_back(previousGrid[row * cols + reel]);
    }
    strip.push_back(previousGrid[(rows - 1) * cols + reel]);
    const int length = stripLength[reel];
    // The stopping reel swings below its resting place, which uncovers the cell above the landing
    // window; this entry fills it. It goes in last, since it shifts all the others by one.
    strip.insert(strip.begin(), reelStrips[reel][(stopIndex[reel] + length - 1) % length]);
    // Counts the previous window, the extra copy of its bottom symbol and the entry put in front;
    // the replacements above did not change the buffer's length.
    return rows + 2;
}

// Maps the number of equal cells directly above to the part to draw. A run of 0 gives the base,
// and a symbol without parts gives the base for any run: for a run of 3, part 1 is missing and 2 %
// 1 is 0.
int ReelStripSimulator::PartForRun(int symbol, int run) const {
    for (int part = 1; part <= run; ++part) {
        const bool exists = symbol >= 0 && symbol < SlotLimits::kPayTableSymbols && part < kMaxSymbolParts &&
                            symbolParts[symbol][part] != nullptr;
        if (!exists) {
            return (run - 1) % part;
        }
    }
    return run;
}

// Gives each resting cell the part of its tall symbol. Row -1, the cell above the window, is
// included because DrawSpinAnimation starts counting from its part.
void ReelStripSimulator::SetStaticSymbols() {
    const int cols = Columns();
    const int rows = Rows();
    char printout[SlotLimits::kMaxRows * 8 + 16];
    for (int reel = 0; reel < cols; ++reel) {
        const int length = stripLength[reel];
        const int* strip = reelStrips[reel];
        const std::vector<int>& moving = movingStrips[reel];
        int written = 0;
        for (int row = -1; row < rows; ++row) {
            const int symbol = moving[static_cast<std::size_t>(row + 1)];
            // How many cells directly above hold the same symbol: on the strip, or for a column no
            // window shows, among the entries above it.
            int run = 0;
            if (isOffStripColumn[reel] && row >= 0) {
                for (int entry = row; entry >= 0 && moving[static_cast<std::size_t>(entry)] == symbol;
                     --entry) {
                    ++run;
                }
            } else {
                const int position = stopIndex[reel] + row + length;
                // The added lengths keep the index positive while it steps upwards: for stop 0,
                // row 0 and length 30, the first cell tested is (29 + 60) % 30 = 29. Stopping at
                // length ends the count on a strip made of one symbol.
                while (run < length && strip[(position - 1 - run + 2 * length) % length] == symbol) {
                    ++run;
                }
            }
            const int repeat = PartForRun(symbol, run);
            if (row < 0) {
                aboveRepeat[reel] = repeat;
            } else {
                cells[reel][row].repeat = repeat;
            }
            written += std::snprintf(printout + written, sizeof printout - static_cast<std::size_t>(written),
                                     " %d ", repeat);
        }
        engine::log(engine::LogPriority::Debug, kTag, "%s", printout);
    }
}

void ReelStripSimulator::SetWinSymbolData(const ResultData* result) {
    // A null result clears the lines. The values are copied below, so the result object is not
    // needed after this call.
    numWinLines = result ? std::clamp(result->numWinningLines, 0, SlotLimits::kMaxLines) : 0;
    for (int n = 0; n < numWinLines; ++n) {
        const WinningLine& line = result->winningLines[n];
        winLineIds[n] = line.lineId;
        winLinePays[n] = line.win;
        winLineMultipliers[n] = line.lineMultiplier;
        winLineSymbolMultipliers[n] = line.symbolMultiplier;
        winLineSymbols[n] = line.symbol;
    }
}

void ReelStripSimulator::StartSpin(const engine::Array* grid, const ResultData* result) {
    if (!loaded) {
        return;
    }
    OnSpinStart();
    isQuickStop = false;
    isStartState = false;
    areLinesShown = false;
    currentLine = SlotSentinels::kNoWinLine;
    // The reset must run while the cells still hold the last spin's parts, thus before
    // SetStaticSymbols fills in the new ones.
    ResetAnimationStates();
    lineAnimation->DisplayLineAnimationForResult(result);

    const int cells = Columns() * Rows();
    int values[SlotLimits::kMaxCells];
    for (int cell = 0; cell < cells; ++cell) {
        // A grid that is null or too short gives -1 for the missing cells. Such a column normally
        // matches no window and is then shown as an off-strip column.
        values[cell] = grid && static_cast<std::size_t>(cell) < grid->count()
                           ? gridValue(grid->objectAt(static_cast<std::size_t>(cell)))
                           : -1;
    }
    // The stop positions come first, since the strips are built from them, and the parts come
    // last, since they are counted on the finished strips.
    FindIndicesOfStopSymbolsInStrip(values);
    ConstructDisplayReels();
    SetStaticSymbols();
    SetWinSymbolData(result);
    for (int reel = 0; reel < SlotLimits::kMaxCols; ++reel) {
        isStopped[reel] = false;
    }
    isSpinning = true;
}

void ReelStripSimulator::QuickStopRequested() {
    // Only the first request in a spin shortens the strips; StartSpin allows the next one.
    if (isQuickStop) {
        return;
    }
    isQuickStop = true;
    PruneReelStripsForQuickStop();
}

void ReelStripSimulator::PruneReelStripsForQuickStop() {
    const int cols = Columns();
    const float height = cellHeight;
    const auto width = static_cast<float>(lumora::EngineUtils::GetInstance()->designWidth);
    const int kept = minReelsToBufferForQuickStop;
    for (int reel = 0; reel < cols; ++reel) {
        // Reels at rest or already in their stopping swing have no travel left to shorten.
        if (isStopped[reel] || isStopping[reel]) {
            continue;
        }
        // A marked reel keeps its full length, and so do all reels to its right, because the loop
        // ends here.
        if (isAnticipation[reel]) {
            break;
        }
        std::vector<int>& strip = movingStrips[reel];
        float& y = reelPositions[reel].y;
        // Each reel keeps some travel, more towards the right, so that quick stops still run from
        // left to right: with cells 100 high and 4 kept, reel 2 stays at least around 1200 points
        // above the anchor.
        const float floor = anchorY + static_cast<float>(reel + 1) * height * static_cast<float>(kept);
        for (int j = std::max(kept, 0);
             j < movingStripLength[reel] - reel * reelStripCountOffset && j < static_cast<int>(strip.size());
             ++j) {
            const float position = y - static_cast<float>(j) * height;
            // Only symbols outside the view are taken out, so the player sees no gap. Dropping y
            // by one cell keeps the later entries where they were on screen and brings the landing
            // rows one cell closer.
            if ((position > width || position < 0.0f) && y > floor) {
                const int entry = strip[static_cast<std::size_t>(j)];
                strip.erase(strip.begin() + j);
                // The entry moves to the end instead of vanishing, so the strip keeps its size and
                // movingStripLength remains valid.
                strip.push_back(entry);
                y -= height;
            }
        }
    }
}

void ReelStripSimulator::UpdateTweenVelocityForReel(int reel, bool stopping) {
    StepTweenVelocity(reel, stopping, isQuickStop ? 2.0f : 1.0f);
}

// Advances one reel's velocity by one step, where positive values move the strip down. The factor
// f scales the steps and limits alike, so a quick stop changes the pace but keeps the shape of the
// motion.
void ReelStripSimulator::StepTweenVelocity(int reel, bool stopping, float f) {
    const float vmax = tweenFactorVelocityMax;
    const float amax = tweenFactorMaxAcceleration;
    const float delta = tweenFactorAccelerationDelta;
    float& v = reelVelocity[reel];
    float& a = reelAcceleration[reel];
    // While the left neighbour's acceleration is zero or below, this reel does not speed up but
    // coasts at its present velocity. A reel that begins to stop has its acceleration set to 0 and
    // so holds back the one to its right.
    if ((reel > 0 && reelAcceleration[reel - 1] <= 0.0f) || stopping) {
        if (stopping) {
            if (v > -vmax * f) {
                // The slowing grows with each step and carries the velocity through zero into an
                // upward return: with a delta of 2, f of 1 and v of 10, the values run 9, 7, 4, 0,
                // -5.
                a -= delta * 0.5f * f;
                v += a;
            } else {
                v = -vmax * f;
            }
        }
        return;
    }
    if (v < vmax * f) {
        if (a < amax * f) {
            a += delta * f;
        } else {
            a = amax * f;
        }
        v += a;
    } else {
        // The last step may overshoot the limit; the following call brings the velocity back to
        // it.
        v = vmax * f;
    }
}

void ReelStripSimulator::Update() {
    if (!loaded) {
        return;
    }
    if (isSpinning) {
        const int cols = Columns();
        // The spin flag is tested each time round because the stop callback can end the spin, for
        // instance by unloading the content or going back to the start state.
        for (int reel = 0; reel < cols && isSpinning; ++reel) {
            if (isStopped[reel]) {
                continue;
            }
            float& y = reelPositions[reel].y;
            float& v = reelVelocity[reel];
            if (!isStopping[reel]) {
                UpdateTweenVelocityForReel(reel, false);
                y -= v;
                // Looks one step ahead: with the anchor at 500, a peak distance of 30, y at 560
                // and v at 40, the next height of 520 is within 530, so stopping begins and the
                // velocity drops to 20.
                if (anchorY + tweenFactorStopPeakDistance >= y - v) {
                    isStopping[reel] = true;
                    v /= 2.0f;
                    reelAcceleration[reel] = 0.0f;
                }
                continue;
            }
            UpdateTweenVelocityForReel(reel, true);
            y -= v;
            // The reel is on its way back up and the next step would reach or pass the anchor.
            // Setting y to the anchor exactly removes the rounding left by the velocity steps.
            if (v < 0.0f && anchorY <= y - v) {
                y = anchorY;
                isStopped[reel] = true;
                ThrowReelStoppedCallBack(reel);
                if (reel == cols - 1) {
                    // Only the last column ends the spin. The flag is cleared before the
                    // notification, so the spin already counts as over for whoever is told.
                    isSpinning = false;
                    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
                        kSpinCompleted);
                    OnSpinStop();
                }
            }
        }
        return;
    }

    if (currentLine != SlotSentinels::kNoWinLine && isSettled && displayAnimations) {
        // One full turn of the pulse takes lineAnimDuration updates; the floor of 1 avoids a
        // division by zero.
        pulseAngle += kTwoPi / static_cast<float>(std::max(SlotEngineConstants::lineAnimDuration, 1));
        lineAnimation->Update();
    }
    if (!isSettled) {
        bool allDone = true;
        for (const auto& column : cells) {
            for (const ReelCell& cell : column) {
                allDone = allDone && cell.isAnimationDone;
            }
        }
        // The counter rises only while every cell is done, because the test ends early otherwise.
        // A pause of 10 therefore settles on the eleventh such update.
        if (allDone && ++settleCounter > postAnimationPauseTime) {
            isSettled = true;
        }
    }
    const int active = lineAnimation->GetActiveLine();
    if (active != currentLine && !isStartState && displayAnimations) {
        currentLine = active;
        const int* line = lineAnimation->GetLineToHighlight();
        // A full kMaxCols entries are copied whatever the current column count, so the line
        // animation has to supply an array of at least that size.
        std::copy(line, line + SlotLimits::kMaxCols, highlightedLineCells);
        // The pulse starts again at 0 for each line, so every newly shown line begins at the same
        // size.
        pulseAngle = 0.0f;
        SetStaticSymbolsToAnimate(lineAnimation->GetNumberOfSymbolsInActiveLine());
    }
}

// The result display

void ReelStripSimulator::SetStaticSymbolsToAnimate(int count) {
    const int cols = Columns();
    const int rows = Rows();
    for (auto& column : cells) {
        for (ReelCell& cell : column) {
            cell.isAnimating = false;
        }
    }
    // Each entry is a cell number counted row by row: with 5 columns, 11 is column 1, row 2.
    // Numbers outside the grid are passed over.
    for (int i = 0; i < std::min(count, SlotLimits::kMaxCols); ++i) {
        const int cell = highlightedLineCells[i];
        if (cell < 0 || cell >= cols * rows) {
            continue;
        }
        cells[cell % cols][cell / cols].isAnimating = true;
    }
    hasWinAnimation = false;
    // The active line indexes the copied win data, so a value outside it leaves the cells marked
    // for pulsing but starts no win animation.
    if (currentLine < 0 || currentLine >= numWinLines) {
        return;
    }
    const SlotSymbol* symbol = GetSymbolForReel(0, winLineSymbols[currentLine], 0);
    if (!symbol) {
        return;
    }
    const std::string& animation = symbol->WinAnimName();
    if (animation.empty() || animation == "null") {
        return;
    }
    hasWinAnimation = true;
    // The machine folder ends with its separator; the sheet sits in it.
    std::string_view folder = symbolFolderPath;
    // LoadWinAnimationSheet puts in the separator itself. Taking it off here also gives the same
    // folder key as SetTargetSymbol, so both share one loaded sheet.
    while (!folder.empty() && folder.back() == '/') {
        folder.remove_suffix(1);
    }
    lumora::LMRTexture2D* texture = LoadWinAnimationSheet(folder, animation);
    // A line can cross any reel, so every reel's object starts together;
    // DrawAfterHandlingSymbolAnimation decides which of them appear.
    for (int reel = 0; reel < cols; ++reel) {
        reelAnimationObjects[reel]->PlayAnimationWithName(animation, 0.4f);
        reelAnimationObjects[reel]->SetTexture(texture);
    }
}

void ReelStripSimulator::SetTargetSymbol(int target, int reel, int row, float scale, float /*factor*/) {
    if (reel < 0 || reel >= Columns() || row < 0 || row >= Rows()) {
        return;
    }
    ReelCell& cell = cells[reel][row];
    cell.target = target;
    cell.isAnimationDone = false;
    cell.scale = scale;
    // The win lines wait until this cell is done and the pause after it has passed.
    isSettled = false;
    if (target != SlotSentinels::kAnimatingCell) {
        return;
    }
    // The row is offset by one because entry 0 of the strip lies above the window. A strip that is
    // too short gives -1, which finds no symbol.
    const std::vector<int>& strip = movingStrips[reel];
    const int symbolId =
        static_cast<std::size_t>(row + 1) < strip.size() ? strip[static_cast<std::size_t>(row + 1)] : -1;
    const SlotSymbol* symbol = GetSymbolForReel(reel, symbolId, 0);
    if (!symbol || symbol->WinAnimName().empty() || symbol->WinAnimName() == "null") {
        // Without a win animation the cell only eases its scale back to 1.
        cell.target = symbolId;
        return;
    }
    const std::string& animation = symbol->WinAnimName();
    // The folder path without its last component: for a folder ending with its separator, itself.
    std::string_view folder = symbolFolderPath;
    const std::size_t slash = folder.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        folder = folder.substr(0, slash);
    }
    lumora::LMRTexture2D* texture = LoadWinAnimationSheet(folder, animation);
    // There is one animation object per reel, so two animating cells in the same reel share it,
    // and a second call starts it again for both.
    reelAnimationObjects[reel]->PlayAnimationWithName(animation, 0.4f, 0);
    reelAnimationObjects[reel]->SetTexture(texture);
}

bool ReelStripSimulator::IsCycleComplete() const {
    return lineAnimation->IsCycleComplete();
}

int ReelStripSimulator::GetCurrentLine() const {
    const int last = Columns() - 1;
    // Until the pause after the last reel's stop has passed, no line is given out. While that reel
    // still moves, currentLine is the empty value StartSpin put there.
    if (isStopped[last] && pauseCounter[last] < preAnimationPauseTime) {
        return SlotSentinels::kNoWinLine;
    }
    return currentLine;
}

void ReelStripSimulator::DrawSelectedLines(int count) {
    lineAnimation->DrawLines(count);
}

void ReelStripSimulator::DisplayWinLinesForResult(const ResultData* result) {
    // Both must take the same result, since the line number from the animation is used as an index
    // into the copied win data.
    SetWinSymbolData(result);
    lineAnimation->DisplayLineAnimationForResult(result);
}

void ReelStripSimulator::SetCustomLineAnimation(LineAnimation* animation) {
    // Null is ignored, so lineAnimation can be used everywhere without a test. The new animation
    // is not loaded here; LoadContent loads whichever one is in place when it runs.
    if (animation) {
        engine::assignRetained(lineAnimation, animation);
    }
}

void ReelStripSimulator::DrawLines() {
    if (!loaded) {
        return;
    }
    const int last = Columns() - 1;
    if (!isStopped[last]) {
        return;
    }
    if (pauseCounter[last] < kPauseCounterCap) {
        // Draw advances the same counter of the last reel. With both called once a frame, a pause
        // of 20 is exceeded in the eleventh frame.
        ++pauseCounter[last];
    }
    if (pauseCounter[last] > preAnimationPauseTime) {
        // Besides the lines, this flag releases the target symbols and the pulsing of cells in
        // DrawAfterHandlingSymbolAnimation.
        areLinesShown = true;
        if (isSettled && displayAnimations) {
            lineAnimation->Draw();
        }
    }
}

// Drawing

void ReelStripSimulator::Draw() {
    if (!loaded) {
        return;
    }
    const int cols = Columns();
    bool anyMoving = false;
    // A separate first pass is needed because clipping has to be decided for all reels before the
    // first one is drawn. The cap keeps the counter from overflowing on a machine left idle.
    for (int reel = 0; reel < cols; ++reel) {
        if (isStopped[reel] && pauseCounter[reel] < kPauseCounterCap) {
            ++pauseCounter[reel];
        }
        anyMoving = anyMoving || !(isStopped[reel] && pauseCounter[reel] > preAnimationPauseTime);
    }
    // A moving strip runs far above and below the window: only the window may show it.
    if (anyMoving) {
        lumora::GLUtils::EnableClippingInRect(ReelWindow());
    }
    for (int reel = 0; reel < cols; ++reel) {
        if (isStopped[reel] && pauseCounter[reel] > preAnimationPauseTime) {
            reelPositions[reel].y = anchorY;
            DrawAfterHandlingSymbolAnimation(reel);
        } else {
            DrawSpinAnimation(reel);
        }
    }
    // Once a frame, over the reels, rather than once for every moving reel; its art frames the
    // window from outside.
    if (anyMoving) {
        lumora::GLUtils::DisableClipping();
        HandleAnticipationAnimation();
    }
}

engine::Rect ReelStripSimulator::ReelWindow() const {
    const auto cols = static_cast<float>(Columns());
    const auto rows = static_cast<float>(Rows());
    // The anchor is a cell centre, so the rectangle reaches half a cell beyond the outer centres:
    // with 3 rows of 100 and the anchor at 500, it spans y from 250 to 550.
    return {{anchorX - cellWidth / 2.0f, anchorY - (rows - 0.5f) * cellHeight},
            {cols * cellWidth, rows * cellHeight}};
}

void ReelStripSimulator::DrawSpinAnimation(int reel) {
    const std::vector<int>& strip = movingStrips[reel];
    if (strip.empty()) {
        return;
    }
    const auto top = static_cast<float>(lumora::EngineUtils::GetInstance()->designWidth);
    const float x = reelPositions[reel].x;
    const float offset = reelPositions[reel].y;
    // The first entry is compared with itself and adds one, so starting one lower gives it exactly
    // aboveRepeat: a value of 2 starts at 1 and becomes 2.
    int part = aboveRepeat[reel] - 1;
    int previous = strip[0];
    const int entries = std::min(movingStripLength[reel], static_cast<int>(strip.size()));
    for (int k = 0; k < entries; ++k) {
        const int entry = strip[static_cast<std::size_t>(k)];
        // Entry 1, the top landing row, lies at the reel's own height, so the window is in place
        // when that height equals the anchor.
        const float y = offset - static_cast<float>(k - 1) * cellHeight;
        if (y > top || y < 0.0f) {
            // Entries out of view are not drawn, but the last one is remembered so that the first
            // visible entry can be compared with it.
            previous = entry;
            continue;
        }
        part = entry == previous ? part + 1 : 0;
        previous = entry;
        // Moving and settled cells name a run's parts alike, or a symbol would change when it stops.
        SlotSymbol* sprite = SpriteOrReport(reel, entry, PartForRun(entry, part), k);
        if (!sprite) {
            continue;
        }
        sprite->SetCenter(x, y);
        sprite->Draw();
    }
}

// Draws a resting reel. A cell without an open target shows its strip symbol, pulsing if it is on
// the active line; other cells either play the reel's animation or ease their scale back to 1.
void ReelStripSimulator::DrawAfterHandlingSymbolAnimation(int reel) {
    const int rows = Rows();
    const std::vector<int>& strip = movingStrips[reel];
    const float x = reelPositions[reel].x;
    lumora::LMRBasicObject* animationObject = reelAnimationObjects[reel];
    for (int row = 0; row < rows && static_cast<std::size_t>(row + 1) < strip.size(); ++row) {
        ReelCell& cell = cells[reel][row];
        int symbol = strip[static_cast<std::size_t>(row + 1)];
        const float y = anchorY - static_cast<float>(row) * cellHeight;
        // The replacement symbol appears only with the win lines; until then the cell still shows
        // what the reel landed on.
        if (cell.target != SlotSentinels::kNoTarget && areLinesShown) {
            symbol = cell.target;
        }
        float scale = 1.0f;
        if (cell.target == SlotSentinels::kNoTarget || cell.isAnimationDone) {
            if (cell.isAnimating && areLinesShown && isSettled && displayAnimations) {
                // The scale swings around minScale by half its distance from 1: a minScale of 0.8
                // gives values between 0.7 and 0.9.
                scale = minScale + (1.0f - minScale) * std::sin(pulseAngle) / 2.0f;
                cell.scale = scale;
                // The animation stands in for the sprite only where the cell shows the line's own
                // symbol; other symbols on the line, such as substitutes, just pulse.
                if (hasWinAnimation && currentLine >= 0 && currentLine < numWinLines &&
                    symbol == winLineSymbols[currentLine]) {
                    animationObject->SetCenter(x, y);
                    animationObject->Draw();
                    continue;
                }
            }
        } else if (cell.target == SlotSentinels::kAnimatingCell) {
            animationObject->SetCenter(x, y);
            animationObject->Draw();
            // Drawing thus also ends the cell's animation, and Update waits for that before it
            // lets the display settle.
            if (!animationObject->IsAnimated()) {
                cell.isAnimationDone = true;
            }
            continue;
        } else {
            // Ease towards 1 without passing it; a float step count leaves a rest that would cost a frame.
            auto ease = [](float value) {
                if (value < 1.0f) {
                    value = std::min(1.0f, value + kTargetEaseStep);
                } else if (value > 1.0f) {
                    value = std::max(1.0f, value - kTargetEaseStep);
                }
                return std::fabs(value - 1.0f) < 1e-4f ? 1.0f : value;
            };
            cell.scale = ease(cell.scale);
            cell.scaleSecondary = ease(cell.scaleSecondary);
            // Both scales must arrive before the cell counts as done. A start of 0.5 needs 25
            // drawn frames at a step of 0.02.
            if (cell.scale == 1.0f && cell.scaleSecondary == 1.0f) {
                cell.isAnimationDone = true;
            }
            scale = cell.scale;
        }
        if (symbol == SlotSentinels::kHiddenCell || symbol == SlotSentinels::kAnimatingCell) {
            continue;
        }
        SlotSymbol* sprite = SpriteOrReport(reel, symbol, cell.repeat, row);
        if (!sprite) {
            continue;
        }
        sprite->SetScalingFactor(scale);
        sprite->SetCenter(x, y);
        sprite->Draw();
        // One sprite serves every cell showing the same symbol, so a scale left on it would carry
        // over to the next cell and to moving reels.
        sprite->SetScalingFactor(1.0f);
    }
}

// Anticipation

void ReelStripSimulator::HandleAnticipationAnimation() {
    const int cols = Columns();
    // The search starts at the first reel that could complete the free spins and goes on only past
    // stopped reels: with 3 needed it begins at reel 2. At most one reel, the next to stop, is
    // framed.
    for (int reel = std::max(SlotEngineConstants::minSymbolsForFreespin - 1, 1);
         reel < cols && isStopped[reel - 1]; ++reel) {
        if (!isStopped[reel] && isAnticipation[reel]) {
            if (hasAnticipationArt) {
                DrawAnticipationAnimation(reel);
            } else {
                DrawAnticipationBox(reel);
            }
            return;
        }
    }
}

void ReelStripSimulator::DrawAnticipationAnimation(int reel) {
    const int rows = Rows();
    // The art is set slightly inside the column: 10 points are taken from the cell width and the
    // fraction is dropped.
    const float w = static_cast<float>(static_cast<int>(cellWidth - 10.0f));
    const float x = anchorX + static_cast<float>(reel) * cellWidth;
    if (hasSideArt && sideAnticipation) {
        // Half of rows - 1 cells below the anchor is the middle of the column; with 3 rows that is
        // the centre of the middle cell. One object serves both sides by being moved and drawn
        // twice.
        const float y = anchorY - cellHeight * static_cast<float>(rows - 1) / 2.0f;
        sideAnticipation->SetCenter(x - w / 2.0f, y);
        sideAnticipation->Draw();
        sideAnticipation->SetCenter(x + w / 2.0f, y);
        sideAnticipation->Draw();
    }
    if (hasTopBottomArt && topBottomAnticipation) {
        topBottomAnticipation->SetCenter(x, anchorY - w / 2.0f - cellHeight * static_cast<float>(rows - 1));
        topBottomAnticipation->Draw();
        topBottomAnticipation->SetCenter(x, anchorY + w / 2.0f);
        topBottomAnticipation->Draw();
    }
}

void ReelStripSimulator::DrawAnticipationBox(int reel) {
    const int rows = Rows();
    const float w = static_cast<float>(static_cast<int>(cellWidth - 10.0f));
    const float x = anchorX + static_cast<float>(reel) * cellWidth;
    // The colour is drawn anew on every call, so the box flickers while the reel is awaited.
    const float red = cosmeticComponent();
    const float green = cosmeticComponent();
    const float blue = cosmeticComponent();
    // Corners in design points, then as the win lines map them to the window.
    engine::Point bottomLeft{x - w / 2.0f, anchorY - w / 2.0f - cellHeight * static_cast<float>(rows - 1)};
    engine::Point topRight{x + w / 2.0f, anchorY + w / 2.0f};
    float width = SlotEngineConstants::lineWidth;
    LineAnimation::MapToWindow(bottomLeft, topRight, width);
    const int left = static_cast<int>(bottomLeft.x);
    const int bottom = static_cast<int>(bottomLeft.y);
    const int right = static_cast<int>(topRight.x);
    const int top = static_cast<int>(topRight.y);
    // The horizontal lines reach half a line width past the corners, which fills the notches where
    // they meet the vertical ones; a width of 6 adds 3 on each side.
    const int overhang = static_cast<int>(width / 2.0f);
    lumora::GLUtils::DrawLine(left - overhang, top, right + overhang, top, red, green, blue, 1.0f, width);
    lumora::GLUtils::DrawLine(left - overhang, bottom, right + overhang, bottom, red, green, blue, 1.0f,
                              width);
    lumora::GLUtils::DrawLine(left, bottom, left, top, red, green, blue, 1.0f, width);
    lumora::GLUtils::DrawLine(right, bottom, right, top, red, green, blue, 1.0f, width);
}

// The new object replaces the old one and is held until the next call or the destructor; unloading
// the machine does not touch it.
void ReelStripSimulator::SetSideAnticipationAnimation(const engine::String* name) {
    if (sideAnticipation) {
        sideAnticipation->release();
    }
    sideAnticipation = makeAnticipationArt(name, slotMachineName);
    hasAnticipationArt = true;
    hasSideArt = true;
}

void ReelStripSimulator::SetTopBottomAnticipationAnimation(const engine::String* name) {
    if (topBottomAnticipation) {
        topBottomAnticipation->release();
    }
    topBottomAnticipation = makeAnticipationArt(name, slotMachineName);
    hasAnticipationArt = true;
    hasTopBottomArt = true;
}

void ReelStripSimulator::ReplaceReel(int reel, const engine::Array* ids) {
    // An empty strip is refused because the strip length is used as a divisor throughout, and a
    // longer one would not fit the array. On refusal the old strip stays in use.
    if (reel < 0 || reel >= SlotLimits::kMaxCols || !ids || ids->empty() ||
        ids->count() > static_cast<std::size_t>(SlotLimits::kMaxStripLength)) {
        engine::log(engine::LogPriority::Error, kTag, "strip for reel %d refused: 1 to %d ids expected", reel,
                    SlotLimits::kMaxStripLength);
        return;
    }
    // The symbols on screen come from movingStrips, so they stay as they are until the next spin.
    // An old stop position past the new end does no harm, as positions are taken modulo the
    // length.
    stripLength[reel] = static_cast<int>(ids->count());
    for (int j = 0; j < stripLength[reel]; ++j) {
        reelStrips[reel][j] = gridValue(ids->objectAt(static_cast<std::size_t>(j)));
    }
}

}  // namespace kestrane
