#include "app/host/HostOptions.h"

#include <cerrno>
#include <cstdlib>

namespace host {
namespace {

bool parseUnsigned(const std::string& text, unsigned long long max, unsigned long long& out) {
    if (text.empty() || text[0] == '-') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value > max) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace

HostOptions HostOptions::parse(const std::vector<std::string>& arguments) {
    HostOptions options;
    for (std::size_t i = 0; i < arguments.size() && options.error.empty(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                options.error = argument + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        unsigned long long number = 0;
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--help" || argument == "-h") {
            options.showHelp = true;
        } else if (argument == "--version") {
            options.showVersion = true;
        } else if (argument == "--documents") {
            if (value(text)) {
                options.documentsFolder = text;
            }
        } else if (argument == "--frames") {
            if (value(text)) {
                if (parseUnsigned(text, UINT64_MAX, number)) {
                    options.frames = number;
                } else {
                    options.error = "--frames takes a whole number";
                }
            }
        } else if (argument == "--seed") {
            if (value(text)) {
                if (parseUnsigned(text, UINT32_MAX, number)) {
                    options.seed = static_cast<std::uint32_t>(number);
                } else {
                    options.error = "--seed takes a whole number from 0 to 4294967295";
                }
            }
        } else {
            options.error = "unknown option " + argument;
        }
    }
    return options;
}

std::string HostOptions::usage() {
    return "usage: glimmerhall [--headless] [--documents DIR] [--frames N] [--seed N] [--version]\n"
           "  --headless       render off-screen (no window)\n"
           "  --documents DIR  the writable documents folder (default: $GLH_DOCUMENTS or the user's data folder)\n"
           "  --frames N       exit after N frames\n"
           "  --seed N         seed every random stream, for a reproducible run\n";
}

}  // namespace host
