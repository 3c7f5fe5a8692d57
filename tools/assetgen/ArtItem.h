#pragma once

#include <map>
#include <string>
#include <vector>

#include <json/json.h>

namespace assetgen {

class SourceFile;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
};

// One symbol of a miniature reel strip: its picture on a tile of its colour.
struct ReelCell {
    std::string picture;
    Rgb colour;
    bool operator==(const ReelCell& other) const {
        return picture == other.picture && colour == other.colour;
    }
};

// One picture a source asks for: a still frame, or an animation of several frames (a button's
// frames are an animation whose frames carry its state words). Sizes are design points; the
// sheet holds them at twice that in pixels.
struct ArtItem {
    std::string name;
    int width = 0;
    int height = 0;
    bool animated = false;
    int frameCount = 1;
    std::vector<std::string> states;  // one word per frame of a button, else empty
    std::string shape = "rect";
    bool hasColour = false;
    Rgb colour;
    std::string caption;                // the words a player reads on it (a button's word, a title), or empty
    int symbol = -1;                    // a symbol's id (kept for the manifest; never painted), or -1
    std::string look = "panel";         // how it is drawn: see FramePainter
    std::string picture;                // a symbol's picture: "letter:K" or an emoji, or empty
    std::vector<std::string> pictures;  // one picture per frame (a button's states), or empty
    std::vector<std::string> captions;  // one caption per frame (a tag's words per state), or empty
    std::vector<ReelCell> cells;        // a "reel" look's symbols, top to bottom, or empty
    std::string face = "display";       // the caption's face: "display" or "script"
    std::string align = "centre";       // where a "lettering" caption stands: "centre" or "left"
    // Which piece of a nine-piece frame a "rim" look is: "tl", "t", "tr", "l", "c", "r", "bl", "b",
    // "br" (corners, edges stretched along their length, the middle), or empty.
    std::string slice;
    // False for a panel that a screen's own texts lie on: its name and caption would show through
    // them, so it carries no lettering.
    bool lettered = true;
    // A see-through rectangle centred in the frame (a screen that shows what is drawn under it),
    // in the same units as the size; 0 x 0 is none.
    int windowWidth = 0;
    int windowHeight = 0;

    bool sameArt(const ArtItem& other) const;
};

// The art keys of one source object ("size", "frames", "states", "shape", "colour", "caption",
// "symbol", "window", "lettering", "look", "picture", "pictures", "captions", "cells", "face",
// "align", "slice"); `animated`
// says whether the object is an animation. Names are checked.
ArtItem readArtItem(const SourceFile& source, const Json::Value& value, const std::string& object,
                    bool animated);
// The same keys read onto an item whose name and size are already known.
void readArtKeys(const SourceFile& source, const Json::Value& value, const std::string& object,
                 ArtItem& item);

// The art of a placed object (a screen object or a machine element) whose name and size are known,
// of the kind "frame", "animation" or "button" (whose "states" default to `buttonOrder`): reads
// its art keys and adds it to `items` unless an earlier object of that name gave it already; other
// art under the same name is a fault.
void addObjectArt(const SourceFile& source, const Json::Value& value, const std::string& object, ArtItem item,
                  const std::string& kind, const char* buttonOrder, std::vector<ArtItem>& items,
                  std::map<std::string, std::size_t>& index);

// The frame order of the framework's button kinds, or of a list the source names.
std::vector<std::string> buttonStates(const SourceFile& source, const Json::Value& value,
                                      const std::string& object);

// Every shape a frame can take.
const std::vector<std::string>& shapeNames();
// Every look a frame can be drawn in.
const std::vector<std::string>& lookNames();

}  // namespace assetgen
