/*
 * Rebuilds a tracker's state from a stored snapshot with the journal's entries replayed on top.
 * appendEvent and appendSum write the entries that apply reads, so both sides of the format must
 * change together. load also notes whether the settings hold an older form, and write relies on
 * that note to clear it, so load has to come first.
 */
#include "LMREngine/Analytics/LMRTrackerFile.h"

#include <cinttypes>
#include <cstdio>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/base/Array.h"

namespace aam {

namespace {

lumora::LMRUserDefaults* settings() {
    return lumora::LMRUserDefaults::standardUserDefaults();
}

// Applies "E<line>" and "S<count> <amount> <by>" entries; an entry that reads otherwise was cut or
// written by something else and is skipped.
void apply(const std::string& entry, LMRTrackerState& state) {
    if (entry.size() > 1 && entry[0] == 'E') {
        state.getEventArray()->addObject(lumora::LMRString::createWithString(entry.substr(1))->setAsString());
        return;
    }
    int count = -1;
    int amount = -1;
    std::int64_t by = 0;
    // All three numbers must be read and both indexes be in range before the casts. "S0 1 250"
    // adds 250 to sum 1 and 1 to sum 0; "S0 1" yields two numbers and is skipped.
    if (entry.size() > 1 && entry[0] == 'S' &&
        std::sscanf(entry.c_str() + 1, "%d %d %" SCNd64, &count, &amount, &by) == 3 && count >= 0 &&
        count < LMRTrackerState::kSumCount && amount >= 0 && amount < LMRTrackerState::kSumCount) {
        const auto countSum = static_cast<LMRTrackerState::Sum>(count);
        const auto amountSum = static_cast<LMRTrackerState::Sum>(amount);
        state.setSum(amountSum, state.sum(amountSum) + by);
        state.setSum(countSum, state.sum(countSum) + 1);
    }
}

}  // namespace

std::string LMRTrackerFile::FileNameFor(const std::string& key) {
    std::string name;
    for (const char c : key) {
        // The percent sign is not plain, so names cannot collide: "a/" gives "a%2F" while "a%2F"
        // gives "a%252F".
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '_' || c == '-';
        if (plain) {
            name += c;
        } else {
            char escaped[4];
            // Without the cast a negative char would print as eight digits and be cut. The buffer
            // holds the sign, two digits and the terminator.
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            name += escaped;
        }
    }
    return name + ".json";
}

// file_ is built from key_, not from the moved parameter, which works because key_ is declared
// first.
LMRTrackerFile::LMRTrackerFile(std::string key)
    : key_(std::move(key)), file_(lumora::LMRFileSaverAdapter::GetFilePathInDocuments(FileNameFor(key_))) {}

engine::Dictionary* LMRTrackerFile::load() {
    const engine::JournaledFile::Contents contents = file_.load();
    inSettings_ = settings()->haveString(key_);
    const engine::Dictionary* stored = nullptr;
    // An existing file wins over the settings, even if it does not parse to a dictionary; the
    // result is then null.
    if (contents.exists) {
        stored = dynamic_cast<const engine::Dictionary*>(lumora::LMRJSONParser::ParseData(contents.snapshot));
    } else if (inSettings_) {
        stored = dynamic_cast<const engine::Dictionary*>(settings()->getCCObject(key_));
    }
    if (contents.entries.empty()) {
        return const_cast<engine::Dictionary*>(stored);
    }
    // The journal's changes on a copy: the stored form may be the settings' own.
    auto* state = engine::autoreleased(new LMRTrackerState());
    state->initFromDictionary(stored);
    // A new array takes the replayed events, so apply does not add to the one that
    // initFromDictionary left in place.
    engine::Array* events = engine::Array::create();
    for (engine::Object* line : *state->getEventArray()) {
        events->addObject(line);
    }
    state->setEventArray(events);
    for (const std::string& entry : contents.entries) {
        apply(entry, *state);
    }
    return state->getAsDictionary();
}

bool LMRTrackerFile::appendEvent(const std::string& storedLine) {
    return file_.append("E" + storedLine);
}

bool LMRTrackerFile::appendSum(LMRTrackerState::Sum count, LMRTrackerState::Sum amount, std::int64_t by) {
    // The longest entry takes 46 bytes: the letter, two numbers of up to 11 characters, two
    // spaces, one of up to 20 and the terminator.
    char entry[64];
    std::snprintf(entry, sizeof entry, "S%d %d %" PRId64, static_cast<int>(count), static_cast<int>(amount),
                  by);
    return file_.append(entry);
}

bool LMRTrackerFile::write(const engine::Dictionary* state) {
    // The file is written before the settings entry goes. An end between the two leaves both, and
    // load then takes the file; the other order could leave neither.
    if (!file_.rewrite(lumora::LMRJSONParser::GetJsonString(state))) {
        return false;
    }
    if (inSettings_) {
        // Moved: the settings file is written once more, without the state.
        settings()->RemoveObjectForKey(key_);
        settings()->synchronize();
        inSettings_ = false;
    }
    return true;
}

void LMRTrackerFile::remove() {
    file_.remove();
    // The settings are asked directly, so this works without an earlier load.
    if (settings()->haveString(key_)) {
        settings()->RemoveObjectForKey(key_);
        settings()->synchronize();
    }
    inSettings_ = false;
}

}  // namespace aam
