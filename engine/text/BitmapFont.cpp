/*
 * Reads BMFont text descriptions into metrics, page names, glyphs and kerning pairs, and keeps
 * finished fonts in a map by file name. Each line is cut at its first space into a tag and its
 * pairs, the tag decides which table they fill, and unknown tags are ignored. Loading asks the map
 * first, then reads the asset and parses it. A font enters the map only after parsing succeeds, so
 * a file that failed is read again on the next call.
 */
#include "engine/text/BitmapFont.h"

#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/base/NumberRange.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Bounds the page id before it sizes the page list: ids 0 to 63 pass, and a huge id in a malformed
// description cannot force a huge allocation.
constexpr std::size_t kMaxPages = 64;

// The key=value pairs of one line after its tag; values may be quoted.
std::map<std::string, std::string> readPairs(const std::string& line, std::size_t from) {
    std::map<std::string, std::string> pairs;
    std::size_t i = from;
    const std::size_t size = line.size();
    while (i < size) {
        while (i < size && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        const std::size_t keyStart = i;
        while (i < size && line[i] != '=' && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        std::string key = line.substr(keyStart, i - keyStart);
        // A word without an equals sign gives no pair; i already stands behind it, so the loop
        // still moves forward.
        if (i >= size || line[i] != '=') {
            continue;
        }
        ++i;
        std::string value;
        if (i < size && line[i] == '"') {
            // Blanks inside quotes belong to the value, and the next quote ends it, as there are
            // no escapes. Without a closing quote the value runs to the end of the line.
            const std::size_t close = line.find('"', i + 1);
            const std::size_t end = close == std::string::npos ? size : close;
            value = line.substr(i + 1, end - i - 1);
            i = end == size ? size : end + 1;
        } else {
            const std::size_t valueStart = i;
            while (i < size && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                ++i;
            }
            value = line.substr(valueStart, i - valueStart);
        }
        // A value without a key is dropped, and a repeated key keeps its last value.
        if (!key.empty()) {
            pairs[key] = value;
        }
    }
    return pairs;
}

// Reads leading decimal digits and ignores what follows, so "12px" gives 12. The fallback stands
// in for a missing key and for a value that does not begin with a number.
long number(const std::map<std::string, std::string>& pairs, const char* key, long fallback = 0) {
    const auto found = pairs.find(key);
    if (found == pairs.end()) {
        return fallback;
    }
    char* end = nullptr;
    const long value = std::strtol(found->second.c_str(), &end, 10);
    return end == found->second.c_str() ? fallback : value;
}

// The first code point fills the upper 32 bits, so order counts: (65, 86) gives 279172874326, and
// (86, 65) gives a different key.
std::uint64_t pairKey(char32_t first, char32_t second) {
    return (static_cast<std::uint64_t>(first) << 32) | second;
}

// Created on first use and never deleted, so no destructor empties it at exit. The map has no
// lock, so calls that reach it must not overlap.
std::map<std::string, std::shared_ptr<const BitmapFont>>& cache() {
    static auto* fonts = new std::map<std::string, std::shared_ptr<const BitmapFont>>();
    return *fonts;
}

}  // namespace

std::shared_ptr<const BitmapFont> BitmapFont::parse(const std::string& text, std::string* error) {
    auto font = std::make_shared<BitmapFont>();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t tagEnd = line.find(' ');
        const std::string tag = line.substr(0, tagEnd);
        if (tagEnd == std::string::npos) {
            continue;
        }
        const auto pairs = readPairs(line, tagEnd);
        if (tag == "common") {
            font->lineHeight_ = static_cast<float>(number(pairs, "lineHeight"));
            font->base_ = static_cast<float>(number(pairs, "base"));
            font->pageSize_ = {static_cast<float>(number(pairs, "scaleW")),
                               static_cast<float>(number(pairs, "scaleH"))};
        } else if (tag == "page") {
            // The fallback of -1 makes a missing id fail the range check. A bad page line refuses
            // the whole font, while a bad char or kerning line is only skipped.
            const long id = number(pairs, "id", -1);
            const auto file = pairs.find("file");
            if (id < 0 || static_cast<std::size_t>(id) >= kMaxPages || file == pairs.end() ||
                !DocumentsFolder::isSafeRelativeName(file->second)) {
                if (error) {
                    *error = "bad page line: " + line;
                }
                return nullptr;
            }
            // Page lines may come in any order: if page 2 comes first, the list grows to three and
            // entries 0 and 1 stay empty. An empty name marks a page that was not named.
            if (font->pages_.size() <= static_cast<std::size_t>(id)) {
                font->pages_.resize(static_cast<std::size_t>(id) + 1);
            }
            font->pages_[static_cast<std::size_t>(id)] = file->second;
        } else if (tag == "char") {
            const long id = number(pairs, "id", -1);
            // 0x10FFFF is the last Unicode code point.
            if (id < 0 || id > 0x10FFFF) {
                continue;
            }
            BitmapGlyph glyph;
            glyph.rect = {
                {static_cast<float>(number(pairs, "x")), static_cast<float>(number(pairs, "y"))},
                {static_cast<float>(number(pairs, "width")), static_cast<float>(number(pairs, "height"))}};
            glyph.xOffset = static_cast<float>(number(pairs, "xoffset"));
            glyph.yOffset = static_cast<float>(number(pairs, "yoffset"));
            glyph.xAdvance = static_cast<float>(number(pairs, "xadvance"));
            glyph.page = clampedCast<int>(static_cast<double>(number(pairs, "page")));
            // Only negative sizes are refused. A zero size is kept because a space may have no
            // picture and still move the pen.
            if (glyph.rect.size.width < 0 || glyph.rect.size.height < 0) {
                continue;
            }
            font->glyphs_[static_cast<char32_t>(id)] = glyph;
        } else if (tag == "kerning") {
            const long first = number(pairs, "first", -1);
            const long second = number(pairs, "second", -1);
            if (first >= 0 && second >= 0) {
                font->kernings_[pairKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] =
                    static_cast<float>(number(pairs, "amount"));
            }
        }
    }
    // Page 0 must be named even if the glyphs use only other pages.
    if (font->pages_.empty() || font->pages_[0].empty()) {
        if (error) {
            *error = "no page image";
        }
        return nullptr;
    }
    if (font->glyphs_.empty()) {
        if (error) {
            *error = "no glyphs";
        }
        return nullptr;
    }
    // A glyph on a page the description does not name is dropped rather than drawn from nothing.
    for (auto it = font->glyphs_.begin(); it != font->glyphs_.end();) {
        // A negative page turns into a huge index here, but the sign test below comes first, so
        // that index is not used.
        const auto page = static_cast<std::size_t>(it->second.page);
        if (it->second.page < 0 || page >= font->pages_.size() || font->pages_[page].empty()) {
            it = font->glyphs_.erase(it);
        } else {
            ++it;
        }
    }
    return font;
}

std::shared_ptr<const BitmapFont> BitmapFont::load(const std::string& fntFile) {
    auto& fonts = cache();
    if (const auto kept = fonts.find(fntFile); kept != fonts.end()) {
        return kept->second;
    }
    std::vector<std::uint8_t> bytes;
    if (!FileUtils::readAsset(fntFile, bytes)) {
        log(LogPriority::Error, "engine", "bitmap font: cannot read %s", fntFile.c_str());
        return nullptr;
    }
    std::string error;
    auto font = parse(std::string(bytes.begin(), bytes.end()), &error);
    if (!font) {
        log(LogPriority::Error, "engine", "bitmap font: %s is malformed (%s)", fntFile.c_str(),
            error.c_str());
        return nullptr;
    }
    fonts[fntFile] = font;
    return font;
}

// Drops only the map's references. A label that holds a font keeps it alive, and the next load of
// that name builds a separate object.
void BitmapFont::purgeCache() {
    cache().clear();
}

// The pointer leads into the font's own table, so it must not outlive the font.
const BitmapGlyph* BitmapFont::glyph(char32_t codePoint) const {
    const auto found = glyphs_.find(codePoint);
    return found == glyphs_.end() ? nullptr : &found->second;
}

float BitmapFont::kerning(char32_t first, char32_t second) const {
    if (kernings_.empty()) {
        return 0.0f;
    }
    const auto found = kernings_.find(pairKey(first, second));
    return found == kernings_.end() ? 0.0f : found->second;
}

}  // namespace engine
