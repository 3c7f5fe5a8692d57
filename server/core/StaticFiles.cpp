/*
 * Works out, from strings alone, which bytes a Range header asks for, which content type a file
 * name gets and whether a request path has to be refused. The functions share no state and never
 * touch the disk, so they can be called in any order and from several threads.
 */
#include "server/core/StaticFiles.h"

#include <algorithm>
#include <cctype>

namespace server {

namespace {

// Reads digits from pos on and leaves pos at the first character that is not one, so the caller
// can check what follows. False when there is no digit or the number does not fit 64 bits.
bool readNumber(const std::string& text, size_t& pos, std::uint64_t& out) {
    size_t start = pos;
    std::uint64_t value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        std::uint64_t digit = static_cast<std::uint64_t>(text[pos] - '0');
        // Tested before multiplying, as unsigned overflow would wrap unnoticed.
        // 18446744073709551615 still passes at its last digit; ending in 6 instead, it fails.
        if (value > (UINT64_MAX - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
        ++pos;
    }
    out = value;
    return pos > start;
}

std::string trimmed(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return std::string();
    }
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

RangeRequest parseRange(const std::string& header, std::uint64_t size, ByteRange& range) {
    std::string text = trimmed(header);
    const std::string unit = "bytes=";
    // Something has to follow the unit. As the trimmed text cannot end in a blank, rangeSet below
    // is never empty and rangeSet[0] exists.
    if (text.size() <= unit.size() || text.compare(0, unit.size(), unit) != 0) {
        return RangeRequest::Whole;
    }
    std::string rangeSet = trimmed(text.substr(unit.size()));
    if (rangeSet.find(',') != std::string::npos) {
        return RangeRequest::Whole;
    }
    size_t pos = 0;
    // A suffix range counts from the end: "-500" of 2000 bytes gives 1500 to 1999, and a suffix
    // longer than the body starts at 0.
    if (rangeSet[0] == '-') {
        pos = 1;
        std::uint64_t suffix = 0;
        if (!readNumber(rangeSet, pos, suffix) || pos != rangeSet.size()) {
            return RangeRequest::Whole;
        }
        if (suffix == 0 || size == 0) {
            return RangeRequest::Unsatisfiable;
        }
        range.first = suffix >= size ? 0 : size - suffix;
        range.last = size - 1;
        return RangeRequest::Partial;
    }
    std::uint64_t first = 0;
    if (!readNumber(rangeSet, pos, first) || pos >= rangeSet.size() || rangeSet[pos] != '-') {
        return RangeRequest::Whole;
    }
    ++pos;
    // An open end such as "500-" keeps this largest value and is cut to the last byte below.
    std::uint64_t last = UINT64_MAX;
    if (pos < rangeSet.size()) {
        if (!readNumber(rangeSet, pos, last) || pos != rangeSet.size()) {
            return RangeRequest::Whole;
        }
        if (last < first) {
            return RangeRequest::Whole;
        }
    }
    // This also catches an empty body, so size - 1 below cannot wrap. With a size of 1000,
    // "200-5000" gives 200 to 999.
    if (first >= size) {
        return RangeRequest::Unsatisfiable;
    }
    range.first = first;
    range.last = std::min(last, size - 1);
    return RangeRequest::Partial;
}

std::string contentTypeFor(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return "application/octet-stream";
    }
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "zip") {
        return "application/zip";
    }
    if (extension == "png") {
        return "image/png";
    }
    if (extension == "jpg" || extension == "jpeg") {
        return "image/jpeg";
    }
    if (extension == "json") {
        return "application/json";
    }
    if (extension == "plist" || extension == "xml") {
        return "application/xml";
    }
    if (extension == "fnt" || extension == "txt") {
        return "text/plain";
    }
    if (extension == "html") {
        return "text/html";
    }
    return "application/octet-stream";
}

bool isHostilePath(const std::string& urlPath) {
    size_t start = 0;
    // Whole segments are compared, so "a/../b" is caught while "a..b" passes. After a trailing
    // slash start equals the size, which substr accepts and turns into an empty segment.
    while (start <= urlPath.size()) {
        size_t slash = urlPath.find('/', start);
        std::string segment =
            urlPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (segment == "." || segment == "..") {
            return true;
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return std::any_of(urlPath.begin(), urlPath.end(), [](char c) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and
        // count as control characters.
        unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f || c == '\\';
    });
}

}  // namespace server
