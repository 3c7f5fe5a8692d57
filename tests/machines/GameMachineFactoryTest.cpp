// The game's class for each machine type, as the lobby and the host's --machine open it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "game/machines/ExpandingWildsMachine.h"
#include "game/machines/GameMachineFactory.h"
#include "game/machines/ZivaDurudMachine.h"
#include "game/machines/transformation/TransformationMachine.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "tests/machines/GameMachineTestSupport.h"
#include "tests/support/ShellTestSupport.h"

namespace machines_test {
namespace {

using oxb::GameMachineFactory;
using oxb::GameUtils;

// Checks how names and types lead to machine classes: the factory's name lookup and creation by
// type, the cheat names, and a headless host run that plays the result. kindOf reduces a machine
// pointer to a Kind, so that tables can state the class they expect. The GameUtils singleton
// carries the current machine type and cheat. The table test sets that type itself before it calls
// Create, while the host test leaves it to CreateForHost and reads it back.
enum class Kind { None, ExpandingWilds, ColdWilds, Transformation };

// The first cast that succeeds decides, so an object that passes both the ZivaDurudMachine and the
// ExpandingWildsMachine cast counts as ColdWilds. Keep the more specific class first when adding a
// kind.
Kind kindOf(const oxb::GenericGlimmerhallMachine* machine) {
    if (machine == nullptr) {
        return Kind::None;
    }
    if (dynamic_cast<const oxb::ZivaDurudMachine*>(machine) != nullptr) {
        return Kind::ColdWilds;
    }
    if (dynamic_cast<const oxb::ExpandingWildsMachine*>(machine) != nullptr) {
        return Kind::ExpandingWilds;
    }
    if (dynamic_cast<const oxb::TransformationMachine*>(machine) != nullptr) {
        return Kind::Transformation;
    }
    // A machine of any other class gives None too, so None alone does not prove that the pointer
    // was null.
    return Kind::None;
}

class GameMachineFactoryTest : public testing_support::ShellHostTest {};

TEST_F(GameMachineFactoryTest, EachLobbyNameHasItsTypeAndEachTypeItsClass) {
    struct Case {
        const char* name;
        int type;
        Kind kind;
    };
    const std::vector<Case> cases = {
        {"CREATION", GameUtils::TypeCreation, Kind::ExpandingWilds},
        {"COOLDOWN", GameUtils::TypeCooldown, Kind::ExpandingWilds},
        {"THEBATTLE", GameUtils::TypeTheBattle, Kind::ColdWilds},
        {"RUVIROZUV", GameUtils::TypeRuvirozuv, Kind::ColdWilds},
        {"ICEAGE", GameUtils::TypeIceAge, Kind::ColdWilds},
        {"HARMONY", GameUtils::TypeHarmony, Kind::ColdWilds},
        {"TRANSFORMATION", GameUtils::TypeTransformation, Kind::Transformation},
        // Names are the lobby's exactly; other folders have no type of their own.
        {"creation", -1, Kind::None},
        {"Game", -1, Kind::None},
        {"", -1, Kind::None},
    };
    // Create gets the row's type, not what TypeForName returned, so a wrong name lookup and a
    // wrong class show up as separate failures.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameMachineFactory::TypeForName(c.name), c.type);
        // Rows without a type hold -1, which is not cast to the enum; TypeCreation takes its
        // place, so no row runs with the type the previous one left.
        GameUtils::GetInstance()->setCurrentMachineType(
            c.type < 0 ? GameUtils::TypeCreation : static_cast<GameUtils::machineTypes>(c.type));
        oxb::GenericGlimmerhallMachine* machine = GameMachineFactory::Create(c.type, c.name);
        EXPECT_EQ(kindOf(machine), c.kind);
        // Rows that expect None skip this block; a machine that was made must carry the name it
        // was asked for, and the test then gives up its reference.
        if (machine != nullptr) {
            EXPECT_EQ(machine->getSlotMachineName(), c.name);
            machine->release();
        }
    }
    // The type picks the class: 7 yields no machine even though "CREATION" is a name that has one.
    EXPECT_EQ(GameMachineFactory::Create(7, "CREATION"), nullptr);
}

// The host script's cheat line names the machine's test cheats; an unknown name changes nothing.
TEST_F(GameMachineFactoryTest, TheHostsCheatNamesSetTheirCheatForTheNextSpin) {
    const struct {
        const char* name;
        GameUtils::cheatTypes cheat;
    } names[] = {{"firewild", GameUtils::CheatFireWild},   {"icewild", GameUtils::CheatIceWild},
                 {"bothwilds", GameUtils::CheatBothWilds}, {"firebonus", GameUtils::CheatFireBonus},
                 {"icebonus", GameUtils::CheatIceBonus},   {"scatter", GameUtils::CheatScatterBonus},
                 {"jackpot", GameUtils::CheatJackpotWin}};
    // Each name has a different cheat, so the value read back must come from this call and not
    // from the row before.
    for (const auto& c : names) {
        EXPECT_TRUE(GameMachineFactory::SetCheatForHost(c.name)) << c.name;
        EXPECT_EQ(GameUtils::GetInstance()->getCurrentCheatType(), c.cheat) << c.name;
    }
    // Names match by case: "jackpot" is accepted above, "Jackpot" is not. The loop ends on the
    // jackpot row, so that cheat must still be set after both refusals.
    EXPECT_FALSE(GameMachineFactory::SetCheatForHost("Jackpot"));
    EXPECT_FALSE(GameMachineFactory::SetCheatForHost(""));
    EXPECT_EQ(GameUtils::GetInstance()->getCurrentCheatType(), GameUtils::CheatJackpotWin);
}

// The host's --machine: the fixture under a lobby name or with --machine-type opens the game's
// class with the session state's type set, a player record of --coins and the bets of --sheets;
// a swipe once the default-bet notice has gone spins it and charges the record.
TEST_F(GameMachineFactoryTest, TheHostOpensTheGameClassForTheNamedTypeAndItPlays) {
    struct Case {
        const char* folder;
        std::vector<std::string> extra;
        int type;
    };
    // "Game" has no type of its own, so its row passes 1 on the command line; "CREATION" passes
    // nothing and must find its type by name.
    const std::vector<Case> cases = {
        {"CREATION", {}, GameUtils::TypeCreation},
        {"Game", {"--machine-type", "1"}, GameUtils::TypeCooldown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // Both cases run a host inside one test, so the shell state and the remembered documents
        // path are dropped before each run; the second would otherwise start from the first one's.
        testing_support::resetShellState();
        lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
        testing_support::ShellHostRun run(std::string("MachineFactory") + c.folder);
        const fs::path documents = run.documents().path();
        // The same fixture is copied under the case's folder name, which is also the name given to
        // --machine.
        fs::copy(fixtureDir() / "Game", documents / c.folder, fs::copy_options::recursive);
        for (const char* shared : {"SymbolsAndAnimations", "WildAnimation"}) {
            fs::copy(fixtureDir() / shared, documents / shared, fs::copy_options::recursive);
        }
        std::vector<std::string> line = {
            "--machine", c.folder,   "--coins",
            "50000",     "--sheets", (fs::path(GLH_FIXTURES_DIR) / "gamedata" / "content.json").string()};
        line.insert(line.end(), c.extra.begin(), c.extra.end());
        // Neither start value is expected by a case, so a factory callback that is never called
        // fails the checks below.
        Kind opened = Kind::None;
        int typeWhenMade = -1;
        run.arguments(line).machineFactory(
            [&](const std::string& name, int type, std::int64_t coins, const std::string& sheets) {
                // The type is read inside the callback, straight after creation, so it shows what
                // CreateForHost itself set, before the run goes on.
                oxb::GenericGlimmerhallMachine* machine =
                    GameMachineFactory::CreateForHost(name, type, coins, sheets);
                opened = kindOf(machine);
                typeWhenMade = GameUtils::GetInstance()->getCurrentMachineType();
                return machine;
            });
        // The default-bet notice covers the machine until about frame 440.
        run.frames(760).screenshotEvery(190).script(
            "500 down 0 600 150\n504 move 0 600 300\n508 up 0 600 420\n");
        ASSERT_EQ(run.run(), 0) << run.output();
        EXPECT_EQ(opened, Kind::ExpandingWilds);
        EXPECT_EQ(typeWhenMade, c.type);
        const oxb::User* record = oxb::User::GetInstance();
        ASSERT_NE(record, nullptr);
        // The script holds a single swipe, so exactly one spin may be counted.
        EXPECT_EQ(record->getTotalSpin(), 1);
        // 50 a line on 30 lines for a balance of 50,000, and the spin's win credited.
        EXPECT_EQ(record->getCoins(), 50000 - 1500 + record->getHighestPay());
    }
}

}  // namespace
}  // namespace machines_test
