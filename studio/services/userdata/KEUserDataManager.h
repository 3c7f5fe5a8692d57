#pragma once

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "studio/services/userdata/KEUserData.h"

namespace kestrane {

// Speaks for the player to the game server. So far it keeps the one player record and the server
// clock, and takes the record's full saves; the server calls come with the user-data protocol, and
// until then each save is kept (in the attribute form it would be sent in) for inspection.
class KEUserDataManager {
public:
    static KEUserDataManager* GetInstance();

    // Retaining setter; the same record again changes nothing.
    void setKEUserObject(KEUserData* record);
    KEUserData* getKEUserObject() const { return record_; }

    // The server time last received plus the device seconds since it arrived. Before any server
    // time has arrived this is the device clock.
    double GetCurrentServerTime() const;
    // Keeps a server time that has just arrived.
    void SetServerTime(double serverSeconds);

    // Takes the record dictionary that "User.setData" is to carry.
    void SaveUserDataToServer(engine::Dictionary* record);

    // Each record handed to SaveUserDataToServer, as a copy, in order.
    engine::Array* savedRecords() const { return savedRecords_; }
    // The attribute form of each, in order.
    engine::Array* savedRequests() const { return savedRequests_; }

    // Drops the record, the server clock and the saves. For tests.
    void Reset();

private:
    KEUserDataManager();

    KEUserData* record_ = nullptr;
    double serverTime_ = 0.0;
    long long arrivalSeconds_ = 0;
    engine::Array* savedRecords_;
    engine::Array* savedRequests_;
};

}  // namespace kestrane
