#pragma once
// The bonus games on the machine fixture: RUVIROZUV, ICEAGE and HARMONY on the "ColdBonus" strips
// (the fixture's windows, then named bonus landings), playable bonus folders "glh_mac_FireBonus" and
// "glh_mac_IceBonus" on the fixture's strips with three times its pays, the multiplier bar's sheet,
// and the stories the landings post.
#include <set>
#include <string>
#include <vector>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "game/machines/ColdWildsBonusMachine.h"
#include "game/machines/popups/BonusGameIntro.h"
#include "game/machines/popups/YouWonPopUp.h"
#include "tests/machines/ColdWildsTestSupport.h"
#include "tests/support/SocialNetworkTestSupport.h"

namespace machines_test {

// The stop of a named bonus landing of "ColdBonus" ("fireFour", "bothFour", ...).
inline int bonusStop(const std::string& name) {
    static const std::map<std::string, int> stops =
        readWindowStops(fixtureDir() / "ColdBonus" / "windows.json");
    return stops.at(name);
}

// Plays the bonus games: the landing machine's folders on the bonus strips, the bonus folders,
// the sheets with the stories, and the test mode's preloaded bonus machines released afterwards.
class BonusGamesTest : public ColdWildsTest {
protected:
    static constexpr const char* kLanders[] = {"RUVIROZUV", "ICEAGE", "HARMONY"};
    // Pays of the fixture's "threeFours" window, in bets per line: one line of three 4s.
    static constexpr std::int64_t kThreeFoursBase = 5;
    static constexpr std::int64_t kThreeFoursBonus = 15;

    void SetUp() override {
        ColdWildsTest::SetUp();
        for (const char* name : kLanders) {
            fs::copy_file(fixtureDir() / "ColdBonus" / "SymbolDefinition.json",
                          fs::path(documents_.path()) / name / "SymbolDefinition.json",
                          fs::copy_options::overwrite_existing);
        }
        for (const char* folder : {"glh_mac_FireBonus", "glh_mac_IceBonus"}) {
            installBonusFolder(folder, fixtureDir() / "BonusGames" / folder / "SymbolDefinition.json");
        }
        // No level table: a level's bonus would blur the coin counts.
        setSheets(0, {}, false);
        withStories();
        resetBonusState();
    }
    void TearDown() override {
        resetBonusState();
        testing_support::setSocialSession(false);
        ColdWildsTest::TearDown();
    }
    static void resetBonusState() {
        oxb::GameUtils* state = oxb::GameUtils::GetInstance();
        state->fireBonusPending = state->iceBonusPending = false;
        state->fireBonusFreeSpins = state->iceBonusFreeSpins = 0;
    }
    // A bonus folder: the fixture's skin with the given symbol definition.
    void installBonusFolder(const std::string& folder, const fs::path& definition) const {
        const fs::path target = fs::path(documents_.path()) / folder;
        fs::remove_all(target);
        fs::copy(fixtureDir() / "Game", target, fs::copy_options::recursive);
        fs::copy_file(definition, target / "SymbolDefinition.json", fs::copy_options::overwrite_existing);
    }
    // Story rows up to 40 in the configuration ("o<N>" their objects), and a signed-in player.
    static void withStories() {
        std::string rows = "[";
        for (int id = 1; id <= 40; ++id) {
            rows += std::string(id > 1 ? "," : "") + "{\"title\":\"t\",\"object\":\"o" + std::to_string(id) +
                    "\",\"action\":\"a\"}";
        }
        auto* content =
            static_cast<engine::Dictionary*>(kestrane::KEGameDataManager::GetInstance()->getGameData());
        content->setObject(lumora::LMRJSONParser::ParseData(rows + "]"), "OpenGraph");
        oxb::GameData::DropInstanceForTesting();
        testing_support::setSocialSession(true);
    }
    // The bonus games' stories among those posted since (the bonus machines' wilds post their own).
    static std::vector<std::string> storiesSince(std::size_t before) {
        std::vector<std::string> posted;
        const auto posts = testing_support::publishedPosts();
        static const std::set<std::string> kBonusStories = {"o10", "o13", "o14", "o30", "o34"};
        for (std::size_t i = before; i < posts.size(); ++i) {
            if (kBonusStories.count(posts[i].object) != 0) {
                posted.push_back(posts[i].object);
            }
        }
        return posted;
    }
    static std::size_t storyCount() { return testing_support::publishedPosts().size(); }

    static oxb::ColdWildsBonusMachine* topBonus() {
        return dynamic_cast<oxb::ColdWildsBonusMachine*>(stack()->GetTopScreen());
    }
    // Frames until the predicate holds; false if it never does.
    template <typename Predicate>
    static bool frameUntil(Predicate done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            frames(1);
        }
        return done();
    }
    // Frames until a bonus machine is on top (the intro played through); null if none comes.
    static oxb::ColdWildsBonusMachine* awaitBonus(int limit = 600) {
        frameUntil([] { return topBonus() != nullptr; }, limit);
        return topBonus();
    }
    // A whole window on every reel, as stops.
    static std::vector<std::int32_t> all(std::int32_t stop) { return std::vector<std::int32_t>(5, stop); }
};

}  // namespace machines_test
