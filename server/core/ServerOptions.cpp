/*
 * Turns the command line into a ServerOptions, starting from the struct's defaults and overwriting
 * a field for each option met. Arguments are read left to right, so a repeated option keeps its
 * last value. The first bad argument ends the parse with a message in error. The certificate and
 * key are checked as a pair only after the loop, since they may come in either order.
 */
#include "server/core/ServerOptions.h"

#include <cerrno>
#include <cstdlib>

namespace server {

namespace {

// Leaves port untouched unless the whole text is a valid number.
bool parsePort(const std::string& text, int& port) {
    // Five digits are enough for 65535 and keep strtol far from overflow; "99999" gets past this
    // test and is turned away by the range check below.
    if (text.empty() || text.size() > 5) {
        return false;
    }
    // strtol alone would accept leading blanks, a sign or trailing text, so only digits are let
    // through.
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < 0 || value > 65535) {
        return false;
    }
    port = static_cast<int>(value);
    return true;
}

// Seconds, with a fraction if wanted, from a thousandth to an hour.
bool parseSeconds(const std::string& text, std::chrono::milliseconds& out) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // Text that starts with no number leaves end at the beginning, and trailing text such as the
    // "s" of "5s" leaves it short of the terminator. The range is a negated conjunction so that
    // NaN, which fails both comparisons, is refused too.
    if (end == text.c_str() || *end != '\0' || !(seconds >= 0.001 && seconds <= 3600.0)) {
        return false;
    }
    // Fractions of a millisecond are dropped: "2.5" gives 2500 and "0.0015" gives 1. The lower
    // bound keeps the result from becoming zero.
    out = std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
    return true;
}

}  // namespace

std::optional<ServerOptions> ServerOptions::parse(const std::vector<std::string>& arguments,
                                                  std::string& error) {
    ServerOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Takes the argument after the option and moves i past it, so the loop does not read the
        // value as an option. An empty value is refused like a missing one, which lets an empty
        // path field mean that the option was not given.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = argument + " needs a value";
                return false;
            }
            out = arguments[++i];
            if (out.empty()) {
                error = argument + " needs a value";
                return false;
            }
            return true;
        };
        std::string text;
        if (argument == "--port") {
            if (!value(text)) {
                return std::nullopt;
            }
            if (!parsePort(text, options.port)) {
                error = "--port takes a number from 0 to 65535";
                return std::nullopt;
            }
        } else if (argument == "--state") {
            if (!value(options.stateDir)) {
                return std::nullopt;
            }
        } else if (argument == "--data") {
            if (!value(options.dataDir)) {
                return std::nullopt;
            }
        } else if (argument == "--bind") {
            if (!value(options.bindAddress)) {
                return std::nullopt;
            }
        } else if (argument == "--request-timeout") {
            if (!value(text)) {
                return std::nullopt;
            }
            if (!parseSeconds(text, options.requestTimeout)) {
                error = "--request-timeout takes seconds from 0.001 to 3600";
                return std::nullopt;
            }
        } else if (argument == "--tls-cert") {
            if (!value(options.tlsCertificateFile)) {
                return std::nullopt;
            }
        } else if (argument == "--tls-key") {
            if (!value(options.tlsKeyFile)) {
                return std::nullopt;
            }
        } else if (argument == "--receipt-key-file") {
            if (!value(options.receiptKeyFile)) {
                return std::nullopt;
            }
        } else if (argument == "--krc-key-file") {
            if (!value(options.clubKeyFile)) {
                return std::nullopt;
            }
        } else if (argument == "--social-key-file") {
            if (!value(options.socialKeyFile)) {
                return std::nullopt;
            }
        } else if (argument == "--control") {
            // A plain switch: it takes no value, so i stays where it is.
            options.control = true;
        } else {
            error = "unknown argument " + argument;
            return std::nullopt;
        }
    }
    // True when exactly one of the two is set. tls() looks at the certificate alone, so this check
    // is what guarantees a key file alongside it.
    if (options.tlsCertificateFile.empty() != options.tlsKeyFile.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    return options;
}

// Defaults and limits are repeated here as literal text, so a change to the struct's initial
// values or to the parser has to be made here too.
const char* ServerOptions::usage() {
    return "usage: glimmerhall-server [--port N] [--state DIR] [--data DIR] [--control] [--bind ADDRESS]\n"
           "                          [--request-timeout SECONDS] [--tls-cert FILE --tls-key FILE]\n"
           "                          [--receipt-key-file PATH] [--krc-key-file PATH] [--social-key-file "
           "PATH]\n"
           "  --port N      port to listen on; 0 (the default) takes a free one\n"
           "  --state DIR   folder of the player database and the stored uploads\n"
           "  --data DIR    folder of the configuration sheets, machine configuration, events and files\n"
           "  --control     enables the control endpoint under /control/ (tests only)\n"
           "  --bind ADDR   address to listen on (default 127.0.0.1)\n"
           "  --request-timeout SECONDS\n"
           "                time a request's headers and body may take to arrive (default 5)\n"
           "  --tls-cert FILE --tls-key FILE\n"
           "                also serve HTTPS with this PEM certificate (chain) and key, on a port of\n"
           "                its own, announced on a second line\n"
           "  --receipt-key-file PATH\n"
           "                the key store receipts are signed with; without it every receipt is refused\n"
           "  --krc-key-file PATH\n"
           "                the rewards club's signing key (32 hex digits); without it every club write\n"
           "                is refused\n"
           "  --social-key-file PATH\n"
           "                the key the social network signs its login tokens with; without it no\n"
           "                social-network id is linked to a game id\n";
}

}  // namespace server
