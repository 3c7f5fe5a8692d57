/*
 * Reads the JSON keys that describe one picture, checks them, and stores the result in an ArtItem.
 * There are two ways in: readArtItem takes an object that carries its own name and size, while
 * addObjectArt takes an item whose name and size the caller has filled in. Both go through
 * readArtKeys, which settles the frame count first because later lists are measured against it.
 * addObjectArt also keeps a list of items and a name index in step, so that objects sharing a name
 * share one picture. Problems go to source.fail, and the code after such a call counts on it not
 * returning.
 */
#include "tools/assetgen/ArtItem.h"

#include <algorithm>
#include <cstdlib>

#include "tools/assetgen/SourceFile.h"

namespace assetgen {

namespace {
// The "colour" of an object, written #rrggbb.
Rgb colourOf(const SourceFile& source, const Json::Value& value, const std::string& object) {
    const std::string colour = source.text(value, "colour", object);
    char* end = nullptr;
    // The length test rules out short forms such as #fff, and -1 stands for a wrong length or a
    // missing #. strtol leaves end at the first character it cannot use, so #12345g stops at the g
    // and is refused below.
    const long rgb = colour.size() == 7 && colour[0] == '#' ? std::strtol(colour.c_str() + 1, &end, 16) : -1;
    if (rgb < 0 || end == nullptr || *end != '\0') {
        source.fail(object, "\"colour\" is not written #rrggbb: " + colour);
    }
    // Red is the top byte: #ff8000 gives 255, 128, 0.
    return {static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
            static_cast<int>(rgb & 0xFF)};
}
}  // namespace

// The name is left out, since addObjectArt asks this only of items that already share one. A
// colour counts only when it was given. A new art field must be compared here too, or two objects
// that differ only in it would pass as the same art.
bool ArtItem::sameArt(const ArtItem& other) const {
    return width == other.width && height == other.height && animated == other.animated &&
           frameCount == other.frameCount && states == other.states && shape == other.shape &&
           hasColour == other.hasColour && (!hasColour || colour == other.colour) &&
           caption == other.caption && lettered == other.lettered && symbol == other.symbol &&
           windowWidth == other.windowWidth && windowHeight == other.windowHeight && look == other.look &&
           picture == other.picture && pictures == other.pictures && captions == other.captions &&
           cells == other.cells && face == other.face && align == other.align && slice == other.slice;
}

const std::vector<std::string>& shapeNames() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A name added here also needs a path in FramePainter's shapePath or outline, which
    // otherwise yields no points for it.
    static const std::vector<std::string> names = {"rect",     "round",   "circle", "diamond",
                                                   "triangle", "left",    "right",  "pentagon",
                                                   "hexagon",  "octagon", "star",   "cross"};
    return names;
}

const std::vector<std::string>& lookNames() {
    // readArtKeys refuses a look that is not listed. FramePainter::paint picks its drawing routine
    // by these words, and a look without a branch there leaves the frame empty.
    static const std::vector<std::string> names = {
        "panel", "backdrop", "frame",     "glow",  "flame",  "ice",    "lines",
        "logo",  "ribbon",   "rim",       "burst", "coin",   "gem",    "toggle",
        "meter", "badge",    "lettering", "gauge", "column", "shadow", "reel"};
    return names;
}

// The position of a word in the result is its frame number, and readArtKeys takes the length as
// the frame count. Frame 0 is therefore "disabled" for "slots" but "enabled" for "kit" and "hud".
std::vector<std::string> buttonStates(const SourceFile& source, const Json::Value& value,
                                      const std::string& object) {
    const Json::Value& states = source.member(value, "states", object);
    if (states.isString()) {
        const std::string order = states.asString();
        // The frame index is the state number of each kind of button.
        if (order == "slots") {
            return {"disabled", "enabled", "held"};
        }
        if (order == "kit" || order == "hud") {
            return {"enabled", "held", "disabled"};
        }
        source.fail(object, "\"states\" names no button order (slots, kit, hud): " + order);
    }
    // An empty list is refused because it would make an animation of 0 frames.
    if (!states.isArray() || states.empty()) {
        source.fail(object, "\"states\" is neither a button order nor a list of state words");
    }
    std::vector<std::string> words;
    for (const Json::Value& word : states) {
        // The type is tested first because asString would quietly turn a number or a boolean into
        // text.
        if (!word.isString() || word.asString().empty()) {
            source.fail(object, "\"states\" holds something that is not a word");
        }
        words.push_back(word.asString());
    }
    return words;
}

// The item must arrive with its size and its animated flag set. Its pictures, captions and cells
// must be empty, since entries are appended to them without clearing.
void readArtKeys(const SourceFile& source, const Json::Value& value, const std::string& object,
                 ArtItem& item) {
    if (item.width <= 0 || item.height <= 0) {
        source.fail(object, "the size must be above 0 in both directions");
    }
    // A still keeps its frame count of 1, and its "states" and "frames" keys are not looked at.
    // For an animation "states" wins: three state words make three frames, and "frames" is then
    // not read.
    if (item.animated) {
        if (value.isMember("states")) {
            item.states = buttonStates(source, value, object);
            item.frameCount = static_cast<int>(item.states.size());
        } else {
            item.frameCount = source.integer(value, "frames", object);
            if (item.frameCount < 1 || item.frameCount > 99) {
                source.fail(object, "\"frames\" must be 1 to 99");
            }
        }
    }
    item.shape = source.text(value, "shape", object, "rect");
    const auto& shapes = shapeNames();
    if (std::find(shapes.begin(), shapes.end(), item.shape) == shapes.end()) {
        source.fail(object, "unknown shape \"" + item.shape + "\"");
    }
    if (value.isMember("colour")) {
        item.hasColour = true;
        item.colour = colourOf(source, value, object);
    }
    item.caption = source.text(value, "caption", object, "");
    item.symbol = source.integer(value, "symbol", object, -1);
    item.look = source.text(value, "look", object, "panel");
    const auto& looks = lookNames();
    if (std::find(looks.begin(), looks.end(), item.look) == looks.end()) {
        source.fail(object, "unknown look \"" + item.look + "\"");
    }
    item.picture = source.text(value, "picture", object, "");
    if (value.isMember("pictures")) {
        const Json::Value& list = value["pictures"];
        // The count was fixed above, so a button with three states needs exactly three pictures,
        // and a still that uses the list needs exactly one.
        if (!list.isArray() || static_cast<int>(list.size()) != item.frameCount) {
            source.fail(object, "\"pictures\" must list one picture per frame");
        }
        for (const Json::Value& one : list) {
            if (!one.isString()) {
                source.fail(object, "\"pictures\" holds something that is not a text");
            }
            item.pictures.push_back(one.asString());
        }
    }
    if (value.isMember("captions")) {
        const Json::Value& list = value["captions"];
        if (!list.isArray() || static_cast<int>(list.size()) != item.frameCount) {
            source.fail(object, "\"captions\" must list one caption per frame");
        }
        for (const Json::Value& one : list) {
            if (!one.isString()) {
                source.fail(object, "\"captions\" holds something that is not a text");
            }
            item.captions.push_back(one.asString());
        }
    }
    if (value.isMember("cells")) {
        const Json::Value& list = value["cells"];
        if (!list.isArray() || list.empty()) {
            source.fail(object, "\"cells\" must list a reel's symbols");
        }
        for (const Json::Value& one : list) {
            // isObject comes first because isMember may only be asked of an object.
            if (!one.isObject() || !one.isMember("picture") || !one.isMember("colour")) {
                source.fail(object, "each of \"cells\" gives a \"picture\" and a \"colour\"");
            }
            item.cells.push_back({source.text(one, "picture", object), colourOf(source, one, object)});
        }
    }
    // FramePainter's reelStrip divides the frame's height by the number of cells, so a reel
    // without any cannot be drawn.
    if (item.look == "reel" && item.cells.empty()) {
        source.fail(object, "a \"reel\" lists its \"cells\"");
    }
    item.face = source.text(value, "face", object, "display");
    if (item.face != "display" && item.face != "script") {
        source.fail(object, "\"face\" must be display or script: " + item.face);
    }
    item.align = source.text(value, "align", object, "centre");
    if (item.align != "centre" && item.align != "left") {
        source.fail(object, "\"align\" must be centre or left: " + item.align);
    }
    item.slice = source.text(value, "slice", object, "");
    static const std::vector<std::string> slices = {"tl", "t", "tr", "l", "c", "r", "bl", "b", "br", "all"};
    // Only a "rim" has its slice checked. FramePainter's rim looks at the first and last letter of
    // the word, so it must not be empty there.
    if (item.look == "rim" && std::find(slices.begin(), slices.end(), item.slice) == slices.end()) {
        source.fail(object, "a \"rim\" names its \"slice\": tl, t, tr, l, c, r, bl, b, br or all");
    }
    if (value.isMember("lettering")) {
        const Json::Value& lettering = value["lettering"];
        if (!lettering.isBool()) {
            source.fail(object, "\"lettering\" must be true or false");
        }
        item.lettered = lettering.asBool();
    }
    if (value.isMember("window")) {
        // In a frame 100 wide the window may be at most 96, which leaves 2 on each side. Writing a
        // 0 x 0 window is refused; leaving the key out is how to have none.
        source.pair(value, "window", object, item.windowWidth, item.windowHeight);
        // A border of the frame stays on every side.
        if (item.windowWidth <= 0 || item.windowHeight <= 0 || item.windowWidth > item.width - 4 ||
            item.windowHeight > item.height - 4) {
            source.fail(object,
                        "\"window\" must be above 0 and at least 2 points inside the size on each side");
        }
    }
}

// Pass the same items and index from call to call: the index maps a name to a position in items,
// which stays valid when the vector grows.
void addObjectArt(const SourceFile& source, const Json::Value& value, const std::string& object, ArtItem item,
                  const std::string& kind, const char* buttonOrder, std::vector<ArtItem>& items,
                  std::map<std::string, std::size_t>& index) {
    item.animated = kind != "frame";
    // The source object is const, so the default order goes into a copy. With "states" filled in,
    // a button never needs "frames", and an order the source gives itself is kept.
    Json::Value keys = value;
    if (kind == "button" && !keys.isMember("states")) {
        keys["states"] = buttonOrder;
    }
    // Repeated objects are read and checked in full as well, because the comparison below needs
    // their finished art.
    readArtKeys(source, keys, object, item);
    const auto known = index.find(item.name);
    if (known == index.end()) {
        // The size before the push is the position the item is about to take.
        index.emplace(item.name, items.size());
        items.push_back(item);
    } else if (!items[known->second].sameArt(item)) {
        source.fail(object, "asks for other art than the first object of its name");
    }
}

ArtItem readArtItem(const SourceFile& source, const Json::Value& value, const std::string& object,
                    bool animated) {
    ArtItem item;
    item.name = source.text(value, "name", object);
    source.checkName(item.name, object);
    // From here on messages carry the name too: object "item" with the name "coin" is reported as
    // item "coin".
    const std::string named = object + " \"" + item.name + "\"";
    source.pair(value, "size", named, item.width, item.height);
    item.animated = animated;
    readArtKeys(source, value, named, item);
    return item;
}

}  // namespace assetgen
