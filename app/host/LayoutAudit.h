#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "LMREngine/Display/LMRDrawProbe.h"
#include "engine/base/Geometry.h"

namespace host {

// The layout audit: while installed as the display objects' draw probe it collects every drawn
// frame's labels and pictures (boxes in surface pixels, origin top left, in drawing order), writes
// them as one JSON line with what looks wrong, and keeps the distinct flags for a report at exit.
// A label is flagged when it leaves the surface in part; when it leaves its frame (the nearest
// picture drawn below it that holds the label's middle); when it overlaps another label; when it
// lies on painted lettering (a frame the pack's manifest marks as lettered, drawn below the label
// and not under its frame) or such lettering of its own frame is drawn over it (a captioned button
// on the text); when its text is a placeholder: one of the layout tool's stand-in
// words or a laid-out object's name that reads as an identifier ("Text5", "WelcomeText"). What the
// layout source declares designed (its object's "over" list: the level's number in the blanks of
// its line, a count over the digits it belongs to) is no fault: neither overlap nor frame nor
// lettering.
// Each screen of the stack is judged on its own: a popup's texts and art against each other, not
// against the dimmed screen under it. Only a layout that stands is judged: a label or picture whose box moved
// within the last few frames (a popup scaling in, a strip scrolling, a coin flying) is neither flagged nor
// anyone's frame. A label drawn again with the same text and box is one label, and one wholly off the surface
// is not seen.
class LayoutAudit : public lumora::LMRDrawProbe {
public:
    struct Item {
        bool label = false;
        std::string text;  // a label's text, a picture's frame or texture
        std::string name;  // a label's layout object name, where its screen gave it one
        engine::Rect box;
        bool lettered = false;  // a picture whose art carries painted lettering
        bool settled = true;    // drawn with the same box (a label: and text) for the last few frames
        std::size_t layer = 0;  // the screen of the stack that drew it, bottom first
    };
    enum class FlagKind { OutsideSurface, OutsideFrame, Overlap, OverLettering, Placeholder };
    struct Flag {
        FlagKind kind;
        std::size_t label;  // index into the frame's items
        std::size_t other;  // the frame, the other label or the lettered picture; else == label
    };

    LayoutAudit() = default;
    ~LayoutAudit() override;

    // Opens the JSON lines file; false (and why) when it cannot be written.
    bool open(const std::string& path, std::string& error);
    // Writes out what is buffered and closes the file (the destructor does too).
    void close() { out_.close(); }
    // Whether the manifests mark that frame (or picture file) as carrying painted lettering.
    bool isLettered(const std::string& name) const;
    // Reads each "pack-manifest.json" below the folders: the lettered frames and pictures, the
    // layouts' object names. A folder that does not exist is skipped.
    void readManifests(const std::vector<std::string>& folders);
    // The lettered frames by frame name ("Sheet/Frame") or picture key, and the placeholder texts.
    void addLettered(const std::string& name) { lettered_.insert(name); }
    void addPlaceholder(const std::string& text) { placeholders_.insert(text); }
    // A designed overlap: the label of that layout object lies over the other object (a label of
    // that name, or a picture of that frame or animation, "Sheet/Name") without a fault.
    void addDesignedOverlap(const std::string& label, const std::string& other);

    // Installs the audit as the draw probe for the frame about to be drawn.
    void beginFrame(std::uint64_t frame);
    // Removes it, checks the frame drawn under that top screen and writes its line.
    void endFrame(const std::string& screen, engine::Size surface);

    void Picture(const lumora::LMRBasicObject& object, const std::string& frame,
                 const engine::Rect& box) override;
    void Label(const lumora::LMRBasicObject& label, const std::string& text,
               const engine::Rect& box) override;
    void Layer() override { ++layer_; }

    // What is wrong in one frame's items.
    std::vector<Flag> check(const std::vector<Item>& items, engine::Size surface) const;
    static const char* kindName(FlagKind kind);

    // Frames drawn with at least one flag.
    std::uint64_t flaggedFrames() const { return flaggedFrames_; }
    // Each distinct flag (screen, kind, texts) with its first frame, its boxes and its count.
    std::string report() const;

private:
    static std::string itemKey(const Item& item);
    bool designed(const Item& label, const Item& other) const;

    std::ofstream out_;
    std::set<std::string> lettered_;
    std::set<std::string> placeholders_;
    std::set<std::pair<std::string, std::string>> designed_;  // label name, other label or picture
    std::uint64_t frame_ = 0;
    std::size_t layer_ = 0;
    std::string screen_;
    std::vector<Item> items_;
    std::string line_;  // kept between frames
    // The last drawn frame's items, as itemKey gives them, with the frame each has stood since.
    std::map<std::string, std::uint64_t> lastFrame_;
    std::map<std::string, std::uint64_t> thisFrame_;
    std::uint64_t flaggedFrames_ = 0;
    struct Seen {
        std::uint64_t firstFrame = 0;
        std::uint64_t count = 0;
        std::string label;  // the first frame's texts
        std::string other;
        engine::Rect box;
        engine::Rect otherBox;
    };
    // screen, kind, label text, other text (digits left out, so a counting amount is one flag)
    std::map<std::string, Seen> seen_;
};

}  // namespace host
