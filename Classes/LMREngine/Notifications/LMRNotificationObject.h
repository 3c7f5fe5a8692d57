#pragma once

#include <string>

#include "engine/base/Object.h"

namespace lumora {

// One posted notification: its name and a reference to its payload, kept until it is delivered.
class LMRNotificationObject : public engine::Object {
public:
    LMRNotificationObject(std::string name, engine::Object* data);
    ~LMRNotificationObject() override;

    const std::string& name() const { return name_; }
    engine::Object* getData() const { return data_; }
    void setData(engine::Object* data);

private:
    std::string name_;
    engine::Object* data_ = nullptr;
};

}  // namespace lumora
