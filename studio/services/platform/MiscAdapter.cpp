#include "studio/services/platform/MiscAdapter.h"

#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/java/JavaPart.h"
#include "engine/platform/Log.h"
#include "studio/services/common/StandInCalls.h"

namespace kestrane {

MiscAdapter* MiscAdapter::GetInstance() {
    static MiscAdapter instance;
    return &instance;
}

void MiscAdapter::VibrateDevice() const {
    StandInCalls::Record("MiscAdapter::VibrateDevice");
}

lumora::LMRBMFontLabel* MiscAdapter::GetVersionLabel() const {
    auto* label = new lumora::LMRBMFontLabel(kVersionFont, 20.0f, 0);
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    const int offsetWidth = settings->getscreenWidthOffset();
    const int offsetHeight = settings->getscreenHeightOffset();
    engine::log(engine::LogPriority::Debug, "MiscAdapter", "OffsetWidth : %d    OffsetHeight : %d", offsetWidth,
                offsetHeight);
    label->SetOrigin({static_cast<float>(4 - offsetWidth / 4), static_cast<float>(6 - offsetHeight / 2)});
    const std::string version = engine::JavaPart::callStaticText(kJavaClass, "GetVersionName", "()Ljava/lang/String;");
    label->SetText("v" + version);
    label->SetColor(1.0f, 1.0f, 1.0f, 0.2f);
    return label;
}

}  // namespace kestrane
