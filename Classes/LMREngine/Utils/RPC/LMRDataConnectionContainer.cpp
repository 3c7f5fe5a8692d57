/*
 * Keeps the process-wide record of which calls are in flight, as the keys of one dictionary. A
 * sender checks a name, then sets it; the reply's handler removes it, and until then further calls
 * of that name are refused.
 */
#include "LMREngine/Utils/RPC/LMRDataConnectionContainer.h"

#include "engine/base/String.h"

namespace lumora {

LMRDataConnectionContainer* LMRDataConnectionContainer::sharedLMRDataConnections() {
    static LMRDataConnectionContainer* container = new LMRDataConnectionContainer();
    return container;
}

LMRDataConnectionContainer::LMRDataConnectionContainer() : connections_(new engine::Dictionary()) {}

bool LMRDataConnectionContainer::CheckCurrentLMRDataConnections(const std::string& name) const {
    return connections_->hasKey(name);
}

void LMRDataConnectionContainer::SetCurrentLMRDataConnections(const std::string& name) {
    auto* value = new engine::String(name);
    connections_->setObject(value, name);
    // Drops only the reference made by `new` above; the dictionary entry lives on its own.
    value->release();
}

void LMRDataConnectionContainer::RemoveCurrentLMRDataConnections(const std::string& name) {
    if (!name.empty()) {
        connections_->removeObjectForKey(name);
    }
}

std::size_t LMRDataConnectionContainer::GetConnectionCount() const {
    return connections_->count();
}

}  // namespace lumora
