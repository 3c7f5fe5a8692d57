#pragma once

#include <json/json.h>

#include <string>

#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "tests/support/LocalGameServer.h"

namespace testing_support {

// Points the rewards club at a local server: its key file, and its HTTPS listener with its
// certificate trusted (or its plain address when it serves no HTTPS), for both club hosts.
inline void useClubOf(const LocalGameServer& server) {
    lumora::DeploymentSettings settings = lumora::ServerAddresses::deployment();
    settings.clubKeyFile = server.clubKeyFile();
    const bool tls = server.httpsPort() != 0;
    settings.clubProductionHost = settings.clubStagingHost = tls ? server.httpsBaseUrl() : server.baseUrl();
    if (tls) {
        settings.extraCABundle = server.caFile();
    }
    lumora::ServerAddresses::setDeployment(settings);
}

// What the local server's club holds for an identity (the social id the game joins with), read
// through the club's own member read: whether it is a member, its points and names.
struct ClubMember {
    bool member = false;
    double points = 0.0;
    std::string firstName;
    std::string lastName;
};
inline ClubMember clubMemberOf(const LocalGameServer& server, const std::string& identity) {
    Json::Value params(Json::arrayValue);
    params.append(identity);
    params.append(Json::Value());
    const Json::Value data = server.call("KestraneRewardClub.getKestraneRewards", params)["result"]["data"];
    ClubMember found;
    // An unknown identity gets an empty "data".
    found.member = data.isObject() && data.isMember("kestranePoints");
    if (found.member) {
        found.points = data["kestranePoints"].asDouble();
        found.firstName = data["firstName"].asString();
        found.lastName = data["lastName"].asString();
    }
    return found;
}

}  // namespace testing_support
