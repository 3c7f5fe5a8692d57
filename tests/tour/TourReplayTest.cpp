// A seeded run of the tour replays exactly: from the same seed, fresh documents (the same phone)
// and a fresh server whose clock stands at the host's start, the same screens in the same frames,
// byte-identical screenshots and the same requests with the same bodies; another seed deals the
// first machine other reels.

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/base/Base64.h"
#include "tests/tour/TourRun.h"

namespace tour_test {
namespace {

// The grids of the spin history, without the lines' times.
std::vector<std::string> grids(const std::string& history) {
    std::vector<std::string> found;
    std::istringstream lines(history);
    std::string grid;
    for (std::string line; std::getline(lines, line);) {
        // A grid row is numbers and commas only; a time line starts a new grid.
        if (!line.empty() && line.find_first_not_of("0123456789, ") == std::string::npos) {
            grid += line + "\n";
        } else if (!grid.empty()) {
            found.push_back(grid);
            grid.clear();
        }
    }
    if (!grid.empty())
        found.push_back(grid);
    return found;
}

// The requests with what is random in them masked, and sorted: each analytics upload carries a
// fresh random key (so that a later run on the same server is never taken for a repeat); a receipt
// names its buyer by the digest of the random key each server hands its new player, and its
// signature covers that; and calls started in one frame reach the server in any order. A receipt
// is compared as its text with the buyer masked.
std::vector<std::string> sorted(std::vector<std::string> list) {
    static const std::regex key("(reportID|batchId)=[0-9a-f]+");
    static const std::regex receipt(R"re("responseData":"([A-Za-z0-9+/=]+)")re");
    static const std::regex buyer(R"re(("obfuscatedAccountId":")[0-9a-f]{64}")re");
    static const std::regex signature(R"re("signature":"[A-Za-z0-9+/=]+")re");
    for (std::string& request : list) {
        request = std::regex_replace(request, key, "$1=KEY");
        std::smatch found;
        if (std::regex_search(request, found, receipt)) {
            const std::optional<std::string> text = engine::base64Decode(found[1].str());
            const std::string masked =
                text ? std::regex_replace(*text, buyer, "$1BUYER\"") : std::string("(not base64)");
            request = found.prefix().str() + "\"receipt\":" + masked + found.suffix().str();
            request = std::regex_replace(request, signature, "\"signature\":\"SIGNATURE\"");
        }
    }
    std::sort(list.begin(), list.end());
    return list;
}

TEST(TourReplay, TheSameSeedReplaysByteForByteAndAnotherDealsOtherReels) {
    // The three runs at once, each with its own server and documents: nothing is shared but the
    // machine, so the replay must hold whatever else runs beside it.
    TourRun first("replay-1");
    TourRun second("replay-2");
    TourRun other("replay-seed-2");
    auto firstRun = std::async(std::launch::async, [&first] { return first.play(1); });
    auto otherRun = std::async(std::launch::async, [&other] { return other.play(2, {"--frames", "1680"}); });
    const ProgramRun b = second.play(1);
    const ProgramRun a = firstRun.get();
    const ProgramRun c = otherRun.get();
    ASSERT_EQ(a.status, 0) << a.output;
    ASSERT_EQ(b.status, 0) << b.output;

    EXPECT_EQ(readText(first.screenLog()), readText(second.screenLog()));
    for (const std::string& name : tourShotNames()) {
        const std::string shot = readText(first.shots() + "/" + name + ".png");
        EXPECT_FALSE(shot.empty()) << name;
        EXPECT_TRUE(shot == readText(second.shots() + "/" + name + ".png")) << name << " differs";
    }
    // Both clocks were the same, so even the time fields agree.
    const std::vector<std::string> requests = sorted(first.requests());
    EXPECT_GT(requests.size(), 20u);
    EXPECT_EQ(requests, sorted(second.requests()));
    const std::vector<std::string> dealt = grids(readText(first.documents() + "/GAME_LOG"));
    EXPECT_GE(dealt.size(), 3u) << "two spins on CREATION, one on COOLDOWN";
    EXPECT_EQ(dealt, grids(readText(second.documents() + "/GAME_LOG")));

    // Another seed, as far as the first machine's first spin and its level-up.
    ASSERT_EQ(c.status, 0) << c.output;
    const std::vector<std::string> otherDealt = grids(readText(other.documents() + "/GAME_LOG"));
    ASSERT_FALSE(otherDealt.empty());
    EXPECT_NE(otherDealt[0], dealt[0]);
    EXPECT_FALSE(readText(other.shots() + "/machine-level-up.png") ==
                 readText(first.shots() + "/machine-level-up.png"));
}

}  // namespace
}  // namespace tour_test
