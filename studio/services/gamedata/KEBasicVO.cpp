/*
 * Moves values between a row's dictionary and the typed fields of derived classes.
 * InitWithDictionary keeps the row and calls the class's SetVOVariables, which pulls fields in
 * through the SetVOVariable overloads; GetAsDictionary calls SetVODictionary, which can push
 * fields back through SetVODict. Both directions work on parameters_, so the row must be set
 * first. Container fields are borrowed pointers into that row, not references owned by the value
 * object.
 */
#include "studio/services/gamedata/KEBasicVO.h"

#include "LMREngine/Utils/LMRString.h"
#include "engine/base/NumberRange.h"
#include "engine/base/String.h"
#include "engine/platform/Log.h"
#include "studio/services/common/TextNumbers.h"

namespace kestrane {

using lumora::LMRString;

// The creation reference goes to the autorelease pool, so code that makes an object with new must
// not release it as well.
KEBasicVO::KEBasicVO() {
    autorelease();
}

KEBasicVO::~KEBasicVO() {
    setParameters(nullptr);
}

// Swaps the row only; the fields keep their old values until SetVOVariables runs again.
void KEBasicVO::setParameters(engine::Dictionary* parameters) {
    engine::assignRetained(parameters_, parameters);
}

void KEBasicVO::InitWithDictionary(engine::Dictionary* row) {
    // An empty row stands in for a missing one, so that containers the readers add have an owner.
    setParameters(row ? row : engine::Dictionary::create());
    SetVOVariables();
}

engine::Dictionary* KEBasicVO::GetAsDictionary() {
    SetVODictionary();
    return parameters_;
}

// A key that holds a container counts as missing here, and text is left untouched whenever the
// result is false.
bool KEBasicVO::scalarText(const std::string& key, std::string& text) const {
    const auto* string =
        parameters_ ? dynamic_cast<const engine::String*>(parameters_->objectForKey(key)) : nullptr;
    if (!string) {
        return false;
    }
    text = string->text();
    return true;
}

void KEBasicVO::SetVOVariable(bool& field, const std::string& key, bool keepWhenMissing) {
    std::string text;
    if (scalarText(key, text)) {
        field = textIsTrue(text);
    } else if (!keepWhenMissing) {
        field = false;
    }
}

// With no text under the key, a field holding 5 stays 5 if keepWhenMissing is set and becomes 0
// otherwise.
void KEBasicVO::SetVOVariable(int& field, const std::string& key, bool keepWhenMissing) {
    std::string text;
    if (scalarText(key, text)) {
        field = leadingInt(text);
    } else if (!keepWhenMissing) {
        field = 0;
    }
}

void KEBasicVO::SetVOVariable(long long& field, const std::string& key, bool keepWhenMissing) {
    std::string text;
    if (scalarText(key, text)) {
        field = leadingLongLong(text);
    } else if (!keepWhenMissing) {
        field = 0;
    }
}

void KEBasicVO::SetVOVariable(float& field, const std::string& key, bool keepWhenMissing) {
    std::string text;
    if (scalarText(key, text)) {
        // Parsed as a double first; a plain cast of a value beyond float's range would be
        // undefined behaviour, hence the clamped one.
        field = engine::clampedCast<float>(leadingDouble(text));
    } else if (!keepWhenMissing) {
        field = 0.0f;
    }
}

void KEBasicVO::SetVOVariable(double& field, const std::string& key, bool keepWhenMissing) {
    std::string text;
    if (scalarText(key, text)) {
        field = leadingDouble(text);
    } else if (!keepWhenMissing) {
        field = 0.0;
    }
}

void KEBasicVO::SetVOVariable(std::string& field, const std::string& key, bool keepWhenMissing) {
    std::string text;
    if (scalarText(key, text)) {
        field = text;
    } else if (!keepWhenMissing) {
        field.clear();
    }
}

template <typename Container>
void KEBasicVO::readContainer(Container*& field, const std::string& key, bool keepWhenMissing) {
    if (!parameters_) {
        return;
    }
    engine::Object* found = parameters_->objectForKey(key);
    if (auto* container = dynamic_cast<Container*>(found)) {
        field = container;
        return;
    }
    // The flag covers only an absent key. A value of the wrong kind goes on to be replaced in the
    // row by a new empty container, even when keepWhenMissing is set.
    if (!found && keepWhenMissing) {
        return;
    }
    if (found) {
        // A value of another kind would leave the field pointing at the wrong type.
        engine::log(engine::LogPriority::Warn, "KEBasicVO", "key %s holds no container of the expected kind",
                    key.c_str());
    }
    // The row owns the new container, so it lives as long as the field may be read.
    auto* container = new Container();
    parameters_->setObject(container, key);
    // The row holds its own reference by now, so the one from new is dropped to avoid a leak.
    container->release();
    field = container;
}

void KEBasicVO::SetVOVariable(engine::Dictionary*& field, const std::string& key, bool keepWhenMissing) {
    readContainer(field, key, keepWhenMissing);
}

void KEBasicVO::SetVOVariable(engine::Array*& field, const std::string& key, bool keepWhenMissing) {
    readContainer(field, key, keepWhenMissing);
}

void KEBasicVO::store(engine::Object* value, const std::string& key) {
    if (parameters_) {
        parameters_->setObject(value, key);
    }
}

void KEBasicVO::SetVODict(bool field, const std::string& key) {
    store(LMRString::createWithBool(field), key);
}

void KEBasicVO::SetVODict(int field, const std::string& key) {
    store(LMRString::createWithInt(field), key);
}

void KEBasicVO::SetVODict(long long field, const std::string& key) {
    store(LMRString::createWithLongLong(field), key);
}

void KEBasicVO::SetVODict(float field, const std::string& key) {
    store(LMRString::createWithFloat(field), key);
}

void KEBasicVO::SetVODict(double field, const std::string& key) {
    store(LMRString::createWithDouble(field), key);
}

void KEBasicVO::SetVODict(const std::string& field, const std::string& key) {
    store(LMRString::createWithString(field), key);
}

void KEBasicVO::storeCopy(const engine::Object* container, const std::string& key) {
    // The field is const and may already belong to the row or another owner, so a copy is stored;
    // its creation reference is released once the row holds it.
    engine::Object* copy = container ? container->copy() : nullptr;
    store(copy, key);
    if (copy) {
        copy->release();
    }
}

void KEBasicVO::SetVODict(const engine::Dictionary* field, const std::string& key) {
    storeCopy(field, key);
}

void KEBasicVO::SetVODict(const engine::Array* field, const std::string& key) {
    storeCopy(field, key);
}

}  // namespace kestrane
