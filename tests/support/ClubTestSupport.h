#pragma once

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

}  // namespace testing_support
