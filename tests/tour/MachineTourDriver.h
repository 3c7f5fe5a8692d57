#pragma once

// A player for the tour of the lobby's machines, run in the host's frame hook: it looks at the top
// screen after each frame and touches what a player would (the login's later button, the welcome's
// Collect, the tutorial's steps, a tile, the unlock button, the spin button, a bird of the
// instant-money pick, the pay table's Next, the HUD's home button), closes celebrations with their
// button or the back key, and sets the cheat type before the spins its plan names, as the cheat
// popup would. Machines with features that come at their own pace (bonus games, birds, respins)
// are simply waited for: the machine is touched only when it is idle with its reels at rest.

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "app/host/GameHost.h"
#include "engine/scene/Director.h"
#include "engine/scene/TouchDispatcher.h"
#include "game/competition/JackpotMiniGame.h"
#include "game/machines/ColdWildsBonusMachine.h"
#include "game/machines/GenericGlimmerhallMachine.h"
#include "game/machines/Multiplier.h"
#include "game/machines/MultiplierBar.h"
#include "game/machines/PayTablePopUp.h"
#include "game/machines/ZivaDurudMachine.h"
#include "game/machines/popups/BigWinPopUp.h"
#include "game/machines/popups/Bird.h"
#include "game/machines/popups/InstantMoneyScreen.h"
#include "game/machines/transformation/TransformationPayTable.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/base/PopUp.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/shell/popups/MachineUnlockScreen.h"
#include "game/shell/popups/TutorialScreen.h"
#include "game/shell/popups/WelcomeScreen.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/store/KECoinPackageVO.h"
#include "studio/services/store/KEInAppManager.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "studio/slots/ReelStripSimulator.h"

namespace tour_test {

// One machine of the tour: its tile in the lobby and the cheat set before each of its spins.
struct MachineVisit {
    std::string machine;
    int tile = 0;
    std::vector<oxb::GameUtils::cheatTypes> spins;
    // HARMONY's instant money comes on a losing spin once the player's count of them reaches the
    // sheet's frequency: the count is put one short before each spin until the pick has come.
    bool instantMoney = false;
};

// The texture cache's keys still loaded, with their counts.
using TextureCounts = std::map<std::string, int>;

inline std::string classOf(const lumora::LMRGameScreen* screen) {
    if (screen == nullptr)
        return "(none)";
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*screen).name(), nullptr, nullptr, &status), std::free);
    std::string text = status == 0 && name ? name.get() : typeid(*screen).name();
    return text.substr(text.rfind(':') == std::string::npos ? 0 : text.rfind(':') + 1);
}

class MachineTourDriver {
public:
    // Packs bought in the sandbox store once the tutorial is over, before the first tile: tokens
    // for every unlock and coins for the spins.
    MachineTourDriver(std::vector<MachineVisit> visits, std::vector<std::string> packs)
        : visits_(std::move(visits)), packs_(std::move(packs)) {}

    // A stop: a screenshot asked for by name, with what it shows.
    struct Stop {
        std::string name;
        std::string machine;
        std::string kind;  // "rest", "result", "paytable LAYOUT", "paytable-next", "bonus ELEMENT N",
                           // "instant-money", "lobby"
        float x = 0, y = 0, width = 0, height = 0;  // a design-point rectangle the kind names, y up
    };

    void operator()(std::uint64_t frame, host::GameHost& host) {
        frame_ = frame;
        lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
        lumora::LMRGameScreen* top = stack != nullptr ? stack->GetTopScreen() : nullptr;
        if (top != lastTop_) {
            lastTop_ = top;
            topFrames_ = 0;
        } else {
            ++topFrames_;
        }
        if (finished_) {
            // The offsets and the record were sent when the tour ended: their answers have come.
            if (!kestrane::KEUserDataManager::GetInstance()->isSaving() && ++settledFrames_ > 30)
                host.stop();
            return;
        }
        if (topFrames_ > kStuckFrames) {
            failure = "stuck on " + classOf(top) + " at frame " + std::to_string(frame);
            host.stop();
            return;
        }
        if (wait_ > 0) {
            --wait_;
            return;
        }
        act(top, host);
    }

    std::vector<Stop> stops;
    // The counts before the first machine opened, and each time the lobby came back.
    TextureCounts countsBefore;
    std::vector<TextureCounts> countsBack;
    std::map<std::string, int> bonusesSeen;  // by the bonus machine's class
    std::map<std::string, int> spinsPlayed;
    bool instantMoneyPicked = false;
    std::string failure;
    bool done() const { return finished_; }

private:
    static constexpr int kStuckFrames = 3000;

    static TextureCounts textureCounts() {
        TextureCounts counts;
        const lumora::LMRTextureCache* cache = lumora::LMRTextureCache::GetInstance();
        for (const std::string& key : cache->keys()) {
            const int count = cache->referenceCountForName(key);
            if (count > 0)
                counts[key] = count;
        }
        return counts;
    }
    static engine::Point windowOf(const lumora::LMRBasicObject* object) {
        return windowOfDesign(object->GetCenterX(), object->GetCenterY());
    }
    static engine::Point windowOfDesign(float x, float y) { return {2 * x, 640 - 2 * y}; }
    static void tap(engine::Point at) {
        const int id = 0;
        engine::TouchDispatcher& touches = engine::Director::instance().touchDispatcher();
        touches.handleTouches(engine::TouchPhase::Began, &id, &at, 1);
        touches.handleTouches(engine::TouchPhase::Ended, &id, &at, 1);
    }
    // The screen's laid-out button of that name ("Layout_00/Name"), or null.
    static oxb::GHButton* button(const lumora::DisplayContainer* screen, const std::string& name) {
        for (std::size_t i = 0; i < screen->displayChildCount(); ++i) {
            auto* found = dynamic_cast<oxb::GHButton*>(screen->displayChildAt(i));
            const std::string& full = found != nullptr ? found->GetName() : std::string();
            if (found != nullptr && full.size() > name.size() &&
                full.compare(full.size() - name.size() - 1, std::string::npos, "/" + name) == 0) {
                return found;
            }
        }
        return nullptr;
    }
    void shoot(host::GameHost& host, Stop stop) {
        host.screenshotNextFrame(stop.name);
        stops.push_back(std::move(stop));
    }
    const MachineVisit* visit() const { return next_ < visits_.size() ? &visits_[next_] : nullptr; }

    void act(lumora::LMRGameScreen* top, host::GameHost& host) {
        const std::string name = classOf(top);
        if (name == "FBLoginScreen") {
            if (topFrames_ < 30)
                return;
            if (oxb::GHButton* later = button(top, "MaybeLater"))
                tap(windowOf(later));
            wait_ = 60;
        } else if (auto* tutorial = dynamic_cast<oxb::TutorialScreen*>(top)) {
            if (topFrames_ < 45)
                return;
            if (tutorial->GetStep() == 2) {
                // The lobby's own, without the tutorial's cover, which goes with it.
                countsBefore = textureCounts();
                countsBefore.erase(std::string(oxb::TutorialScreen::kLayout) + "_00");
                tap({170, 260});  // the first machine's tile, drawn above the cover
            } else if (oxb::GHButton* spin = tutorial->getSpinButton();
                       spin != nullptr && spin->IsVisible()) {
                tap(windowOf(spin));
            } else {
                tap({480, 300});
            }
            wait_ = 60;
        } else if (auto* pick = dynamic_cast<oxb::InstantMoneyScreen*>(top)) {
            pickInstantMoney(pick, host);
        } else if (auto* blocks = dynamic_cast<oxb::JackpotMiniGame*>(top)) {
            // The jackpot's pick: the next closed block until the game ends by itself.
            if (blocks->IsTweening() || topFrames_ < 40 || blocks->GetEndCountdown() != 0)
                return;
            for (int i = 0; i < oxb::JackpotMiniGame::kBlocks; ++i) {
                if (!blocks->IsRevealed(i) && blocks->GetBlock(i) != nullptr) {
                    tap(windowOf(blocks->GetBlock(i)));
                    break;
                }
            }
            wait_ = 30;
        } else if (auto* table = dynamic_cast<oxb::PayTablePopUp*>(top)) {
            payTable(table, host);
        } else if (auto* bonus = dynamic_cast<oxb::ColdWildsBonusMachine*>(top)) {
            bonusGame(bonus, host);
        } else if (auto* lobby = dynamic_cast<oxb::MachineSelectionScreen*>(top)) {
            this->lobby(lobby, host);
        } else if (auto* machine = dynamic_cast<oxb::GenericGlimmerhallMachine*>(top)) {
            play(machine, host);
        } else if (auto* popup = dynamic_cast<oxb::PopUp*>(top)) {
            closePopUp(popup, name);
        }
    }

    // A celebration or notice: its Collect (or unlock) button once it has grown, a big win touched
    // once it takes touches, any other the back key.
    void closePopUp(oxb::PopUp* popup, const std::string& name) {
        if (popup->IsTweening() || topFrames_ < 40)
            return;
        if (oxb::GHButton* unlock = button(popup, "UnlockButton")) {
            tap(windowOf(unlock));
        } else if (oxb::GHButton* collect = button(popup, "Collect")) {
            tap(windowOf(collect));
        } else if (dynamic_cast<oxb::BigWinPopUp*>(popup) != nullptr) {
            if (topFrames_ < oxb::BigWinPopUp::kTouchCloseFrames + 10)
                return;
            tap({480, 320});
        } else {
            (void)name;
            engine::Director::instance().touchDispatcher().handleBackKey();
        }
        wait_ = 30;
    }

    void pickInstantMoney(oxb::InstantMoneyScreen* pick, host::GameHost& host) {
        if (pick->IsTweening() || topFrames_ < 150)
            return;  // the birds fly in and settle
        if (!pick->IsPicked()) {
            if (oxb::Bird* bird = pick->GetBird(0))
                tap(windowOf(bird->GetSprite()));
            wait_ = 30;
        } else if (pick->IsGameOver() && pick->GetCollectButton() != nullptr &&
                   pick->GetCollectButton()->IsVisible()) {
            if (!instantMoneyPicked) {
                instantMoneyPicked = true;
                const lumora::LMRBasicObject* panel = pick->GetPrizePanel();
                shoot(host,
                      {currentMachine_ + "-instant-money", currentMachine_, "instant-money",
                       panel->GetCenterX(), panel->GetCenterY(), panel->GetWidth(), panel->GetHeight()});
                wait_ = 2;
                return;
            }
            tap(windowOf(pick->GetCollectButton()));
            wait_ = 30;
        }
    }

    void payTable(oxb::PayTablePopUp* table, host::GameHost& host) {
        if (topFrames_ < 45)
            return;
        if (stage_ == Stage::PayTable) {
            const bool transformation = dynamic_cast<oxb::TransformationPayTable*>(table) != nullptr;
            shoot(host, {currentMachine_ + "-paytable", currentMachine_,
                         transformation ? "paytable TransformationPaytable" : "paytable Paytable"});
            if (oxb::GHButton* next = button(table, "Next"))
                tap(windowOf(next));
            stage_ = Stage::PayTableNext;
            wait_ = 60;
        } else if (stage_ == Stage::PayTableNext) {
            shoot(host, {currentMachine_ + "-paytable-next", currentMachine_, "paytable-next"});
            stage_ = Stage::Home;
            wait_ = 2;
        } else {
            engine::Director::instance().touchDispatcher().handleBackKey();
            wait_ = 60;
        }
    }

    void bonusGame(oxb::ColdWildsBonusMachine* bonus, host::GameHost& host) {
        const std::string name = classOf(bonus);
        if (topFrames_ == 40 && bonusShot_ != bonus) {
            bonusShot_ = bonus;
            ++bonusesSeen[name];
            const oxb::Multiplier* pip = bonus->GetMultiplierBar()->GetPip(bonus->GetBonusMultiplier());
            shoot(host,
                  {currentMachine_ + "-" + name + "-" + std::to_string(bonusesSeen[name]), currentMachine_,
                   std::string("bonus ") + (name == "IceBonusMachine" ? "Ice" : "Fire") + " " +
                       std::to_string(bonus->GetBonusMultiplier()),
                   pip->GetCenterX(), pip->GetCenterY(), pip->GetWidth(), pip->GetHeight()});
        }
    }

    void lobby(oxb::MachineSelectionScreen* lobby, host::GameHost& host) {
        if (topFrames_ < 60 || lobby->getIsArrowScrolling())
            return;
        if (stage_ == Stage::Home) {
            // Back from a machine: the lobby's textures are those it had before.
            countsBack.push_back(textureCounts());
            shoot(host, {"lobby-after-" + currentMachine_, currentMachine_, "lobby"});
            stage_ = Stage::Lobby;
            if (planned_)
                ++next_;
            wait_ = 2;
            return;
        }
        if (!bought_) {
            bought_ = true;
            for (const std::string& pack : packs_) {
                if (kestrane::KECoinPackageVO* found =
                        kestrane::KEInAppManager::GetInstance()->GetInAppVOWithOutPackName(pack)) {
                    kestrane::KEInAppManager::GetInstance()->BuyProduct(found);
                } else {
                    failure = "the store has no pack " + pack;
                }
            }
            wait_ = 120;
            return;
        }
        const MachineVisit* target = visit();
        if (target == nullptr) {
            finished_ = true;
            kestrane::KEUserDataManager::GetInstance()->SaveOffsetUserData();
            kestrane::KEUserDataManager::GetInstance()->SaveModifiedUserData();
            return;
        }
        const int shown = lobby->getTargetCameraX() / oxb::MachineSelectionScreen::kTileSpacing;
        if (target->tile < shown) {
            if (oxb::GHButton* left = button(lobby, "LeftArrow"))
                tap(windowOf(left));
        } else if (target->tile > shown + 2) {
            if (oxb::GHButton* right = button(lobby, "RightArrow"))
                tap(windowOf(right));
        } else {
            tap({170.0f + 310.0f * static_cast<float>(target->tile - shown), 330});
        }
        wait_ = 60;
    }

    void play(oxb::GenericGlimmerhallMachine* machine, host::GameHost& host) {
        const std::string name = machine->getSlotMachineName();
        if (name != currentMachine_) {
            // A machine opened: its visit, or the tutorial's first machine outside the plan.
            currentMachine_ = name;
            const MachineVisit* target = visit();
            planned_ = target != nullptr && target->machine == name;
            spin_ = 0;
            stage_ = Stage::Spins;
            restShot_ = false;
        }
        auto* coldWilds = dynamic_cast<oxb::ZivaDurudMachine*>(machine);
        // The result of a spin the plan steered, once its reels stand.
        if (resultPending_ && machine->spinCycleState != kestrane::Idle &&
            machine->spinCycleState != kestrane::Spinning &&
            machine->getReelStripSimulator()->getIsSettled()) {
            resultPending_ = false;
            shoot(host, {name + "-spin-" + std::to_string(spin_ + 1), name, "result"});
        }
        const bool idle =
            machine->spinCycleState == kestrane::Idle && !machine->isFreeSpinMode &&
            machine->getReelStripSimulator()->getIsSettled() &&
            (coldWilds == nullptr || (!coldWilds->IsBonusIntroPending() && !coldWilds->IsBirdInFlight()));
        if (!idle || topFrames_ < 30)
            return;
        oxb::User* user = oxb::User::GetInstance();
        if (!restShot_) {
            restShot_ = true;
            shoot(host, {name + "-rest", name, "rest"});
            wait_ = 2;
            return;
        }
        if (stage_ == Stage::Spins) {
            const MachineVisit* target = planned_ ? visit() : nullptr;
            if (spinTapped_ && user->getTotalSpin() > spinsBefore_) {
                ++spin_;
                ++spinsPlayed[name];
            }
            spinTapped_ = false;
            const bool more =
                target != nullptr && (spin_ < static_cast<int>(target->spins.size()) ||
                                      (target->instantMoney && !instantMoneyPicked && spin_ < 60));
            if (!more) {
                stage_ = planned_ ? Stage::PayTable : Stage::Home;
                return;
            }
            oxb::GameUtils* state = oxb::GameUtils::GetInstance();
            state->setCurrentCheatType(spin_ < static_cast<int>(target->spins.size())
                                           ? target->spins[spin_]
                                           : oxb::GameUtils::CheatNone);
            if (target->instantMoney && !instantMoneyPicked) {
                const int every = state->GetFrequencyOfInstantMoneyForBet(0);
                if (every > 0) {
                    const long long count = user->getTotalNonWinningSpins();
                    user->setTotalNonWinningSpins((count / every + 1) * every - 1);
                }
            }
            spinsBefore_ = user->getTotalSpin();
            spinTapped_ = true;
            resultPending_ = true;
            tap(windowOf(machine->getSpinButton()));
            wait_ = 30;
        } else if (stage_ == Stage::PayTable) {
            tap({870, 400});  // the skin's pay table button
            wait_ = 60;
        } else if (stage_ == Stage::Home) {
            tap({35, 35});  // the HUD's home button
            wait_ = 90;
        }
    }

    enum class Stage { Lobby, Spins, PayTable, PayTableNext, Home };

    std::vector<MachineVisit> visits_;
    std::vector<std::string> packs_;
    std::size_t next_ = 0;
    std::uint64_t frame_ = 0;
    lumora::LMRGameScreen* lastTop_ = nullptr;
    int topFrames_ = 0;
    int wait_ = 0;
    bool bought_ = false;
    bool finished_ = false;
    int settledFrames_ = 0;
    std::string currentMachine_;
    bool planned_ = false;
    bool restShot_ = false;
    int spin_ = 0;
    bool spinTapped_ = false;
    bool resultPending_ = false;
    long long spinsBefore_ = 0;
    Stage stage_ = Stage::Lobby;
    const oxb::ColdWildsBonusMachine* bonusShot_ = nullptr;
};

}  // namespace tour_test
