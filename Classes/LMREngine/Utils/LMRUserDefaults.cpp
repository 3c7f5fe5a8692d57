/*
 * Keeps settings in a dictionary and saves them as one JSON file in the documents folder. Setters
 * put a value in memory and count the change; when the countdown runs out, the whole dictionary is
 * serialized and queued on the shared writer. Typed getters read the held text whatever kind it
 * was set as, falling back to a default or zero. Removing a key does not count as a change, so it
 * reaches the file with the next save.
 */
#include "LMREngine/Utils/LMRUserDefaults.h"

#include <optional>
#include <string>
#include <utility>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/files/QueuedFileWriter.h"
#include "engine/platform/Log.h"

namespace lumora {
namespace {

constexpr const char kTag[] = "LMRUserDefaults";

// Returns the slot itself by reference, so the accessor can fill it and the testing drop can clear
// it.
LMRUserDefaults*& instance() {
    static LMRUserDefaults* store = nullptr;
    return store;
}

// The settings file's saves are written off the frame; one writer for every store of the process,
// so a store made after another one was dropped reads what that one saved last.
engine::QueuedFileWriter& fileWriter() {
    // Allocated once and not deleted, so the writer is not torn down with the other statics at
    // process exit.
    static auto* writer = new engine::QueuedFileWriter([](const std::string& name, const std::string& text) {
        LMRFileSaverAdapter::SaveFileContentToDocuments(name, text);
    });
    return *writer;
}

}  // namespace

LMRUserDefaults* LMRUserDefaults::standardUserDefaults() {
    if (!instance()) {
        instance() = new LMRUserDefaults();
    }
    return instance();
}

void LMRUserDefaults::resetStandardUserDefaults() {
    standardUserDefaults()->resetDefaults();
}

void LMRUserDefaults::DropStandardUserDefaultsForTesting() {
    if (instance()) {
        instance()->release();
        instance() = nullptr;
    }
}

void LMRUserDefaults::FlushSaves() {
    fileWriter().flush();
}

LMRUserDefaults::LMRUserDefaults() {
    const std::string path = LMRFileSaverAdapter::GetFilePathInDocuments(kFileName);
    // A save still on its way to the disk is newer than the file.
    const std::optional<std::string> queued = fileWriter().pending(kFileName);
    // Queued text is enough by itself: the first save may still be waiting when no file exists
    // yet.
    if (queued || LMRFileSaverAdapter::FileExistAtPath(path)) {
        engine::Object* parsed = LMRJSONParser::ParseData(
            queued ? std::string(queued->c_str()) : LMRFileSaverAdapter::GetFileFileContent(path));
        // The cast gives null both for text that is not JSON and for a top level that is not a
        // dictionary, so both end in the warning.
        if (auto* dictionary = dynamic_cast<engine::Dictionary*>(parsed)) {
            dictionary->retain();
            values_ = dictionary;
        } else {
            engine::log(engine::LogPriority::Warn, kTag, "%s holds no settings; starting with none",
                        kFileName);
        }
    }
    // The other methods and the destructor use values_ without a check, so it must hold a
    // dictionary from here on.
    if (!values_) {
        values_ = new engine::Dictionary();
    }
}

LMRUserDefaults::~LMRUserDefaults() {
    // Nothing is saved here; changes made since the last synchronize are dropped with the
    // dictionary.
    values_->release();
}

void LMRUserDefaults::store(engine::Object* value, const std::string& key) {
    values_->setObject(value, key);
}

void LMRUserDefaults::setBool(bool value, const std::string& key) {
    store(LMRString::createWithBool(value), key);
    checkAndSynchronize();
}

void LMRUserDefaults::setInt(int value, const std::string& key) {
    store(LMRString::createWithInt(value), key);
    checkAndSynchronize();
}

void LMRUserDefaults::setLong(long value, const std::string& key) {
    store(LMRString::createWithLong(value), key);
    checkAndSynchronize();
}

void LMRUserDefaults::setDouble(double value, const std::string& key) {
    store(LMRString::createWithDouble(value), key);
    checkAndSynchronize();
}

void LMRUserDefaults::setString(const std::string& value, const std::string& key) {
    // Held escaped, as the JSON reader holds texts, so the file stays valid JSON.
    store(LMRString::createWithRawString(value), key);
    checkAndSynchronize();
}

void LMRUserDefaults::setCCObject(engine::Object* object, const std::string& key) {
    // The object is serialized with the rest, so it should be a tree of dictionaries, arrays and
    // strings, with its texts already in escaped form.
    store(object, key);
    checkAndSynchronize();
}

const engine::String* LMRUserDefaults::stringForKey(const std::string& key) const {
    // A dictionary or array held under the key casts to null, so the typed getters treat it like a
    // missing key.
    return dynamic_cast<const engine::String*>(values_->objectForKey(key));
}

bool LMRUserDefaults::getBool(const std::string& key, bool defaultValue) const {
    const engine::String* value = stringForKey(key);
    return value ? value->boolValue() : defaultValue;
}

int LMRUserDefaults::getInt(const std::string& key) const {
    const engine::String* value = stringForKey(key);
    return value ? value->intValue() : 0;
}

long LMRUserDefaults::getLong(const std::string& key, long defaultValue) const {
    const engine::String* value = stringForKey(key);
    return value ? static_cast<long>(value->longLongValue()) : defaultValue;
}

double LMRUserDefaults::getDouble(const std::string& key, double defaultValue) const {
    const engine::String* value = stringForKey(key);
    return value ? value->doubleValue() : defaultValue;
}

std::string LMRUserDefaults::getString(const std::string& key, const std::string& defaultValue) const {
    const engine::String* value = stringForKey(key);
    if (!value) {
        return defaultValue;
    }
    const auto* framework = dynamic_cast<const LMRString*>(value);
    // Only text values are held escaped. A stored a\"b comes back as a"b, while a number set as 5
    // comes back as "5" untouched.
    if (framework && framework->isString() && !framework->isBool()) {
        return LMRJSONParser::UnescapeString(value->text());
    }
    return value->text();
}

engine::Object* LMRUserDefaults::getCCObject(const std::string& key, engine::Object* defaultValue) const {
    engine::Object* value = values_->objectForKey(key);
    return value ? value : defaultValue;
}

bool LMRUserDefaults::haveString(const std::string& key) const {
    // Tests for the key alone, so a value of any kind counts, not just text.
    return values_->hasKey(key);
}

void LMRUserDefaults::RemoveObjectForKey(const std::string& key) {
    values_->removeObjectForKey(key);
}

void LMRUserDefaults::synchronize() {
    std::string text = LMRJSONParser::GetJsonString(values_);
    // Even a dictionary without entries has JSON text, so an empty result means there is nothing
    // valid to write. Returning here leaves the earlier save alone.
    if (text.empty()) {
        engine::log(engine::LogPriority::Error, kTag, "error NotSuported types added.");
        return;
    }
    fileWriter().save(kFileName, std::move(text));
}

void LMRUserDefaults::checkAndSynchronize() {
    // With kChangesPerSave at 3, the two changes after such a save would only be counted and the
    // third would save again. A direct synchronize call leaves the count as it is.
    if (--countdown_ <= 0) {
        countdown_ = kChangesPerSave;
        synchronize();
    }
}

void LMRUserDefaults::resetDefaults() {
    values_->removeAllObjects();
    // Saves at once instead of counting a change, so the cleared state does not wait for later
    // setters.
    synchronize();
}

}  // namespace lumora
