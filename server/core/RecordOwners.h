#pragma once

#include <optional>
#include <string>

#include "server/core/JsonRpc.h"
#include "server/core/PlayerStore.h"

namespace server {

// The answer to a call that names a record its caller has not proved to be theirs.
constexpr int kNotOwner = -32001;

// Which player records a call acts on, and whether they are its caller's. A guest's record is named
// by its game id; a signed-in player's by "glh_" and the social-network id linked to the game id.
class RecordOwners {
public:
    // Throws RpcFailure(kNotOwner) when the call names a record that is not the caller's (every
    // record, for a caller without a key); calls that name none pass.
    static void check(const std::string& method, const RpcParams& params,
                      const std::optional<ProvenCaller>& caller);
    // Whether the record is the caller's; `bare` names a signed-in player's record without "glh_".
    static bool owns(const ProvenCaller& caller, const std::string& record, bool bare = false);
};

}  // namespace server
