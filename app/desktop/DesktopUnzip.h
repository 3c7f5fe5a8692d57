#pragma once

#include <string>

namespace desktop {

// Unpacks a zip archive held in memory into the folder (made when missing), replacing what the
// folder held. Entries that would land outside it (absolute paths, "..") are refused. False when the
// archive is damaged or a file cannot be written.
bool unzipInto(const std::string& archive, const std::string& folder);

}  // namespace desktop
