#pragma once

#include <cstdint>
#include <string>

#include "LMREngine/Display/LMRBasicObject.h"

namespace oxb {

// The tournament machine's leader board. So far it keeps what it is asked in the stand-in journal
// and draws nothing; the lists, timers and server refreshes come with the tournaments.
class TournamentLeaderBoard : public lumora::LMRBasicObject {
public:
    TournamentLeaderBoard();

    lumora::LMRBasicObject* CreateCustomObject(const std::string& name, const std::string& type, int x, int y, int w,
                                               int h);
    void Update();
    void Draw() override;
    void UpdateSpins(std::int64_t win, std::int64_t totalBet);
};

}  // namespace oxb
