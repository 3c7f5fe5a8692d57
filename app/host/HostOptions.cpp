/*
 * Turns the command line into a HostOptions and holds the help text. The parser walks the words
 * from left to right, takes an option's value from the word after it, and stops at the first
 * mistake, which it leaves as a sentence in the error field. It neither prints nor exits, so the
 * caller has to look at that field before using the others. Numbers go through one helper that is
 * told the largest value allowed. Rules that tie two options together wait until the walk is over,
 * since options may come in any order.
 */
#include "app/host/HostOptions.h"

#include <cerrno>
#include <cstdlib>

namespace host {
namespace {

// Writes out only on success, so a caller's number is untouched by a refused text. The max is
// inclusive and belongs to the caller, which makes the narrowing casts after a successful call
// lossless.
bool parseUnsigned(const std::string& text, unsigned long long max, unsigned long long& out) {
    // strtoull takes a leading minus and wraps the result, so "-1" would come back as
    // 18446744073709551615 and pass as a huge count. An empty text would convert to 0 without an
    // error.
    if (text.empty() || text[0] == '-') {
        return false;
    }
    // strtoull sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would look like a failure here.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // The end pointer stops at the first character that is not part of the number: "12x" stops at
    // the x, and "abc" stops where it began. Either way it is not at the terminator and the text
    // is refused. The errno test catches numbers too long for 64 bits, which strtoull clamps to
    // the maximum.
    if (errno != 0 || *end != '\0' || value > max) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace

HostOptions HostOptions::parse(const std::vector<std::string>& arguments) {
    HostOptions options;
    // The error test in the loop condition keeps the first mistake: no later word can replace its
    // message. Options read before it stay set in the result.
    for (std::size_t i = 0; i < arguments.size() && options.error.empty(); ++i) {
        const std::string& argument = arguments[i];
        // Takes the next word as the option's value and moves i onto it, so the loop's own ++i
        // then steps past it. The word is not examined: "--documents --headless" makes
        // "--headless" the folder and leaves headless off. On false the error is already set, so
        // the branches need no else.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                options.error = argument + " needs a value";
                return false;
            }
            // The argument reference still names the option after this step, because it was bound
            // to the element and not to the index.
            out = arguments[++i];
            return true;
        };
        std::string text;
        unsigned long long number = 0;
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--strict-assets") {
            options.strictAssets = true;
        } else if (argument == "--strict-layout") {
            options.strictLayout = true;
        } else if (argument == "--layout-audit") {
            if (value(text)) {
                options.layoutAuditFile = text;
            }
        } else if (argument == "--layout-manifests") {
            if (value(text)) {
                // Repeats add up here, in the order given. For the options that store a single
                // value, a later one overwrites an earlier one.
                options.layoutManifestFolders.push_back(text);
            }
        } else if (argument == "--help" || argument == "-h") {
            // Reading goes on after this, so a result can carry showHelp together with an error
            // from a later word.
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
                    // The optional is filled even for 0, so "--seed 0" is a seeded run and differs
                    // from leaving the option out.
                    options.seed = static_cast<std::uint32_t>(number);
                } else {
                    options.error = "--seed takes a whole number from 0 to 4294967295";
                }
            }
        } else if (argument == "--clock-start") {
            // Up to the last second of 9999, as far as the server's clock goes.
            if (value(text)) {
                if (parseUnsigned(text, 253402300799ULL, number)) {
                    options.clockStart = static_cast<std::int64_t>(number);
                } else {
                    options.error = "--clock-start takes seconds since 1970, up to 253402300799";
                }
            }
        } else if (argument == "--size") {
            if (value(text)) {
                // For "960x640" the x is at 3, so the parts are "960" and "640". Only a lower-case
                // x separates them. In "960x640x2" the second part is "640x2", which the number
                // helper refuses, as it does the empty first part of "x640".
                const std::size_t x = text.find('x');
                unsigned long long w = 0;
                unsigned long long h = 0;
                // The order of the tests matters: without an x, find answers npos, and npos + 1
                // would wrap to 0 and read the whole text as the height. The zero tests come last
                // because w and h are filled by the calls before them.
                if (x == std::string::npos || !parseUnsigned(text.substr(0, x), 16384, w) ||
                    !parseUnsigned(text.substr(x + 1), 16384, h) || w == 0 || h == 0) {
                    options.error = "--size takes WIDTHxHEIGHT, each from 1 to 16384";
                } else {
                    options.width = static_cast<int>(w);
                    options.height = static_cast<int>(h);
                }
            }
        } else if (argument == "--screenshot-every") {
            if (value(text)) {
                // Zero is refused because in this field it means that no interval was given, which
                // the checks after the loop rely on.
                if (parseUnsigned(text, UINT64_MAX, number) && number > 0) {
                    options.screenshotEvery = number;
                } else {
                    options.error = "--screenshot-every takes a whole number above 0";
                }
            }
        } else if (argument == "--draw-every") {
            if (value(text)) {
                if (parseUnsigned(text, UINT64_MAX, number) && number > 0) {
                    options.drawEvery = number;
                } else {
                    options.error = "--draw-every takes a whole number above 0";
                }
            }
        } else if (argument == "--screenshots") {
            if (value(text)) {
                options.screenshotsFolder = text;
            }
        } else if (argument == "--machine") {
            if (value(text)) {
                options.machine = text;
            }
        } else if (argument == "--machine-type") {
            if (value(text)) {
                // The lower bound of 0 keeps the default of -1 out of reach of the command line,
                // so -1 can only mean that no type was asked for.
                if (parseUnsigned(text, 1000, number)) {
                    options.machineType = static_cast<int>(number);
                } else {
                    options.error = "--machine-type takes a whole number from 0 to 1000";
                }
            }
        } else if (argument == "--sheets") {
            if (value(text)) {
                options.sheets = text;
            }
        } else if (argument == "--coins") {
            if (value(text)) {
                // The limit is that of the signed type, not of the helper's unsigned one; a larger
                // number would turn into a negative balance in the cast.
                if (parseUnsigned(text, INT64_MAX, number)) {
                    options.coins = static_cast<std::int64_t>(number);
                } else {
                    options.error = "--coins takes a whole number from 0 to 9223372036854775807";
                }
            }
        } else if (argument == "--screen-log") {
            if (value(text)) {
                options.screenLogFile = text;
            }
        } else if (argument == "--until-screen") {
            if (value(text)) {
                options.untilScreen = text;
            }
        } else if (argument == "--startup-report") {
            if (value(text)) {
                options.startupReportFile = text;
            }
        } else if (argument == "--social") {
            if (value(text)) {
                // The words must match exactly, in lower case. Social::Kept has no word of its
                // own: it is what remains when the option is absent.
                if (text == "none") {
                    options.social = Social::None;
                } else if (text == "token") {
                    options.social = Social::Token;
                } else if (text == "login") {
                    options.social = Social::Login;
                } else {
                    options.error = "--social takes none, token or login";
                }
            }
        } else if (argument == "--script") {
            if (value(text)) {
                options.scriptFile = text;
            }
        } else {
            // Bare words end up here too, as no option is read by position.
            options.error = "unknown option " + argument;
        }
    }
    // These checks look at the finished options, so "--strict-layout" may stand before or after
    // "--layout-audit". Each asks first whether an error is set, so that a mistake found in the
    // loop is the one reported.
    if (options.error.empty() && options.strictLayout && options.layoutAuditFile.empty()) {
        options.error = "--strict-layout needs --layout-audit FILE";
    }
    if (options.error.empty() && options.screenshotEvery > 0 && options.screenshotsFolder.empty()) {
        options.error = "--screenshot-every needs --screenshots DIR";
    }
    // A folder alone gets the default interval: "--screenshots out" leaves screenshotEvery at 0
    // and ends with 60, while an added "--screenshot-every 10" keeps its 10. Past this point a
    // result without an error has both or neither.
    if (options.error.empty() && !options.screenshotsFolder.empty() && options.screenshotEvery == 0) {
        options.screenshotEvery = 60;
    }
    return options;
}

// The defaults quoted in this text (960x640, 60 frames, 10000 coins) are typed by hand, so a
// change to the fields' initial values or to the interval set in parse has to be repeated here.
std::string HostOptions::usage() {
    return "usage: glimmerhall [--headless] [--documents DIR] [--frames N] [--seed N] [--clock-start S]\n"
           "                  [--size WxH]\n"
           "                  [--screenshot-every K] [--screenshots DIR] [--script FILE] [--strict-assets]\n"
           "                  [--machine NAME [--machine-type T] [--coins N] [--sheets PATH]] [--version]\n"
           "                  [--social none|token|login] [--screen-log FILE] [--until-screen NAME]\n"
           "                  [--startup-report FILE] [--draw-every K]\n"
           "                  [--layout-audit FILE [--strict-layout] [--layout-manifests DIR]]\n"
           "  --headless            render off-screen (no window), with a fixed 1/60 s frame clock\n"
           "  --documents DIR       the writable documents folder\n"
           "                        (default: $GLH_DOCUMENTS or the user's data folder)\n"
           "  --frames N            exit after N frames; 0 (as without it) runs until the window\n"
           "                        closes or the game quits, headless too\n"
           "  --seed N              seed every random stream, for a reproducible run (headless, each\n"
           "                        frame also waits for the server calls and downloads under way)\n"
           "  --clock-start S       headless: the clock starts at S seconds since 1970\n"
           "  --size WxH            window or surface size in pixels (default 960x640)\n"
           "  --screenshots DIR     write screenshots (PNG) into DIR, every 60 frames and after the last\n"
           "  --screenshot-every K  a screenshot every K frames instead\n"
           "  --draw-every K        headless: draw only every K-th frame and the frames screenshots are\n"
           "                        taken of; the frames between step the game as drawn ones do\n"
           "  --machine NAME        play the documents folder's machine NAME instead of the test screen\n"
           "                        (a refused machine ends the run with exit code 2 and the reason)\n"
           "                        in the game's class for its type (CREATION, COOLDOWN, ... as in the\n"
           "                        lobby), or else the slot engine's own machine screen\n"
           "  --machine-type T      open the machine in the class of machine type T, whatever its name\n"
           "  --coins N             the machine's balance (default 10000)\n"
           "  --sheets PATH         the game's configuration sheets for a game machine: a JSON object\n"
           "                        of sheets, or a folder of NAME.json sheets (server/data/sheets)\n"
           "  --strict-assets       count every missing frame, sheet, font, sound or laid-out object;\n"
           "                        at exit list each with its count and end with exit code 3\n"
           "  --layout-audit FILE   JSON lines, one per drawn frame: the top screen, each label's and\n"
           "                        picture's box and the flags (a label outside the surface or its\n"
           "                        frame, two labels overlapping, a label over painted lettering, a\n"
           "                        placeholder text)\n"
           "  --strict-layout       with the audit: list every flag at exit and end with exit code 4\n"
           "  --layout-manifests DIR  read the pack manifests below DIR (repeatable; default: the\n"
           "                        pack beside the program and the build's served pack)\n"
           "  --script FILE         replay touches and keys, one event a line:\n"
           "                        FRAME down|move|up|cancel ID X Y [ID X Y ...]   (window pixels, y down)\n"
           "                        FRAME back | background | foreground | offline | online | quit\n"
           "                        FRAME clock +S   (headless: the clock jumps S seconds)\n"
           "  --social MODE         the local social network's session at launch: none (a guest),\n"
           "                        token (a cached login token), login (an open session); by default\n"
           "                        the documents folder's login of an earlier run stays\n"
           "  --screen-log FILE     one line per change of the top screen: FRAME CLASS\n"
           "  --until-screen NAME   end after the first frame drawn with screen class NAME on top\n"
           "  --startup-report FILE JSON timings of the start-up: launch, loading steps, transitions,\n"
           "                        the splash's hand-over and the first frame of --until-screen\n";
}

}  // namespace host
