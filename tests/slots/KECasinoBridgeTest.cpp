/*
 * Checks the process-wide manager that passes slot machine calls on to two optional receivers, a
 * host that owns the currencies and a HUD. Recording versions of both append one line per call to
 * a shared journal, so one comparison covers arguments, order and calls that must not happen.
 * Currency, XP and level calls leave no line and are checked through the totals instead. The
 * manager keeps pointers between tests, so the fixture resets it around each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "studio/slots/KECasinoHUD.h"
#include "studio/slots/KECasinoInterface.h"
#include "studio/slots/KECasinoLobby.h"
#include "studio/slots/KECasinoManager.h"
#include "tests/support/LumoraDisplay.h"

using kestrane::KECasinoHUD;
using kestrane::KECasinoInterface;
using kestrane::KECasinoManager;
using kestrane::SourceType;

namespace kestrane {
// NotifyResult takes only a pointer to this type, so the test can give it a body with the one
// field it reads back.
struct KECasinoResult {
    std::int64_t win = 0;
};
}  // namespace kestrane

namespace {

// A host that keeps currencies and writes every call into a journal.
class RecordingCasino : public KECasinoInterface {
public:
    explicit RecordingCasino(std::vector<std::string>& journal) : journal(journal) {}
    // The destructor still writes to the journal, so the journal must outlive the host; the tests
    // declare it first for that reason.
    ~RecordingCasino() override { journal.push_back("casino deleted"); }
    // Additions change a total without a journal line, which is why the expected lists below have
    // no entry for them.
    void AddPrimaryCurrency(std::int64_t amount) override { primary += amount; }
    void AddSecondaryCurrency(std::int64_t amount) override { secondary += amount; }
    void AddXP(std::int64_t amount) override { xp += amount; }
    std::int64_t GetPrimaryCurrency() override { return primary; }
    std::int64_t GetSecondaryCurrency() override { return secondary; }
    std::int64_t GetXP() override { return xp; }
    void SetCurrentLevel(std::int32_t value) override { level = value; }
    std::int32_t GetCurrentLevel() override { return level; }
    void NotifyLoadingComplete() override { journal.push_back("loaded"); }
    void NotifySpinStart(bool started) override {
        journal.push_back(std::string("spin ") + (started ? "1" : "0"));
    }
    void NotifyBetAmountChange(std::int32_t bet) override { journal.push_back("bet " + std::to_string(bet)); }
    // The result is read during the call and its pointer is not kept, so a caller may pass a local
    // object.
    void NotifyResult(const kestrane::KECasinoResult* result) override {
        journal.push_back("result " + std::to_string(result->win));
    }
    void NotifyOutOfCoins(std::int32_t a, std::int32_t b) override {
        journal.push_back("ooc " + std::to_string(a) + " " + std::to_string(b));
    }
    void TriggerMachineEvent(const std::string& name, std::int64_t a, std::int64_t b) override {
        journal.push_back("event " + name + " " + std::to_string(a) + " " + std::to_string(b));
    }
    void TriggerMachineEventCoinSink(const std::string& sink, std::int64_t amount,
                                     const std::string& d) override {
        journal.push_back("sink " + sink + " " + std::to_string(amount) + " " + d);
    }
    void TriggerMachineEventCoinSource(SourceType type, const std::string& source, std::int64_t amount,
                                       const std::string& d) override {
        // The enum is written as its number, so SpinWin appears as "source 1" in the expected
        // list.
        journal.push_back("source " + std::to_string(static_cast<int>(type)) + " " + source + " " +
                          std::to_string(amount) + " " + d);
    }

    std::vector<std::string>& journal;
    std::int64_t primary = 0;
    std::int64_t secondary = 0;
    std::int64_t xp = 0;
    std::int32_t level = 0;
};

// A HUD that records what reaches it.
class RecordingHUD : public KECasinoHUD {
public:
    // The starting values are primary 1, XP 2 and secondary 3. Being distinct and not 0, they tell
    // a HUD that was never touched from one that was sent zero totals.
    RecordingHUD(std::vector<std::string>& journal) : KECasinoHUD(1, 2, 3), journal(journal) {}
    ~RecordingHUD() override { journal.push_back("hud deleted"); }
    void Update(std::int64_t ms) override { journal.push_back("hud update " + std::to_string(ms)); }
    void Draw() override { journal.push_back("hud draw"); }
    void HandleTouchAtX(int x, int y) override { journal.push_back(touch("down", x, y)); }
    void HandleTouchMoveAtX(int x, int y) override { journal.push_back(touch("move", x, y)); }
    void HandleTouchEndAtX(int x, int y) override { journal.push_back(touch("up", x, y)); }
    void EnableAllButtons() override { journal.push_back("hud enable"); }
    void DisableAllButtons() override { journal.push_back("hud disable"); }
    static std::string touch(const char* what, int x, int y) {
        return std::string("hud ") + what + " " + std::to_string(x) + "," + std::to_string(y);
    }
    std::vector<std::string>& journal;
};

// Overrides only the drawing hook; Update, Draw and the touch handlers stay inherited, so the
// lobby test runs the real forwarding to the HUD.
class Lobby : public kestrane::KECasinoLobby {
public:
    explicit Lobby(std::vector<std::string>& journal) : journal(journal) {}
    void DrawLobby() override { journal.push_back("lobby draw"); }
    std::vector<std::string>& journal;
};

// Every operation of the manager once, in a fixed order.
void callEverything(KECasinoManager* manager) {
    // Lives on the stack for the length of this function, which is enough because the host reads
    // it inside the notification.
    kestrane::KECasinoResult result{250};
    manager->NotifyLoadingCompleteToCasino();
    manager->NotifySpinStartToCasino(true);
    manager->NotifyBetAmountChangeToCasino(200);
    manager->NotifyResultToCasino(&result);
    manager->NotifyOutOfCoinsToCasino(7, 8);
    manager->AddPrimaryCurrency(1000);
    manager->AddSecondaryCurrency(5);
    manager->AddXP(40);
    manager->SetCurrentLevel(6);
    manager->UpdateHUD(16);
    manager->DrawHUD();
    manager->HandleHUDTouchStart(1, 2);
    manager->HandleHUDTouchMove(3, 4);
    manager->HandleHUDTouchEnd(5, 6);
    manager->EnableAllHUDButtons();
    manager->DisableAllHUDButtons();
    manager->TriggerMachineEvent("bigwin", 1LL << 40, -2);
    manager->TriggerMachineEventCoinSink("spin", 300, "m1");
    manager->TriggerMachineEventCoinSource(SourceType::SpinWin, "spin_win", 450, "m1");
}

class KECasinoBridgeTest : public testing::Test {
protected:
    // Clears whatever an earlier test in the same process registered, since the manager is a
    // singleton.
    void SetUp() override { KECasinoManager::GetInstance()->ResetForTesting(); }
    void TearDown() override { KECasinoManager::GetInstance()->ResetForTesting(); }
    testing_support::DisplayScope display{false};
};

}  // namespace

// Runs the same call sequence with no receiver, either one alone, and both. A missing receiver
// must neither crash a call nor change what the other one gets.
TEST_F(KECasinoBridgeTest, EveryOperationReachesWhatIsRegisteredAndNothingElse) {
    // Follows the order of callEverything: the first five lines come from calls made before the
    // HUD calls and the last three from calls made after them. That is why the expected journal is
    // split at index 5.
    const std::vector<std::string> toInterface = {"loaded",           "spin 1",
                                                  "bet 200",          "result 250",
                                                  "ooc 7 8",          "event bigwin 1099511627776 -2",
                                                  "sink spin 300 m1", "source 1 spin_win 450 m1"};
    const std::vector<std::string> toHud = {"hud update 16", "hud draw",   "hud down 1,2", "hud move 3,4",
                                            "hud up 5,6",    "hud enable", "hud disable"};
    struct Case {
        const char* name;
        bool withInterface;
        bool withHud;
    };
    for (const Case& c : {Case{"nothing registered", false, false}, Case{"interface only", true, false},
                          Case{"HUD only", false, true}, Case{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> journal;
        KECasinoManager* manager = KECasinoManager::GetInstance();
        // The fixture resets only around the whole test, so each case has to clear the
        // registrations of the one before.
        manager->ResetForTesting();
        RecordingCasino casino(journal);
        casino.primary = 10;
        if (c.withInterface) {
            manager->SetCasinoInterface(&casino);
        }
        // Created in all four cases, registered or not, so the checks below can also show that an
        // unregistered HUD keeps its starting values. The test owns this first reference until the
        // release at the end of the loop.
        auto* hud = new RecordingHUD(journal);
        if (c.withHud) {
            manager->setHUD(hud);
        }
        callEverything(manager);

        std::vector<std::string> expected;
        if (c.withInterface) {
            expected.insert(expected.end(), toInterface.begin(), toInterface.begin() + 5);
        }
        if (c.withHud) {
            expected.insert(expected.end(), toHud.begin(), toHud.end());
        }
        if (c.withInterface) {
            expected.insert(expected.end(), toInterface.begin() + 5, toInterface.end());
        }
        // Compared while both receivers are still alive, so no "deleted" lines are in the journal
        // yet.
        EXPECT_EQ(journal, expected);
        // The HUD shows the host's totals after each addition, 0 without a host.
        EXPECT_EQ(hud->GetPrimaryCurrency(), c.withHud ? (c.withInterface ? 1010 : 0) : 1);
        EXPECT_EQ(hud->GetSecondaryCurrency(), c.withHud ? (c.withInterface ? 5 : 0) : 3);
        EXPECT_EQ(hud->GetXP(), c.withHud ? (c.withInterface ? 40 : 0) : 2);
        // The manager reads its totals from the host, here 10 + 1000 = 1010. Without a host it
        // answers 0, even when a HUD is registered.
        EXPECT_EQ(manager->GetPrimaryCurrency(), c.withInterface ? 1010 : 0);
        EXPECT_EQ(manager->GetCurrentLevel(), c.withInterface ? 6 : 0);
        // Runs while the host and the HUD still exist, so the manager is not left with a pointer
        // to either when the loop body ends.
        manager->ResetForTesting();
        hud->release();
    }
}

TEST_F(KECasinoBridgeTest, TheManagerHoldsOneHUDAtATime) {
    std::vector<std::string> journal;
    KECasinoManager* manager = KECasinoManager::GetInstance();
    auto* first = new RecordingHUD(journal);
    manager->setHUD(first);
    manager->setHUD(first);  // the same HUD twice keeps it alive
    // Gives up the test's own reference. The empty journal shows that the manager holds one itself
    // and that setting the same HUD again did not lose it.
    first->release();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(manager->getHUD(), first);

    auto* second = new RecordingHUD(journal);
    manager->setHUD(second);  // another one lets the first go
    // Exactly one deletion also shows that the repeated setHUD(first) left no extra reference
    // behind; otherwise the first HUD would still be alive here.
    EXPECT_EQ(journal, (std::vector<std::string>{"hud deleted"}));
    second->release();
    // The manager holds the last reference to the second HUD by now, so clearing the slot deletes
    // it.
    manager->setHUD(nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"hud deleted", "hud deleted"}));
    EXPECT_EQ(manager->getHUD(), nullptr);
}

TEST_F(KECasinoBridgeTest, AHostIsDeletedThroughTheInterface) {
    std::vector<std::string> journal;
    // Held by base class pointer, so the "casino deleted" line appears only if the interface has a
    // virtual destructor.
    std::unique_ptr<KECasinoInterface> host = std::make_unique<RecordingCasino>(journal);
    KECasinoManager::GetInstance()->SetCasinoInterface(host.get());
    // Unregisters the host before it is destroyed. The single journal line below shows that the
    // manager does not delete a host it lets go; ownership stays with the caller.
    KECasinoManager::GetInstance()->SetCasinoInterface(nullptr);
    host.reset();
    EXPECT_EQ(journal, (std::vector<std::string>{"casino deleted"}));
}

TEST_F(KECasinoBridgeTest, TheLobbyDrawsAndFeedsTheHUDAfterItself) {
    std::vector<std::string> journal;
    auto* hud = new RecordingHUD(journal);
    KECasinoManager::GetInstance()->setHUD(hud);
    // From here the manager's reference alone keeps the HUD alive.
    hud->release();
    auto* lobby = engine::autoreleased(new Lobby(journal));
    lobby->Update(33);
    lobby->Draw();
    lobby->HandleTouchAtX(1, 1);
    lobby->HandleTouchMoveAtX(2, 2);
    lobby->HandleTouchEndAtX(3, 3);
    // Drawing the lobby before the HUD puts the HUD on top. Update and the touches reach the HUD
    // through the lobby's inherited methods.
    EXPECT_EQ(journal, (std::vector<std::string>{"hud update 33", "lobby draw", "hud draw", "hud down 1,1",
                                                 "hud move 2,2", "hud up 3,3"}));
    // Must happen before the test body ends: the manager holds the last reference, and the HUD's
    // destructor writes to the local journal, which would be gone by TearDown.
    KECasinoManager::GetInstance()->ResetForTesting();
}
