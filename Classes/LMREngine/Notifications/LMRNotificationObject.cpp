/*
 * Counts the payload's references in setData alone, which construction and destruction both go
 * through.
 */
#include "LMREngine/Notifications/LMRNotificationObject.h"

namespace lumora {

LMRNotificationObject::LMRNotificationObject(std::string name, engine::Object* data)
    : name_(std::move(name)) {
    setData(data);
}

LMRNotificationObject::~LMRNotificationObject() {
    setData(nullptr);
}

void LMRNotificationObject::setData(engine::Object* data) {
    if (data == data_) {
        return;
    }
    // Retain first: releasing the old payload might otherwise free the new one with it.
    if (data) {
        data->retain();
    }
    if (data_) {
        data_->release();
    }
    data_ = data;
}

}  // namespace lumora
