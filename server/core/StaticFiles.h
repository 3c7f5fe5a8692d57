#pragma once

#include <cstdint>
#include <string>

namespace server {

// One byte range, both ends included.
struct ByteRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};

enum class RangeRequest {
    Whole,          // no Range, or one this server does not honour (several ranges, bad syntax)
    Partial,        // a satisfiable single range
    Unsatisfiable,  // a single range that starts past the end
};

// Reads a Range header against a body of the given size, as RFC 9110 has it for one range: a
// malformed header is ignored, several ranges get the whole body.
RangeRequest parseRange(const std::string& header, std::uint64_t size, ByteRange& range);

// The content type the game expects for a file name's extension.
std::string contentTypeFor(const std::string& path);

// A request path that tries to leave the files folder: a "." or ".." segment, a backslash or a
// control character (the path is already percent-decoded, so "%2e%2e" arrives as "..").
bool isHostilePath(const std::string& urlPath);

}  // namespace server
