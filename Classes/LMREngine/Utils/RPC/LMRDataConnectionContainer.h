#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Dictionary.h"

namespace lumora {

// The method names of the JSON-RPC calls in flight. A call whose name is here is dropped, so at
// most one call of each method is on its way. GL thread only.
class LMRDataConnectionContainer {
public:
    static LMRDataConnectionContainer* sharedLMRDataConnections();

    LMRDataConnectionContainer(const LMRDataConnectionContainer&) = delete;
    LMRDataConnectionContainer& operator=(const LMRDataConnectionContainer&) = delete;

    bool CheckCurrentLMRDataConnections(const std::string& name) const;
    void SetCurrentLMRDataConnections(const std::string& name);
    // An empty name changes nothing.
    void RemoveCurrentLMRDataConnections(const std::string& name);
    std::size_t GetConnectionCount() const;

private:
    LMRDataConnectionContainer();

    engine::Dictionary* connections_;  // name -> an engine string of the same name; owned
};

}  // namespace lumora
