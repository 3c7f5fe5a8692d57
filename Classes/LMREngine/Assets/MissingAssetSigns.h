#pragma once

#include <string>
#include <vector>

namespace lumora {

// The one list of what the engine, the framework and the game say when an asset they asked for is
// not there: log lines, and error-tracker reports by tag. A missing asset does not stop the game
// (it draws or plays nothing), so these texts are the only sign of it; the host's strict mode and
// the pack tests both read them from here.
//
// A log sign is the format the code logs, with "%s" where the asset's name goes; a line carries the
// sign when the pieces between the "%s" appear in it in order, and it counts only at Warn or above:
// "Layout Object %s could not be found." is an error for a still object without its art and a debug
// trace for a custom object its screen makes nothing of. Left out on purpose: the release of an
// unallocated texture (a texture-count fault, watched by the texture-count tests).
class MissingAssetSigns {
public:
    static const std::vector<std::string>& LogSigns();
    static const std::vector<std::string>& TrackerTags();

    // The sign a log line carries, or null.
    static const std::string* LogSignOf(const std::string& line);
    // Whether an error-tracker report of this tag means a missing asset.
    static bool IsTrackerSign(const std::string& tag);
};

}  // namespace lumora
