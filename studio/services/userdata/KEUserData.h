#pragma once

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"

namespace kestrane {

// The base of the player record. It keeps the record's values as last known to the game server
// (the parameters), the fields changed since (the modified dictionary) and the balance differences
// against the parameters (the offset dictionary), and offers the typed helpers with which the
// game's record reads, defaults, writes and compares its fields. The keys belong to the subclass.
class KEUserData : public engine::Object {
public:
    KEUserData();

    virtual engine::Dictionary* getModifiedDict() const { return modifiedDict_; }
    virtual void setModifiedDict(engine::Dictionary* dictionary);
    virtual engine::Dictionary* getOffsetDict() const { return offsetDict_; }
    virtual void setOffsetDict(engine::Dictionary* dictionary);
    virtual engine::Dictionary* getParameters() const { return parameters_; }
    virtual void setParameters(engine::Dictionary* dictionary);

    // Defaults and migration over the parameters.
    virtual void SetDefaultVariables(engine::Dictionary* parameters) = 0;
    // Fills every field from the dictionary.
    virtual void SetUserDataVariables(engine::Dictionary* dictionary) = 0;
    // Writes every field into the dictionary.
    virtual void SetUserDataDictionary(engine::Dictionary* dictionary) = 0;
    // Applies an acknowledged offset reply to the parameters.
    virtual void UpdateOffsetUserDataDictionary(engine::Dictionary* reply) = 0;
    virtual engine::Dictionary* GetModifiedUserDataDictionary() = 0;
    virtual engine::Dictionary* GetOffsetUserDataDictionary() = 0;
    virtual long long GetPrimaryCurrency() = 0;
    virtual long long GetSecondaryCurrency() = 0;
    virtual long long GetXp() = 0;
    // After the server refused a delta for its bounds: takes the withdrawn amounts (when given) out
    // of the balances, and moves the server-known balances to the server's record (when given),
    // keeping the changes made since they were last known. A refused delta thus neither counts nor
    // stays pending to be refused again.
    virtual void RebaseBalances(const engine::Dictionary* withdrawn, const engine::Dictionary* record) = 0;

    // Takes the record as the server sent it (already decoded). A record without "firstName" is a
    // new player's: "isFreshUser" is stored and the record gets blobVersion 0.
    void InitWithDictionary(engine::Dictionary* record);
    // The one-time set-up: defaults and migration, once after each InitWithDictionary.
    void InitUserData();
    bool isInitialised() const { return initialised_; }

    // Copies every entry of the dictionary into the parameters.
    void UpdateParameterDict(const engine::Dictionary* dictionary);
    // Copies every entry of the source into the target, which keeps its other entries.
    static void UpdateDictionary(const engine::Dictionary* source, engine::Dictionary* target);
    // Empties the target and fills it with copies of the source's elements.
    static void UpdateArray(const engine::Array* source, engine::Array* target);

    // Readers: the field from the dictionary's value under the key. A container field that holds
    // none gets a new one, owned by the record (released by the subclass with the field).
    void SetUserDataVariable(bool& field, const std::string& key, const engine::Dictionary* dictionary);
    void SetUserDataVariable(int& field, const std::string& key, const engine::Dictionary* dictionary);
    void SetUserDataVariable(float& field, const std::string& key, const engine::Dictionary* dictionary);
    void SetUserDataVariable(double& field, const std::string& key, const engine::Dictionary* dictionary);
    void SetUserDataVariable(long long& field, const std::string& key, const engine::Dictionary* dictionary);
    void SetUserDataVariable(std::string& field, const std::string& key,
                             const engine::Dictionary* dictionary);
    void SetUserDataVariable(engine::Dictionary*& field, const std::string& key,
                             const engine::Dictionary* dictionary);
    void SetUserDataVariable(engine::Array*& field, const std::string& key,
                             const engine::Dictionary* dictionary);

    // Defaults: the value stored under the key in the parameters (containers themselves).
    void SetDefaultUserDataVariable(bool value, const std::string& key);
    void SetDefaultUserDataVariable(int value, const std::string& key);
    void SetDefaultUserDataVariable(float value, const std::string& key);
    void SetDefaultUserDataVariable(double value, const std::string& key);
    void SetDefaultUserDataVariable(long long value, const std::string& key);
    void SetDefaultUserDataVariable(const std::string& value, const std::string& key);
    void SetDefaultUserDataVariable(engine::Dictionary* value, const std::string& key);
    void SetDefaultUserDataVariable(engine::Array* value, const std::string& key);
    void SetDefaultUserDataVariable(const char* value, const std::string& key) = delete;

    // Writers: the value under the key in the given dictionary (engine objects as copies).
    void SetUserDataDict(bool value, const std::string& key, engine::Dictionary* dictionary);
    void SetUserDataDict(int value, const std::string& key, engine::Dictionary* dictionary);
    void SetUserDataDict(double value, const std::string& key, engine::Dictionary* dictionary);
    void SetUserDataDict(long long value, const std::string& key, engine::Dictionary* dictionary);
    void SetUserDataDict(float value, const std::string& key, engine::Dictionary* dictionary);
    void SetUserDataDict(const std::string& value, const std::string& key, engine::Dictionary* dictionary);
    void SetUserDataDict(const engine::Object* value, const std::string& key, engine::Dictionary* dictionary);
    void SetUserDataDict(const char* value, const std::string& key, engine::Dictionary* dictionary) = delete;

    // Offsets: value minus the parameters' value, stored in the dictionary.
    void SetOffsetUserDataDict(int value, const std::string& key, engine::Dictionary* dictionary);
    void SetOffsetUserDataDict(double value, const std::string& key, engine::Dictionary* dictionary);
    void SetOffsetUserDataDict(long long value, const std::string& key, engine::Dictionary* dictionary);
    void SetOffsetUserDataDict(float value, const std::string& key, engine::Dictionary* dictionary);
    // Parameters' value plus the dictionary's value, stored in the parameters; the first argument
    // only chooses the type.
    void UpdateOffsetUserDataDict(int value, const std::string& key, const engine::Dictionary* dictionary);
    void UpdateOffsetUserDataDict(double value, const std::string& key, const engine::Dictionary* dictionary);
    void UpdateOffsetUserDataDict(long long value, const std::string& key,
                                  const engine::Dictionary* dictionary);
    void UpdateOffsetUserDataDict(float value, const std::string& key, const engine::Dictionary* dictionary);
    // One balance of RebaseBalances; it never goes below 0.
    void RebaseBalance(long long& value, const std::string& key, const engine::Dictionary* withdrawn,
                       const engine::Dictionary* record);
    void RebaseBalance(int& value, const std::string& key, const engine::Dictionary* withdrawn,
                       const engine::Dictionary* record);

    // Puts the value into the modified dictionary when it differs from the parameters' value.
    void CheckAndSetModifiedDictionary(bool value, const std::string& key);
    void CheckAndSetModifiedDictionary(int value, const std::string& key);
    void CheckAndSetModifiedDictionary(double value, const std::string& key);
    void CheckAndSetModifiedDictionary(long long value, const std::string& key);
    void CheckAndSetModifiedDictionary(float value, const std::string& key);
    void CheckAndSetModifiedDictionary(const std::string& value, const std::string& key);
    void CheckAndSetModifiedDictionary(engine::Array* value, const std::string& key);
    void CheckAndSetModifiedDictionary(engine::Dictionary* value, const std::string& key);
    void CheckAndSetModifiedDictionary(const char* value, const std::string& key) = delete;

protected:
    ~KEUserData() override;

    // The text stored under the key; empty when missing or not a string.
    static std::string storedText(const engine::Dictionary* dictionary, const std::string& key);

private:
    engine::Dictionary* modifiedDict_ = nullptr;
    engine::Dictionary* offsetDict_ = nullptr;
    engine::Dictionary* parameters_ = nullptr;
    bool initialised_ = false;
};

}  // namespace kestrane
