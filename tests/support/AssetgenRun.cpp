/*
 * Turns an argument list into one shell command, runs it through popen and returns the exit code
 * with all it printed. The fixture pack repeats this for a fixed table of commands and joins the
 * messages of those that fail.
 */
#include "tests/support/AssetgenRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <vector>

namespace testing_support {
namespace {

// Inside single quotes the shell expands nothing. A quote in the text closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

}  // namespace

AssetgenResult runAssetgen(const std::vector<std::string>& arguments) {
    std::string command = quoted(GLH_ASSETGEN);
    for (const std::string& argument : arguments) {
        command += " " + quoted(argument);
    }
    command += " 2>&1";
    AssetgenResult result;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, read);
    }
    const int status = ::pclose(pipe);
    // -1 stands for an abnormal end and also for a failed popen, through the result's default.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string makeAssetgenFixturePack(const std::string& out, const std::string& sourceFolder) {
    static const std::vector<std::vector<std::string>> commands = {
        {"sheet", "Gallery.json"},
        {"layout", "Lobby.json"},
        {"layout", "ui/Gift.json", "--folder", "ui"},
        {"layout", "HUD.json", "--hud"},
    };
    std::string failures;
    // Copied because the path and the output option are written into it, while the static table
    // serves later calls.
    for (std::vector<std::string> command : commands) {
        command[1] = sourceFolder.empty() ? assetgenFixture(command[1]) : sourceFolder + "/" + command[1];
        command.insert(command.end(), {"--out", out});
        const AssetgenResult result = runAssetgen(command);
        if (result.exitCode != 0) {
            failures += command[1] + ": " + result.output;
        }
    }
    return failures;
}

std::string assetgenFixture(const std::string& name) {
    return std::string(GLH_FIXTURES_DIR) + "/assetgen/" + name;
}

}  // namespace testing_support
