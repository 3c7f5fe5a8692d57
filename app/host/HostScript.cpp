/*
 * Reads a replay script into a list of events ordered by frame. The loader hands the whole file to
 * the parser, which takes it line by line: a frame number, a command, then whatever that command
 * needs. Blank lines and lines starting with # are skipped. Parsing is all or nothing: the first
 * bad line empties the list and is reported with its number, so a half-read script is never
 * replayed. The frame of the line before is carried along for relative numbers, and sorting waits
 * until the last line is read.
 */
#include "app/host/HostScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace host {

bool HostScript::parse(const std::string& text, std::string& error) {
    events_.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::uint64_t previousFrame = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the one an editor shows.
        ++number;
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        // Always answers false, so that a branch can report, clear the list and leave in a single
        // return.
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            events_.clear();
            return false;
        };
        std::istringstream words(line);
        std::string frameWord;
        std::string command;
        words >> frameWord;
        // "+N" counts from the previous line's frame, so a block can be put between two others
        // without renumbering the lines after it.
        const bool relative = !frameWord.empty() && frameWord[0] == '+';
        const std::string digits = relative ? frameWord.substr(1) : frameWord;
        // Twelve digits at most keep the number far inside 64 bits, so stoull below cannot throw.
        // The digit test also refuses signs, which stoull would accept.
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
            digits.size() > 12) {
            return fail(relative ? "+N takes N whole frames after the previous line"
                                 : "a line starts with a frame number from 1, or +N");
        }
        // After a line at frame 100, "+5" gives 105 and another "+5" gives 110. The count follows
        // the order of the file, not the sorted order. On the first line the base is 0, so "+1" is
        // frame 1 and "+0" is refused just below.
        const std::uint64_t frame = std::stoull(digits) + (relative ? previousFrame : 0);
        if (frame < 1) {
            return fail(relative ? "+N from the start reaches frame 1 at least"
                                 : "a line starts with a frame number from 1, or +N");
        }
        previousFrame = frame;
        if (!(words >> command)) {
            return fail("a command follows the frame");
        }
        ScriptEvent event;
        event.frame = frame;
        if (command == "back") {
            event.kind = ScriptEvent::Kind::Back;
        } else if (command == "background") {
            event.kind = ScriptEvent::Kind::Background;
        } else if (command == "foreground") {
            event.kind = ScriptEvent::Kind::Foreground;
        } else if (command == "offline") {
            event.kind = ScriptEvent::Kind::Offline;
        } else if (command == "online") {
            event.kind = ScriptEvent::Kind::Online;
        } else if (command == "clock") {
            event.kind = ScriptEvent::Kind::Clock;
            std::string amount;
            // At most about 300 years, so that the clock's milliseconds cannot overflow.
            constexpr long long kMaxSeconds = 10'000'000'000LL;
            long long seconds = -1;
            std::size_t used = 0;
            // The digit test after the plus is there because stoll takes a sign of its own and
            // would read "+-5" as -5. When a test fails, seconds stays at -1 and the check below
            // refuses the line.
            if (words >> amount && amount.size() > 1 && amount[0] == '+' &&
                std::isdigit(static_cast<unsigned char>(amount[1]))) {
                try {
                    seconds = std::stoll(amount.substr(1), &used);
                } catch (const std::exception&) {
                    seconds = -1;
                }
            }
            // used is the count of characters stoll read: for "+30s" it is 2 while 3 follow the
            // plus, so the trailing letter is caught.
            if (seconds < 0 || used != amount.size() - 1 || seconds > kMaxSeconds) {
                return fail("clock takes +S, whole seconds from 0 to 10000000000");
            }
            event.clockSeconds = seconds;
        } else if (command == "quit") {
            event.kind = ScriptEvent::Kind::Quit;
        } else if (command == "screenshot") {
            event.kind = ScriptEvent::Kind::Screenshot;
            // One path segment of letters, digits, '-' and '_', so the name stays in its folder.
            if (!(words >> event.name) ||
                event.name.find_first_not_of(
                    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") !=
                    std::string::npos) {
                return fail("screenshot takes a NAME of letters, digits, '-' and '_'");
            }
        } else if (command == "buy") {
            event.kind = ScriptEvent::Kind::Buy;
            if (!(words >> event.name)) {
                return fail("buy takes a PACK id");
            }
        } else if (command == "text") {
            event.kind = ScriptEvent::Kind::Text;
            // The rest of the line after the one space that ends the command, spaces kept; a
            // carriage return of a CRLF file is not typed.
            const std::streampos after = words.tellg();
            // tellg answers -1 when the command was the last thing on the line, which then counts
            // as no text. In "12 text  hi" the command ends at 7 and start becomes 8, so the
            // second space is kept and " hi" is typed.
            std::size_t start = after < 0 ? line.size() : static_cast<std::size_t>(after);
            start += start < line.size() ? 1 : 0;
            std::size_t end = line.size();
            if (end > start && line[end - 1] == '\r') {
                --end;
            }
            event.name = line.substr(start, end - start);
            if (event.name.empty()) {
                return fail("text takes the TEXT to type");
            }
        } else if (command == "key") {
            std::string key;
            if (!(words >> key) || key != "backspace") {
                return fail("key takes backspace");
            }
            event.kind = ScriptEvent::Kind::Backspace;
        } else if (command == "cheat") {
            event.kind = ScriptEvent::Kind::Cheat;
            if (!(words >> event.name)) {
                return fail("cheat takes a NAME");
            }
        } else if (command == "seed") {
            event.kind = ScriptEvent::Kind::Seed;
            std::string value;
            // The length is tested before stoull runs, so an endless row of digits is refused
            // instead of throwing. Ten digits still allow values above 32 bits, hence the last
            // comparison.
            if (!(words >> value) || value.empty() || value.size() > 10 ||
                value.find_first_not_of("0123456789") != std::string::npos ||
                std::stoull(value) > 0xFFFFFFFFULL) {
                return fail("seed takes S, a whole number from 0 to 4294967295");
            }
            event.seed = static_cast<std::uint32_t>(std::stoull(value));
        } else if (command == "down" || command == "move" || command == "up" || command == "cancel") {
            event.kind = ScriptEvent::Kind::Touch;
            event.phase = command == "down"   ? engine::TouchPhase::Began
                          : command == "move" ? engine::TouchPhase::Moved
                          : command == "up"   ? engine::TouchPhase::Ended
                                              : engine::TouchPhase::Cancelled;
            int id = 0;
            double x = 0;
            double y = 0;
            // Reads groups of three until no further ID can be read. One event can so carry
            // several fingers that change in the same frame, with ids and locations matching by
            // index.
            while (words >> id) {
                if (!(words >> x >> y) || !std::isfinite(x) || !std::isfinite(y)) {
                    return fail("a touch is ID X Y");
                }
                event.ids.push_back(id);
                event.locations.push_back({static_cast<float>(x), static_cast<float>(y)});
            }
            // The loop ends both at the end of the line and at a word that is no number. After "5
            // down 1 10 20 x" the stream has not reached its end, which tells the stray x from a
            // complete line.
            if (!words.eof()) {
                return fail("a touch is ID X Y");
            }
            if (event.ids.empty()) {
                return fail(command + " needs at least one touch ID X Y");
            }
            if (event.ids.size() > engine::TouchSet::kCapacity) {
                return fail("at most 10 touches in one event");
            }
        } else {
            return fail("unknown command " + command);
        }
        std::string extra;
        // Touches have used up their line in the loop above, and a text may contain anything, so
        // both are exempt from the check for leftover words.
        if (event.kind != ScriptEvent::Kind::Touch && event.kind != ScriptEvent::Kind::Text &&
            (words >> extra)) {
            return fail(event.kind == ScriptEvent::Kind::Clock        ? "clock takes +S and nothing more"
                        : event.kind == ScriptEvent::Kind::Screenshot ? command + " takes one NAME"
                        : event.kind == ScriptEvent::Kind::Backspace  ? "key takes backspace and nothing more"
                        : event.kind == ScriptEvent::Kind::Seed       ? "seed takes S and nothing more"
                                                                      : command + " takes no arguments");
        }
        events_.push_back(std::move(event));
    }
    // Lines may stand in any order of frames. The sort has to be stable because events of one
    // frame keep the order of the file: a down and an up both at frame 30 must not change places.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

// Binary mode leaves carriage returns in the text; the parser treats them as blanks, or drops one
// at the end of a typed text. An empty file loads as a script without events. When the file cannot
// be opened, the events of an earlier load stay.
bool HostScript::load(const std::string& path, std::string& error) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << stream.rdbuf();
    return parse(text.str(), error);
}

}  // namespace host
