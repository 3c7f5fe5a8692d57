#pragma once

// Runs the asset generator built with the tests (GLH_ASSETGEN) and collects its exit code and
// messages; the fixture sources live in GLH_FIXTURES_DIR/assetgen.

#include <string>
#include <vector>

namespace testing_support {

struct AssetgenResult {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

AssetgenResult runAssetgen(const std::vector<std::string>& arguments);
// Makes the fixture pack (every sheet and layout source of the fixtures, as the build runs them)
// into `out`, from `sourceFolder` when given (a changed copy of the fixtures). The failures,
// empty when every command succeeded.
std::string makeAssetgenFixturePack(const std::string& out, const std::string& sourceFolder = "");
// A fixture source's path: "Lobby.json" -> GLH_FIXTURES_DIR/assetgen/Lobby.json.
std::string assetgenFixture(const std::string& name);

}  // namespace testing_support
