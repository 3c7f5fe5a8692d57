#include "studio/services/gamedata/KEGameDataManager.h"

#include "engine/base/String.h"
#include "studio/services/common/TextNumbers.h"

namespace kestrane {
namespace {

std::string textOf(const engine::Dictionary* dictionary, const std::string& key) {
    const auto* string =
        dictionary ? dynamic_cast<const engine::String*>(dictionary->objectForKey(key)) : nullptr;
    return string ? string->text() : std::string();
}

}  // namespace

KEGameDataManager* KEGameDataManager::GetInstance() {
    static KEGameDataManager* instance = new KEGameDataManager();
    return instance;
}

KEGameDataManager::~KEGameDataManager() {
    Reset();
}

void KEGameDataManager::setGameConfig(engine::Dictionary* config) {
    engine::assignRetained(gameConfig_, config);
}

void KEGameDataManager::setGameData(engine::Dictionary* gameData) {
    engine::assignRetained(gameData_, gameData);
}

engine::Array* KEGameDataManager::getSheetData(const std::string& sheetName) const {
    return gameData_ ? dynamic_cast<engine::Array*>(gameData_->objectForKey(sheetName)) : nullptr;
}

bool KEGameDataManager::StoreGameConfig(engine::Dictionary* gameConfig) {
    auto* config =
        gameConfig ? dynamic_cast<engine::Dictionary*>(gameConfig->objectForKey("config")) : nullptr;
    if (!config || config->empty()) {
        return false;
    }
    setGameConfig(config);
    kontagentKey_ = textOf(config, "kontagentKey");
    maintenance_ = textIsTrue(textOf(config, "isMaintenance"));
    forceUpdate_ = textIsTrue(textOf(gameConfig, "forceUpdate"));
    leanplumEnabled_ = textIsTrue(textOf(config, "isLeanplumEnabled"));
    krcEnabled_ = textIsTrue(textOf(config, "krcEnabled"));
    return true;
}

void KEGameDataManager::Reset() {
    setGameConfig(nullptr);
    setGameData(nullptr);
    kontagentKey_.clear();
    appURL_.clear();
    maintenance_ = forceUpdate_ = krcEnabled_ = leanplumEnabled_ = false;
}

}  // namespace kestrane
