/*
 * Keeps three running counters behind string keys, with one flag deciding whether reads and writes
 * go to members of the object or to decimal text in the user defaults.
 */
#include "studio/slots/SpinRecordStore.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "LMREngine/Utils/LMRUserDefaults.h"

namespace kestrane {

void SpinRecordStore::SetIsolated(bool value) {
    // The counters are zeroed on switching either way, so each isolated run starts from 0; the
    // stored texts are not touched.
    isolated = value;
    coinsWon = spinCount = coinsSpent = 0;
}

std::int64_t* SpinRecordStore::isolatedSlot(const char* key) {
    return const_cast<std::int64_t*>(static_cast<const SpinRecordStore*>(this)->isolatedSlot(key));
}

const std::int64_t* SpinRecordStore::isolatedSlot(const char* key) const {
    if (std::strcmp(key, kCoinsWon) == 0) {
        return &coinsWon;
    }
    if (std::strcmp(key, kSpinCount) == 0) {
        return &spinCount;
    }
    if (std::strcmp(key, kCoinsSpent) == 0) {
        return &coinsSpent;
    }
    return nullptr;
}

std::int64_t SpinRecordStore::Get(const char* key) const {
    if (isolated) {
        const std::int64_t* slot = isolatedSlot(key);
        return slot != nullptr ? *slot : 0;
    }
    const std::string text = lumora::LMRUserDefaults::standardUserDefaults()->getString(key, "0");
    // strtoll reports overflow through errno but never clears it, so a stale error would turn a
    // good record into 0.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0') {
        return 0;
    }
    return value;
}

void SpinRecordStore::Set(const char* key, std::int64_t value) {
    if (isolated) {
        // While isolated, a key outside the three is dropped here and reads back as 0.
        if (std::int64_t* slot = isolatedSlot(key)) {
            *slot = value;
        }
        return;
    }
    lumora::LMRUserDefaults::standardUserDefaults()->setString(std::to_string(value), key);
}

}  // namespace kestrane
