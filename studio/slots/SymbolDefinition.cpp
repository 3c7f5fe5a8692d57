/*
 * Loads a machine's JSON definition, refuses it unless its ids, strips and pay values fit the
 * engine's fixed limits, and copies its pay rows into the slot utilities. Load reads and then
 * validates, and its failures meet in one branch that logs and reports them. SetPayTableData is a
 * separate step that does no range checks of its own, so it should be given a dictionary that Load
 * returned. Grid size comes from the shared SlotEngineConstants, which must be set for the machine
 * before either step.
 */
#include "studio/slots/SymbolDefinition.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/Log.h"
#include "studio/slots/MachineFileReader.h"
#include "studio/slots/SlotEngineConstants.h"
#include "studio/slots/SlotMachineUtils.h"

namespace kestrane {

namespace {

constexpr const char* kTag = "SymbolDefinition";

// A whole number in decimal, nothing else (the reader keeps numbers as text).
bool wholeNumber(const engine::Object* object, long long& value) {
    const auto* text = dynamic_cast<const engine::String*>(object);
    if (!text || text->length() == 0) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text->c_str(), &end, 10);
    // Text without leading digits leaves end at the start, and a number beyond 64 bits sets errno.
    // A sign is accepted, so "-5" passes here and callers apply their own range.
    if (errno != 0 || end == text->c_str()) {
        return false;
    }
    // A real number the reader wrote with a fraction of zeros ("7.000000") still names a whole number.
    if (*end == '.') {
        // Only zeros may follow the point: "7.000000" runs to the terminator and passes, while
        // "7.50" stops at the 5 and is refused.
        ++end;
        while (*end == '0') {
            ++end;
        }
    }
    return *end == '\0';
}

bool symbolId(const engine::Object* object, long long& id) {
    return wholeNumber(object, id) && id >= 0 && id < SlotLimits::kPayTableSymbols;
}

// A record key: the decimal id, the id and "_" and the part's letter ("7_a"), or the id and
// letters naming a look of its own ("9f", the game's fire wild).
bool recordId(const engine::Object* object, long long& id) {
    const auto* text = dynamic_cast<const engine::String*>(object);
    if (!text) {
        return false;
    }
    const std::string& key = text->text();
    // For "7_a" digits is 1, the number is "7" and the letters start at 2; for "9f" they start at
    // 1. A plain "12" gives npos, and substr then takes the whole key.
    const std::size_t digits = key.find_first_not_of("0123456789");
    const std::string number = key.substr(0, digits);
    // Nine digits at most keep the conversion below far from overflow, however long the key is.
    if (number.empty() || number.size() > 9) {
        return false;
    }
    if (digits != std::string::npos) {
        std::size_t rest = key[digits] == '_' ? digits + 1 : digits;
        // A bare "7_" has nothing after the underscore and is refused; without this test the
        // letter search would find no offender and let it through.
        if (rest == key.size() ||
            key.find_first_not_of("abcdefghijklmnopqrstuvwxyz", rest) != std::string::npos) {
            return false;
        }
    }
    // The text is digits only, so the id cannot be negative and just the upper limit needs
    // testing.
    id = std::atoll(number.c_str());
    return id < SlotLimits::kPayTableSymbols;
}

bool fail(std::string& error, std::string reason) {
    error = std::move(reason);
    return false;
}

}  // namespace

engine::Dictionary* SymbolDefinition::Load(const std::string& machineFolder, std::string& error) {
    std::string path = machineFolder;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += kFileName;
    engine::Object* parsed = ReadMachineJSONFile(path, error);
    auto* definition = dynamic_cast<engine::Dictionary*>(parsed);
    // A null result keeps the error text as the reader left it; this message is only for a file
    // that parsed into something other than an object.
    if (parsed && !definition) {
        error = path + " does not hold a JSON object";
    }
    // Validate's reasons don't name the file, so the path is put in front here. Clearing the
    // pointer sends the refusal through the same reporting branch as a failed read.
    if (definition && !Validate(definition, error)) {
        error = path + ": " + error;
        definition = nullptr;
    }
    if (!definition) {
        engine::log(engine::LogPriority::Error, kTag, "machine refused: %s", error.c_str());
        KEInhouseErrorTracker::GetInstance()->TrackErrorMessage("Machine_Data_Error", error,
                                                                KEInhouseErrorTracker::errorOwnerId());
    }
    return definition;
}

// Stops at the first broken rule and leaves its reason in error; on success error is not touched.
bool SymbolDefinition::Validate(const engine::Dictionary* definition, std::string& error) {
    using namespace SlotEngineConstants;
    // These are the engine's current settings, not values from the file, so the same file can pass
    // or fail depending on them.
    if (numCols < 1 || numCols > SlotLimits::kMaxCols || numRows < 1 || numRows > SlotLimits::kMaxRows) {
        return fail(error, "a grid of " + std::to_string(numCols) + " reels and " + std::to_string(numRows) +
                               " rows is beyond 16 reels and 5 rows");
    }
    const auto* symbols = dynamic_cast<const engine::Array*>(definition->objectForKey("Symbols"));
    if (!symbols) {
        return fail(error, "no \"Symbols\" array");
    }
    for (const engine::Object* element : *symbols) {
        const auto* record = dynamic_cast<const engine::Dictionary*>(element);
        long long id = 0;
        if (!record || !recordId(record->objectForKey("id"), id)) {
            return fail(error, "a symbol record without an id from 0 to 31");
        }
    }

    const auto* reels = dynamic_cast<const engine::Array*>(definition->objectForKey("Reels"));
    if (!reels) {
        return fail(error, "no \"Reels\" array");
    }
    if (reels->count() > static_cast<std::size_t>(SlotLimits::kMaxCols)) {
        return fail(error, std::to_string(reels->count()) + " reels, more than 16");
    }
    for (std::size_t reel = 0; reel < reels->count(); ++reel) {
        const auto* strip = dynamic_cast<const engine::Array*>(reels->objectAt(reel));
        if (!strip || strip->empty() ||
            strip->count() > static_cast<std::size_t>(SlotLimits::kMaxStripLength)) {
            // Messages count reels from 1, so strip index 0 is reported as "reel 1".
            return fail(error, "reel " + std::to_string(reel + 1) + " is not a strip of 1 to 512 symbol ids");
        }
        for (const engine::Object* cell : *strip) {
            long long id = 0;
            if (!symbolId(cell, id)) {
                return fail(error, "reel " + std::to_string(reel + 1) + " holds a symbol id outside 0 to 31");
            }
        }
    }

    const engine::Object* payTable = definition->objectForKey("PayTable");
    // The pay table is optional, but one that is present must be an array.
    if (payTable) {
        const auto* rows = dynamic_cast<const engine::Array*>(payTable);
        if (!rows) {
            return fail(error, "\"PayTable\" is not an array");
        }
        for (const engine::Object* element : *rows) {
            const auto* row = dynamic_cast<const engine::Dictionary*>(element);
            long long id = 0;
            if (!row || !symbolId(row->objectForKey("id"), id)) {
                return fail(error, "a pay row without an id from 0 to 31");
            }
            // The check covers each key of the row except "id", not just the "x" columns, so a
            // text note in a pay row refuses the whole machine.
            for (const engine::Dictionary::Entry& entry : *row) {
                long long value = 0;
                // Parsing into 64 bits first lets a value such as 3000000000 be caught by the
                // range test instead of being cut down when it is later read as an int.
                if (entry.key != "id" &&
                    (!wholeNumber(entry.value, value) || value < INT32_MIN || value > INT32_MAX)) {
                    return fail(error, "pay row " + std::to_string(id) + " has a value under \"" + entry.key +
                                           "\" that is not a whole number of 32 bits");
                }
            }
        }
    }
    return true;
}

bool SymbolDefinition::SetPayTableData(const engine::Dictionary* definition, SlotMachineUtils& utils) {
    const auto* rows =
        definition ? dynamic_cast<const engine::Array*>(definition->objectForKey("PayTable")) : nullptr;
    if (!rows) {
        return false;
    }
    // Clearing comes after the array check, so a definition without a pay table returns above with
    // the old values intact.
    utils.ResetPayTable();
    // Clamped to the width of the values array, which the loop below indexes by column; a negative
    // reel count becomes 0 columns.
    const int columns = std::min(std::max(SlotEngineConstants::numCols, 0), SlotLimits::kPayTableColumns);
    for (const engine::Object* element : *rows) {
        const auto* row = dynamic_cast<const engine::Dictionary*>(element);
        if (!row) {
            continue;
        }
        const auto* id = dynamic_cast<const engine::String*>(row->objectForKey("id"));
        // Zeroed anew for each row, so columns beyond the reel count stay 0 and nothing carries
        // over from the row before.
        std::int32_t values[SlotLimits::kPayTableColumns] = {};
        for (int column = 0; column < columns; ++column) {
            // Keys count from 1 while the array counts from 0: "x1" fills values[0], "x5"
            // values[4].
            const auto* value =
                dynamic_cast<const engine::String*>(row->objectForKey("x" + std::to_string(column + 1)));
            values[column] = value ? value->intValue() : 0;
        }
        utils.SetPaytableValueForId(values, id ? id->intValue() : -1);
    }
    return true;
}

}  // namespace kestrane
