/*
 * Turns the arguments into fields, checking the required ones only after the loop because they may
 * come in any order.
 */
#include "tools/assetgen/CommandLine.h"

namespace assetgen {

bool CommandLine::parse(int argc, char** argv, int first, std::string& error) {
    for (int i = first; i < argc; ++i) {
        const std::string argument = argv[i];
        // Moves i past the value it takes, so the loop does not read that value as an argument of
        // its own.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = argument + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (argument == "--out") {
            if (!value(out))
                return false;
        } else if (argument == "--folder") {
            if (!value(folder))
                return false;
        } else if (argument == "--font") {
            if (!value(font))
                return false;
        } else if (argument == "--symbols") {
            if (!value(symbols))
                return false;
        } else if (argument == "--only") {
            std::string name;
            if (!value(name))
                return false;
            only.push_back(name);
        } else if (argument == "--hud") {
            // Takes no value, unlike the other options.
            hud = true;
        } else if (argument.rfind("--", 0) == 0 || !input.empty()) {
            error = "unexpected argument " + argument;
            return false;
        } else {
            input = argument;
        }
    }
    if (input.empty() || out.empty()) {
        error = "a source and --out are needed";
        return false;
    }
    // Keeps the outputs below the output folder. The search for ".." is a plain text match, so a
    // name such as a..b is refused as well.
    if (folder.find("..") != std::string::npos || (!folder.empty() && folder.front() == '/') ||
        folder.find('\\') != std::string::npos) {
        error = "--folder is a relative path without \"..\": " + folder;
        return false;
    }
    return true;
}

std::string CommandLine::fontPath() const {
    // The fallback path is a macro fixed when the tool is built.
    return font.empty() ? std::string(GLH_ASSETGEN_FONT) : font;
}

}  // namespace assetgen
