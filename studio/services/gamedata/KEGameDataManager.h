#pragma once

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"

namespace kestrane {

// Holds what the game server says about the game as a whole: the game configuration (its
// "config" dictionary) with the flags read from it, and the game data, a dictionary from sheet
// name to sheet (an array of row dictionaries) from which the game reads its numbers. Two loading
// steps fetch them ("GameData.getGameConfig", "GameData.getGameData") and report the step of the
// main start-up sequence done or failed; a maintenance or force-update notice shows its native
// alert instead and leaves the step unreported. GL thread.
class KEGameDataManager : public engine::Object {
public:
    // Made on first use, never destroyed.
    static KEGameDataManager* GetInstance();

    // Start-callback bodies of the two loading steps.
    static void GetGameConfig();
    static void GetGameData();
    void GetGameConfigPrivate();
    void GetGameDataPrivate();
    // Server callbacks.
    void GetGameConfigSuccess(engine::Object* result);
    void GetGameConfigFailed(engine::Object* payload);
    void GetGameDataSuccess(engine::Object* result);
    void GetGameDataFailed(engine::Object* payload);
    // Keeps the sheets of a game-data answer.
    void gameDataReadComplete(engine::Dictionary* content);

    virtual engine::Dictionary* getGameConfig() const { return gameConfig_; }
    virtual void setGameConfig(engine::Dictionary* config);
    virtual engine::Dictionary* getGameData() const { return gameData_; }
    virtual void setGameData(engine::Dictionary* gameData);

    // The sheet itself (no copy); null when the game data holds no array under the name.
    engine::Array* getSheetData(const std::string& sheetName) const;

    // One value object of class T per row of the named sheet, in order; empty, never null, when the
    // sheet is missing or empty. Rows that are not dictionaries are skipped. The array belongs to
    // the current frame and holds the value objects.
    template <typename T>
    static engine::Array* GetVOArray(const std::string& sheetName) {
        return GetVOArray<T>(GetInstance()->getSheetData(sheetName));
    }
    template <typename T>
    static engine::Array* GetVOArray(engine::Array* rows) {
        engine::Array* objects = engine::Array::create();
        if (!rows) {
            return objects;
        }
        objects->reserve(rows->count());
        for (engine::Object* element : *rows) {
            auto* row = dynamic_cast<engine::Dictionary*>(element);
            if (!row) {
                continue;
            }
            T* object = new T();  // belongs to the frame already; the array keeps it
            object->InitWithDictionary(row);
            objects->addObject(object);
        }
        return objects;
    }

    // Flags of the last configuration.
    bool isMaintenance() const { return maintenance_; }
    void setMaintenance(bool on) { maintenance_ = on; }
    bool isForceUpdate() const { return forceUpdate_; }
    void setForceUpdate(bool on) { forceUpdate_ = on; }
    bool isKRCEnabled() const { return krcEnabled_; }
    void setKRCEnabled(bool on) { krcEnabled_ = on; }
    bool isLeanplumEnabled() const { return leanplumEnabled_; }
    void setLeanplumEnabled(bool on) { leanplumEnabled_ = on; }

    std::string GetKontagentKey() const { return kontagentKey_; }
    void setKontagentKey(const std::string& key) { kontagentKey_ = key; }
    const std::string& getAppURL() const { return appURL_; }
    void SetAppURL(const std::string& url) { appURL_ = url; }

    // Keeps a non-empty "config" of a configuration answer's "gameConfig" and reads the flags from
    // it ("forceUpdate" stands in "gameConfig" itself). An empty or missing "config" changes nothing.
    // False when nothing was kept.
    bool StoreGameConfig(engine::Dictionary* gameConfig);

    // Back to the state at creation (no configuration, no game data, flags false). For tests.
    void Reset();

private:
    KEGameDataManager() = default;
    ~KEGameDataManager() override;

    // Under the main sequence's key and the step's key in the parallel variant.
    static void reportDone(const std::string& parallelKey);
    static void reportFailed(const std::string& parallelKey);

    std::string kontagentKey_;
    std::string appURL_;
    engine::Dictionary* gameConfig_ = nullptr;
    engine::Dictionary* gameData_ = nullptr;
    bool maintenance_ = false;
    bool forceUpdate_ = false;
    bool krcEnabled_ = false;
    bool leanplumEnabled_ = false;
};

}  // namespace kestrane
