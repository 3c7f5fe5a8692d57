#include "studio/services/userdata/KEUserDataManager.h"

#include "engine/platform/Clock.h"
#include "studio/services/userdata/KEDynamoDBParser.h"

namespace kestrane {

KEUserDataManager::KEUserDataManager()
    : savedRecords_(new engine::Array()), savedRequests_(new engine::Array()) {}

KEUserDataManager* KEUserDataManager::GetInstance() {
    static KEUserDataManager* instance = new KEUserDataManager();
    return instance;
}

void KEUserDataManager::setKEUserObject(KEUserData* record) {
    engine::assignRetained(record_, record);
}

double KEUserDataManager::GetCurrentServerTime() const {
    return serverTime_ + static_cast<double>(engine::Clock::nowSeconds() - arrivalSeconds_);
}

void KEUserDataManager::SetServerTime(double serverSeconds) {
    serverTime_ = serverSeconds;
    arrivalSeconds_ = engine::Clock::nowSeconds();
}

void KEUserDataManager::SaveUserDataToServer(engine::Dictionary* record) {
    if (!record) {
        return;
    }
    engine::Object* copy = record->copy();
    savedRecords_->addObject(copy);
    copy->release();
    savedRequests_->addObject(KEDynamoDBParser::encode(record));
}

void KEUserDataManager::Reset() {
    setKEUserObject(nullptr);
    serverTime_ = 0.0;
    arrivalSeconds_ = 0;
    savedRecords_->removeAllObjects();
    savedRequests_->removeAllObjects();
}

}  // namespace kestrane
