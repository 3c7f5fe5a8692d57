/*
 * Passes the root layer from the constructor to init through the engine settings; init fails if no
 * layer is recorded there by then.
 */
#include "LMREngine/Screens/LMRGameScene.h"

#include "LMREngine/Screens/LMRGameLayer.h"
#include "LMREngine/Settings/EngineUtils.h"

namespace lumora {

LMRGameScene::LMRGameScene(LMRGameLayer* rootLayer) {
    EngineUtils::GetInstance()->rootLayer = rootLayer;
}

bool LMRGameScene::init() {
    LMRGameLayer* layer = EngineUtils::GetInstance()->rootLayer;
    if (layer == nullptr) {
        return false;
    }
    addChild(layer);
    return true;
}

}  // namespace lumora
