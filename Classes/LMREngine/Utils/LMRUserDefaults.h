#pragma once

#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "engine/base/String.h"

namespace lumora {

// The process-wide store of small persistent values, kept in the documents file
// "standardUserDefaults.json" and written whole on every twentieth counted change and whenever a
// caller asks. The file is written on a thread of its own from a copy of its text taken at the save,
// so a frame never waits for the disk; FlushSaves waits for it (before the app is put in the
// background or ends). GL thread only.
//
// Texts are held in their JSON-escaped form (as the JSON reader holds them), so any text survives a
// save and a reload; getString gives the text back as it was stored.
class LMRUserDefaults : public engine::Object {
public:
    static constexpr const char* kFileName = "standardUserDefaults.json";
    static constexpr int kChangesPerSave = 20;

    // The one store, loaded from the settings file on the first call.
    static LMRUserDefaults* standardUserDefaults();
    static void resetStandardUserDefaults();

    // Each setter stores, then counts one change toward the periodic save.
    void setBool(bool value, const std::string& key);
    void setInt(int value, const std::string& key);
    void setLong(long value, const std::string& key);
    void setDouble(double value, const std::string& key);
    void setString(const std::string& value, const std::string& key);
    void setCCObject(engine::Object* object, const std::string& key);

    // Getters read whatever engine string is stored under the key, whichever setter stored it; a
    // missing key (or a value that is not a string) gives the default.
    bool getBool(const std::string& key) const { return getBool(key, false); }
    bool getBool(const std::string& key, bool defaultValue) const;
    int getInt(const std::string& key) const;
    long getLong(const std::string& key) const { return getLong(key, 0); }
    long getLong(const std::string& key, long defaultValue) const;
    double getDouble(const std::string& key) const { return getDouble(key, 0.0); }
    double getDouble(const std::string& key, double defaultValue) const;
    std::string getString(const std::string& key) const { return getString(key, std::string()); }
    std::string getString(const std::string& key, const std::string& defaultValue) const;
    // The stored object itself; no reference is taken for the caller.
    engine::Object* getCCObject(const std::string& key) const { return getCCObject(key, nullptr); }
    engine::Object* getCCObject(const std::string& key, engine::Object* defaultValue) const;
    // Whether anything is stored under the key, whatever its type.
    bool haveString(const std::string& key) const;
    bool haveLong(const std::string& key) const { return haveString(key); }

    // Not counted and not saved.
    void RemoveObjectForKey(const std::string& key);
    // Saves the whole store now (written off the frame); the countdown to the periodic save keeps running.
    void synchronize();
    // Returns once every save made so far is in the file.
    static void FlushSaves();
    // Counts one change; every twentieth saves.
    void checkAndSynchronize();
    // Removes every key and saves at once.
    void resetDefaults();

    // Test seam: drops the store, so the next standardUserDefaults loads the file again.
    static void DropStandardUserDefaultsForTesting();

private:
    LMRUserDefaults();
    ~LMRUserDefaults() override;

    const engine::String* stringForKey(const std::string& key) const;
    void store(engine::Object* value, const std::string& key);

    int countdown_ = kChangesPerSave;
    engine::Dictionary* values_ = nullptr;
};

}  // namespace lumora
