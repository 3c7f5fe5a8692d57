#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Touch.h"

namespace host {

// Touches and keys replayed at given frames. One event a line:
//   FRAME down|move|up|cancel ID X Y [ID X Y ...]   one touch set, window pixels, origin top left
//   FRAME back | background | foreground | offline | online | quit
//   FRAME clock +S                                  the clock jumps S whole seconds (headless runs)
//   FRAME screenshot NAME   after frame F is drawn, NAME.png in the screenshots folder (if any)
//   FRAME buy PACK          buys the store's pack PACK, as a store's buy button does
//   FRAME text TEXT         types TEXT (the rest of the line after one space, UTF-8) into the
//                           text field that has the keyboard, as one insertion
//   FRAME key backspace     deletes backward in that field
//   FRAME cheat NAME        the machine's next spin lands the test cheat NAME (jackpot, firebonus, ...)
//   FRAME seed S            every random stream starts again from S (0 to 4294967295), so what
//                           follows draws the same whatever the lines before it drew
// FRAME is a number, or +N for N frames after the previous line's frame (+N on the first line is
// frame N). Frames count from 1; an event at frame F happens just before frame F is drawn. Blank lines and
// lines starting with '#' are skipped. Events keep their file order within a frame.
struct ScriptEvent {
    enum class Kind {
        Touch,
        Back,
        Background,
        Foreground,
        Offline,
        Online,
        Clock,
        Quit,
        Screenshot,
        Buy,
        Text,
        Backspace,
        Cheat,
        Seed
    };

    std::uint64_t frame = 0;
    Kind kind = Kind::Touch;
    engine::TouchPhase phase = engine::TouchPhase::Began;
    std::vector<int> ids;
    std::vector<engine::Point> locations;
    std::int64_t clockSeconds = 0;  // Clock: how far the clock jumps
    std::uint32_t seed = 0;         // Seed: what the random streams start again from
    std::string name;               // a screenshot's, a pack's, the typed text, a cheat's
};

class HostScript {
public:
    // False and `error` ("line N: ...") for a line it cannot read.
    bool parse(const std::string& text, std::string& error);
    bool load(const std::string& path, std::string& error);

    // Events sorted by frame, file order kept within a frame.
    const std::vector<ScriptEvent>& events() const { return events_; }

private:
    std::vector<ScriptEvent> events_;
};

}  // namespace host
