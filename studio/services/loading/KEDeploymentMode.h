#pragma once

namespace kestrane {

// The build's deployment: it chooses only the rewards club's server (any mode but production
// selects staging). Not set becomes staging when the game loads.
enum KEDeploymentMode {
    kKEDeploymentMode_NOT_SET = 0,
    kKEDeploymentMode_PRODUCTION = 1,
    kKEDeploymentMode_STAGE = 2,
};

}  // namespace kestrane
