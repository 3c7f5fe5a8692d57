#pragma once

#include "game/competition/KRCBasePopUp.h"

namespace oxb {

// The rewards club's welcome, shown by the lobby the first time it opens with the club running:
// the base art with its tier bar filling and the pointer bobbing, then the greeting. Once laid out
// it stores false under "showKRCWelcome", so the lobby shows it (and the status after it) no more.
class KRCWelcome : public KRCBasePopUp {
public:
    static constexpr const char* kShowKey = "showKRCWelcome";
    static constexpr const char* kLayout = "KRCWelcome";

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    void ClosePopUp() override;
};

}  // namespace oxb
