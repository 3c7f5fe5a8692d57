#pragma once

#include "engine/scene/Layer.h"

namespace lumora {

class LMRGameLayer;

// The one scene the engine runs; its only child is the root layer.
class LMRGameScene : public engine::Scene {
public:
    // Records the layer as the engine settings' root layer.
    explicit LMRGameScene(LMRGameLayer* rootLayer);
    bool init() override;
};

}  // namespace lumora
