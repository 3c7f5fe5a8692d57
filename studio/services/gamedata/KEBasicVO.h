#pragma once

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"

namespace kestrane {

// A typed view of one configuration row. The row is shared with the game data, not copied: the
// value object retains it, reads its keys into fields once when initialised, and hands it back.
// A new value object belongs to the current frame; keep it by retaining it.
class KEBasicVO : public engine::Object {
public:
    KEBasicVO();

    virtual engine::Dictionary* getParameters() const { return parameters_; }
    virtual void setParameters(engine::Dictionary* parameters);
    // Reads every key of the class into its fields.
    virtual void SetVOVariables() = 0;
    // Writes the fields back into the row; the sheet classes write nothing.
    virtual void SetVODictionary() = 0;

    // Keeps the row and reads it. A null row reads as an empty one.
    void InitWithDictionary(engine::Dictionary* row);
    engine::Dictionary* GetAsDictionary();

    // Readers. A missing key leaves the field as it is when keepWhenMissing is set, else gives the
    // kind's zero; a missing container key gets a new empty container, stored in the row.
    void SetVOVariable(bool& field, const std::string& key, bool keepWhenMissing);
    void SetVOVariable(int& field, const std::string& key, bool keepWhenMissing);
    void SetVOVariable(long long& field, const std::string& key, bool keepWhenMissing);
    void SetVOVariable(float& field, const std::string& key, bool keepWhenMissing);
    void SetVOVariable(double& field, const std::string& key, bool keepWhenMissing);
    void SetVOVariable(std::string& field, const std::string& key, bool keepWhenMissing);
    void SetVOVariable(engine::Dictionary*& field, const std::string& key, bool keepWhenMissing);
    void SetVOVariable(engine::Array*& field, const std::string& key, bool keepWhenMissing);

    // Writers: each stores the field under the key as a typed framework string (containers as copies).
    void SetVODict(bool field, const std::string& key);
    void SetVODict(int field, const std::string& key);
    void SetVODict(long long field, const std::string& key);
    void SetVODict(float field, const std::string& key);
    void SetVODict(double field, const std::string& key);
    void SetVODict(const std::string& field, const std::string& key);
    void SetVODict(const engine::Dictionary* field, const std::string& key);
    void SetVODict(const engine::Array* field, const std::string& key);
    void SetVODict(const char* field, const std::string& key) = delete;

protected:
    ~KEBasicVO() override;

private:
    // The text under the key; false when the key is missing or holds no string.
    bool scalarText(const std::string& key, std::string& text) const;
    void store(engine::Object* value, const std::string& key);
    // Stores a copy of the container (null stores nothing).
    void storeCopy(const engine::Object* container, const std::string& key);
    template <typename Container>
    void readContainer(Container*& field, const std::string& key, bool keepWhenMissing);

    engine::Dictionary* parameters_ = nullptr;
};

}  // namespace kestrane
