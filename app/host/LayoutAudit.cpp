/*
 * Collects what each frame draws, judges the labels by their boxes and writes the result as one
 * JSON line. A frame runs from beginFrame through the probe's callbacks, which fill items_, to
 * endFrame, which works out what stands still, calls check and merges the flags into seen_ for
 * report(). An item's index in items_ is also its depth, since later items are drawn over earlier
 * ones. Manifests and added names must be in place before the first frame: lettering is looked up
 * as each picture arrives, placeholders and designed overlaps when the frame is checked.
 */
#include "app/host/LayoutAudit.h"

#include "LMREngine/Display/LMRBasicObject.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace host {
namespace {

// Boxes are rounded to whole pixels by the glyphs and the art: a pixel either way is no fault.
constexpr float kTolerance = 1.0f;
// Frames a label or picture keeps its box (and a label its text), seen in every drawn frame between,
// before it counts as standing: the last steps of a popup's tween or a strip's glide rest within them.
constexpr std::uint64_t kStandingFrames = 8;

// The layout tool's stand-in words, left in a label when nobody set its text.
const char* const kPlaceholderTexts[] = {"Text1", "Text3", "tab2_RowLabel1", "ReminderText", "WelcomeText"};

// A frame or picture as the manifest and the drawing both can name it: no ".png", no "-hd".
std::string pictureKey(std::string name) {
    // The extension has to go first, for only then does "-hd" stand at the end: "Coin-hd.png"
    // becomes "Coin-hd", then "Coin". The size tests keep a name that is nothing but a suffix from
    // becoming empty.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
        name.resize(name.size() - 4);
    }
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "-hd") == 0) {
        name.resize(name.size() - 3);
    }
    return name;
}

std::string lastComponent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Painted lettering: the older manifests say "titled", the newer ones give the painted "text".
bool letteredRecord(const Json::Value& record) {
    // A missing key reads as null here, which asBool turns into false and isString rejects, so a
    // record with neither field is simply not lettered.
    const Json::Value& text = record["text"];
    return record["titled"].asBool() || (text.isString() && !text.asString().empty());
}

// An object's name as nobody would write it for a player: with a letter and with a digit, an
// underscore or a capital inside ("Text5", "tab2_RowLabel1", "WelcomeText"). Plain words ("Remaining")
// and numbers ("12") are names that a label may rightly show.
bool looksLikeIdentifier(const std::string& name) {
    const bool letter = std::any_of(name.begin(), name.end(),
                                    [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
    // Capitals count only from the second character on, which lets "Remaining" pass as a plain
    // word. The test for an empty name keeps the start of that search from running past the end.
    const bool marked =
        std::any_of(name.begin(), name.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '_'; }) ||
        std::any_of(name.begin() + (name.empty() ? 0 : 1), name.end(),
                    [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; });
    return letter && marked;
}

// A text with its digits as '#': a counting amount is one label to the report, not one a frame.
std::string withoutDigits(std::string text) {
    // The length stays, so "125" and "340" both become "###" and fall together, while "99" becomes
    // "##" and stays apart.
    for (char& c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            c = '#';
        }
    }
    return text;
}

bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    // Each edge may stick out by the tolerance: against an outer right edge at 320, a box ending
    // at 321 is still inside and one ending at 322 is not.
    return inner.minX() >= outer.minX() - kTolerance && inner.minY() >= outer.minY() - kTolerance &&
           inner.maxX() <= outer.maxX() + kTolerance && inner.maxY() <= outer.maxY() + kTolerance;
}

bool overlapping(const engine::Rect& a, const engine::Rect& b) {
    // The shared span is negative when the boxes lie apart. Both spans must exceed the tolerance,
    // so boxes that merely touch, or share a one-pixel strip, do not overlap.
    const float width = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const float height = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return width > kTolerance && height > kTolerance;
}

bool holdsMiddle(const engine::Rect& picture, const engine::Rect& label) {
    // Only the middle has to lie on the picture. If the whole label had to, one that sticks out of
    // its frame would never find that frame and could not be flagged.
    return picture.containsPoint(
        {label.origin.x + label.size.width / 2, label.origin.y + label.size.height / 2});
}

void appendBox(std::string& out, const engine::Rect& box) {
    char text[96];
    // Whole pixels go into the output and, through itemKey, into the test for standing still, so a
    // drift that rounds to the same numbers does not count as movement.
    std::snprintf(text, sizeof text, "[%.0f,%.0f,%.0f,%.0f]", box.origin.x, box.origin.y, box.size.width,
                  box.size.height);
    out += text;
}

void appendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

LayoutAudit::~LayoutAudit() {
    // Clears the probe only if it is still this object: a probe installed by someone else stays,
    // and no pointer to a destroyed audit is left behind.
    if (lumora::LMRDrawProbe::Installed() == this) {
        lumora::LMRDrawProbe::Install(nullptr);
    }
}

bool LayoutAudit::open(const std::string& path, std::string& error) {
    for (const char* text : kPlaceholderTexts) {
        placeholders_.insert(text);
    }
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) {
        error = "cannot write the layout audit " + path;
        return false;
    }
    return true;
}

void LayoutAudit::readManifests(const std::vector<std::string>& folders) {
    namespace fs = std::filesystem;
    for (const std::string& folder : folders) {
        std::error_code failed;
        if (!fs::is_directory(folder, failed)) {
            continue;
        }
        // The error code overloads report trouble without throwing. A failure while walking ends
        // this folder quietly and the loop goes on to the next one.
        for (fs::recursive_directory_iterator it(folder, failed), end; !failed && it != end;
             it.increment(failed)) {
            if (it->path().filename() != "pack-manifest.json") {
                continue;
            }
            std::ifstream in(it->path());
            Json::Value root;
            Json::CharReaderBuilder reader;
            std::string errors;
            // The root must be an object before it is indexed by name below. A manifest that fails
            // here is reported and skipped, and the others are still read.
            if (!in || !Json::parseFromStream(reader, in, &root, &errors) || !root.isObject()) {
                std::fprintf(stderr, "glimmerhall: layout audit: cannot read %s\n", it->path().c_str());
                continue;
            }
            for (const Json::Value& sheet : root["sheets"]) {
                for (const Json::Value& frame : sheet["frames"]) {
                    if (letteredRecord(frame)) {
                        lettered_.insert(pictureKey(frame["name"].asString()));
                    }
                }
            }
            const Json::Value& pictures = root["pictures"];
            // Pictures are keyed by path in the manifest, so the member's name is cut to its last
            // part: "art/Logo-hd.png" is stored as "Logo".
            for (auto picture = pictures.begin(); picture != pictures.end(); ++picture) {
                if (letteredRecord(*picture)) {
                    lettered_.insert(pictureKey(lastComponent(picture.name())));
                }
            }
            for (const Json::Value& layout : root["layouts"]) {
                const std::string sheet = layout["sheet"].asString();
                for (const Json::Value& object : layout["objects"]) {
                    const std::string name = object["name"].asString();
                    // A label that shows such a name was most likely never given its text, so the
                    // name joins the placeholders.
                    if (looksLikeIdentifier(name)) {
                        placeholders_.insert(name);
                    }
                    for (const Json::Value& other : object["over"]) {
                        // An entry may mean a label or a picture, so both spellings are stored:
                        // for the sheet "Lobby" and the entry "Bar", the pairs hold "Bar" for a
                        // label's name and "Lobby/Bar" for a picture's frame.
                        addDesignedOverlap(name, other.asString());
                        if (!sheet.empty()) {
                            addDesignedOverlap(name, sheet + "/" + other.asString());
                        }
                    }
                }
            }
        }
    }
}

void LayoutAudit::addDesignedOverlap(const std::string& label, const std::string& other) {
    designed_.emplace(label, other);
}

// The label's declared overlaps: another label by its name (either way round), a picture by its
// frame ("Sheet/Name") or any frame of that animation or button ("Sheet/Name/04").
bool LayoutAudit::designed(const Item& label, const Item& other) const {
    // Declarations go by object name, so a label without one can never be excused.
    if (designed_.empty() || label.name.empty()) {
        return false;
    }
    if (other.label) {
        // Either label may have been the one that declared the overlap, and drawing order does not
        // tell which, so the pair is looked up both ways.
        return !other.name.empty() && (designed_.count({label.name, other.name}) != 0 ||
                                       designed_.count({other.name, label.name}) != 0);
    }
    // Cutting the last part lets one declaration cover all states: "Sheet/Reel/04" is tried as it
    // is, then as "Sheet/Reel".
    const std::size_t state = other.text.rfind('/');
    return designed_.count({label.name, other.text}) != 0 ||
           (state != std::string::npos && designed_.count({label.name, other.text.substr(0, state)}) != 0);
}

bool LayoutAudit::isLettered(const std::string& name) const {
    // The full key is tried before the bare name, so an entry "Play" matches that frame in any
    // sheet. Lookups are stripped of ".png" and "-hd" but addLettered stores its name as given, so
    // it must be passed without them.
    const std::string key = pictureKey(name);
    return lettered_.count(key) != 0 || lettered_.count(lastComponent(key)) != 0;
}

void LayoutAudit::beginFrame(std::uint64_t frame) {
    frame_ = frame;
    layer_ = 0;
    items_.clear();
    // The probe is installed only from here to endFrame; what is drawn outside that span is not
    // collected.
    lumora::LMRDrawProbe::Install(this);
}

void LayoutAudit::Picture(const lumora::LMRBasicObject& /*object*/, const std::string& frame,
                          const engine::Rect& box) {
    // Whether the item stands still is not known yet: endFrame sets settled for the whole list.
    Item item;
    item.text = frame;
    item.box = box;
    item.lettered = isLettered(frame);
    item.layer = layer_;
    items_.push_back(std::move(item));
}

void LayoutAudit::Label(const lumora::LMRBasicObject& label, const std::string& text,
                        const engine::Rect& box) {
    Item item;
    item.label = true;
    item.text = text;
    // Cut to the last part so that it can match the object names of the manifests.
    item.name = lastComponent(label.GetName());
    item.box = box;
    item.layer = layer_;
    items_.push_back(std::move(item));
}

std::vector<LayoutAudit::Flag> LayoutAudit::check(const std::vector<Item>& items,
                                                  engine::Size surface) const {
    std::vector<Flag> flags;
    const engine::Rect whole{{0.0f, 0.0f}, surface};
    auto seen = [&](const Item& item) { return overlapping(item.box, whole); };
    auto sameLabel = [](const Item& a, const Item& b) {
        // The comparison is exact on purpose: a neighbor with the same text one pixel away is
        // another label, not a redraw.
        return a.label && b.label && a.text == b.text && a.box.origin.x == b.box.origin.x &&
               a.box.origin.y == b.box.origin.y && a.box.size.width == b.box.size.width &&
               a.box.size.height == b.box.size.height;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& label = items[i];
        if (!label.label || !label.settled || !seen(label)) {
            continue;
        }
        bool redrawn = false;
        // Only the first copy of a redrawn label is judged, or every fault would be flagged once
        // for each copy.
        for (std::size_t j = 0; j < i && !redrawn; ++j) {
            redrawn = sameLabel(items[j], label);
        }
        if (redrawn) {
            continue;
        }
        // Labels wholly off the surface were skipped above, so this one shows in part. Giving its
        // own index twice means that no other item is involved.
        if (!inside(label.box, whole)) {
            flags.push_back({FlagKind::OutsideSurface, i, i});
        }
        // The frame: the topmost standing picture under the label that holds its middle.
        auto mine = [&](const Item& item) { return item.layer == label.layer && item.settled; };
        // The label's own index stands for "no frame found"; the tests below rely on this.
        std::size_t frame = i;
        // Walks down from the item just under the label, so the first match is the topmost.
        // Designed pictures are passed over, which lets a picture further down become the frame.
        for (std::size_t j = i; j-- > 0;) {
            if (!items[j].label && mine(items[j]) && !designed(label, items[j]) &&
                holdsMiddle(items[j].box, label.box)) {
                frame = j;
                break;
            }
        }
        if (frame != i && !inside(label.box, items[frame].box)) {
            flags.push_back({FlagKind::OutsideFrame, i, frame});
        }
        // Lettering hidden under the frame cannot be seen; the frame's own and what lies on it can.
        const std::size_t lowest = frame != i ? frame : 0;
        bool lettering = false;
        for (std::size_t k = i; k > lowest && !lettering;) {
            --k;
            if (!items[k].label && mine(items[k]) && items[k].lettered && !designed(label, items[k]) &&
                overlapping(label.box, items[k].box)) {
                flags.push_back({FlagKind::OverLettering, i, k});
                lettering = true;
            }
        }
        // Lettered art of the same frame drawn after the label (a captioned button) covers its text
        // just as well; what another screen draws over the label is that screen's, not a clash.
        for (std::size_t k = i + 1; k < items.size() && !lettering && frame != i; ++k) {
            if (!items[k].label && mine(items[k]) && items[k].lettered && !designed(label, items[k]) &&
                overlapping(label.box, items[k].box) && inside(items[k].box, items[frame].box)) {
                flags.push_back({FlagKind::OverLettering, i, k});
                lettering = true;
            }
        }
        // Looking only at later items reports a pair once, with the label drawn first as the
        // flag's label. Unlike lettering, this does not stop at the first hit, so one label can
        // overlap several.
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            if (items[j].label && mine(items[j]) && !sameLabel(items[j], label) &&
                !designed(label, items[j]) && overlapping(label.box, items[j].box)) {
                flags.push_back({FlagKind::Overlap, i, j});
            }
        }
        if (placeholders_.count(label.text) != 0) {
            flags.push_back({FlagKind::Placeholder, i, i});
        }
    }
    return flags;
}

const char* LayoutAudit::kindName(FlagKind kind) {
    // These names go into the JSON lines and the keys of seen_, and report() compares against
    // three of them by spelling, so a renamed kind must change there too.
    switch (kind) {
        case FlagKind::OutsideSurface:
            return "outside-surface";
        case FlagKind::OutsideFrame:
            return "outside-frame";
        case FlagKind::Overlap:
            return "overlap";
        case FlagKind::OverLettering:
            return "over-lettering";
        case FlagKind::Placeholder:
            return "placeholder";
    }
    return "";
}

// A label stands while its text and box do; a picture while its box does (an animation plays in place).
std::string LayoutAudit::itemKey(const Item& item) {
    // The prefix keeps a label and a picture with equal boxes apart. A picture's frame name is
    // left out, so an animation that changes frames in the same box keeps its key.
    std::string key = item.label ? "L" : "P";
    appendBox(key, item.box);
    if (item.label) {
        key += item.text;
    }
    return key;
}

void LayoutAudit::endFrame(const std::string& screen, engine::Size surface) {
    lumora::LMRDrawProbe::Install(nullptr);
    screen_ = screen;
    thisFrame_.clear();
    for (Item& item : items_) {
        std::string key = itemKey(item);
        const auto last = lastFrame_.find(key);
        // An item seen in the last audited frame inherits the frame it has stood since; any other
        // starts now. One first drawn at frame 10 and unchanged after that settles at frame 18, as
        // 18 - 10 reaches 8.
        const std::uint64_t since = last != lastFrame_.end() ? last->second : frame_;
        item.settled = frame_ - since >= kStandingFrames;
        auto [it, added] = thisFrame_.emplace(std::move(key), since);
        // Two items with the same key share one entry, which keeps the earlier start.
        if (!added) {
            it->second = std::min(it->second, since);
        }
    }
    // Only this frame's keys are carried on, so an item that is missing from one audited frame
    // starts its wait again.
    lastFrame_.swap(thisFrame_);
    // Needs the settled marks set above. The flags hold indices into items_, so that list must
    // stay as it is until they have been written out.
    const std::vector<Flag> flags = check(items_, surface);
    std::string& line = line_;
    line.clear();
    line += "{\"frame\":" + std::to_string(frame_) + ",\"screen\":";
    appendQuoted(line, screen_);
    line += ",\"labels\":[";
    bool first = true;
    for (const Item& item : items_) {
        if (item.label) {
            line += first ? "{\"text\":" : ",{\"text\":";
            appendQuoted(line, item.text);
            line += ",\"box\":";
            appendBox(line, item.box);
            // Written only when true: an item without "moving" stands still, just as a picture
            // without "lettered" has none.
            if (!item.settled) {
                line += ",\"moving\":true";
            }
            line += '}';
            first = false;
        }
    }
    line += "],\"pictures\":[";
    first = true;
    for (const Item& item : items_) {
        if (!item.label) {
            line += first ? "{\"frame\":" : ",{\"frame\":";
            appendQuoted(line, item.text);
            line += ",\"box\":";
            appendBox(line, item.box);
            if (item.lettered) {
                line += ",\"lettered\":true";
            }
            if (!item.settled) {
                line += ",\"moving\":true";
            }
            line += '}';
            first = false;
        }
    }
    line += "],\"flags\":[";
    first = true;
    for (const Flag& flag : flags) {
        const Item& label = items_[flag.label];
        const Item& other = items_[flag.other];
        line += first ? "{\"kind\":\"" : ",{\"kind\":\"";
        line += kindName(flag.kind);
        line += "\",\"label\":";
        appendQuoted(line, label.text);
        line += ",\"box\":";
        appendBox(line, label.box);
        // Equal indices mean the flag concerns the label alone, so no second text or box is
        // written.
        if (flag.other != flag.label) {
            line += ",\"other\":";
            appendQuoted(line, other.text);
            line += ",\"otherBox\":";
            appendBox(line, other.box);
        }
        line += '}';
        first = false;

        // The screen and the kind come first because report() reads them back up to the tabs; a
        // screen's name must therefore hold no tab. The masked texts serve only to tell flags
        // apart.
        const std::string key = screen_ + '\t' + kindName(flag.kind) + '\t' + withoutDigits(label.text) +
                                '\t' + (flag.other != flag.label ? withoutDigits(other.text) : std::string());
        Seen& seen = seen_[key];
        // A new entry starts at count 0 and takes its texts and boxes from this first sighting;
        // later ones only raise the count.
        if (seen.count++ == 0) {
            seen.firstFrame = frame_;
            seen.label = label.text;
            seen.other = flag.other != flag.label ? other.text : std::string();
            seen.box = label.box;
            seen.otherBox = other.box;
        }
    }
    line += "]}\n";
    // Counts the frame once, however many flags it has.
    if (!flags.empty()) {
        ++flaggedFrames_;
    }
    // Each frame gets its line, with an empty flag list when nothing is wrong.
    out_ << line;
}

std::string LayoutAudit::report() const {
    std::ostringstream out;
    // The map is ordered by key, so the lines come grouped by screen, not by frame.
    for (const auto& [key, seen] : seen_) {
        std::istringstream fields(key);
        std::string screen, kind;
        std::getline(fields, screen, '\t');
        std::getline(fields, kind, '\t');
        // Taken from the stored entry, since the key has its digits masked.
        const std::string& label = seen.label;
        const std::string& other = seen.other;
        std::string boxes;
        appendBox(boxes, seen.box);
        out << "  " << screen << " frame " << seen.firstFrame << ": " << kind << " \"" << label << "\" "
            << boxes;
        // The other item's text can be empty though the item exists, so the kinds that involve a
        // second item print its box regardless.
        if (!other.empty() || kind == "outside-frame" || kind == "overlap" || kind == "over-lettering") {
            // appendBox adds to what is there, so the label's box has to be cleared first.
            boxes.clear();
            appendBox(boxes, seen.otherBox);
            out << " / \"" << other << "\" " << boxes;
        }
        out << " (" << seen.count << " frames)\n";
    }
    return out.str();
}

}  // namespace host
