/*
 * Refuses a call that acts on a player record its caller has not proved to own. A table maps
 * method names to the positions of the parameters that name records; check walks the rows of the
 * called method, testing the form of each name and then its ownership. Methods without a row pass
 * untouched, so a call that should be guarded needs a row here.
 */
#include "server/core/RecordOwners.h"

#include <map>

#include "server/core/GameMethods.h"

namespace server {

namespace {

// How the parameter at a row's index is read: it decides which forms namesARecord accepts and
// which identity the name is compared with.
enum class Naming {
    Record,     // the record's name
    Bare,       // a signed-in player's record without its prefix
    OwnGameId,  // the caller's game id itself
    IfGiven,    // the record's name, when the call gives one
};

struct Named {
    size_t index;
    Naming naming;
};

// A multimap because one call can name several records: Device.syncToFacebook has a row for the
// game id at parameter 0 and one for the record at parameter 1, and both must hold.
const std::multimap<std::string, Named>& namedRecords() {
    static const std::multimap<std::string, Named> table = {
        {"User.getData", {0, Naming::Record}},
        {"User.setData", {0, Naming::Record}},
        {"User.setOffsetData", {0, Naming::Record}},
        {"User.setApnsKey", {0, Naming::Record}},
        {"User.setRewardPoints", {0, Naming::Record}},
        {"User.unsetRewardPoints", {0, Naming::IfGiven}},
        {"User.setUnlockMachines", {0, Naming::Record}},
        {"User.getDailyBonusTime", {0, Naming::Bare}},
        {"Device.syncToFacebook", {0, Naming::OwnGameId}},
        {"Device.syncToFacebook", {1, Naming::Record}},
        {"InappPurchase.validateInAppPurchase", {0, Naming::Record}},
        {"InappPurchase.validateGPInAppPurchase", {0, Naming::Record}},
        {"InappPurchase.validateAmazonInAppPurchase", {0, Naming::Record}},
        {"Tournaments.joinTournament", {0, Naming::Record}},
        {"Tournaments.updateTournamentData", {0, Naming::Record}},
        {"Tournaments.exitUser", {0, Naming::Record}},
        {"JackpotBonus.setJackpot", {0, Naming::Record}},
    };
    return table;
}

// A record is named by a game id (digits) or "glh_" and a social-network id; a bare name is either
// id alone.
bool namesARecord(const std::string& name, Naming naming) {
    if (!GameMethods::isPlayerId(name)) {
        return false;
    }
    const std::string prefix = GameMethods::kPlayerIdPrefix;
    const bool digits = name.find_first_not_of("0123456789") == std::string::npos;
    // The prefix alone names nobody, so something must follow it.
    return digits || naming == Naming::Bare ||
           (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0);
}

[[noreturn]] void refuse(const std::optional<ProvenCaller>& caller) {
    throw RpcFailure(kNotOwner, caller ? "the record is not the caller's" : "the call carries no player key");
}

}  // namespace

bool RecordOwners::owns(const ProvenCaller& caller, const std::string& record, bool bare) {
    if (record == caller.gameId) {
        return true;
    }
    // Without this, a caller with no linked id would own the record named by the prefix alone or,
    // when bare, by an empty string.
    if (caller.facebookId.empty()) {
        return false;
    }
    return record == (bare ? caller.facebookId : GameMethods::kPlayerIdPrefix + caller.facebookId);
}

void RecordOwners::check(const std::string& method, const RpcParams& params,
                         const std::optional<ProvenCaller>& caller) {
    const auto [first, last] = namedRecords().equal_range(method);
    for (auto it = first; it != last; ++it) {
        const Named& named = it->second;
        const std::optional<std::string> record = params.text(named.index);
        if (named.naming == Naming::IfGiven && (!record || record->empty())) {
            continue;
        }
        // Form comes before ownership: a malformed name gets kInvalidParams even from a caller
        // without a key.
        if (!record || !namesARecord(*record, named.naming)) {
            throw RpcFailure(kInvalidParams, "a player id is required");
        }
        if (!caller) {
            refuse(caller);
        }
        // OwnGameId is compared directly because owns would also accept the record of the linked
        // social-network id.
        const bool ok = named.naming == Naming::OwnGameId
                            ? *record == caller->gameId
                            : owns(*caller, *record, named.naming == Naming::Bare);
        if (!ok) {
            refuse(caller);
        }
    }
}

}  // namespace server
