#pragma once

// Reads the "pack-manifest.json" that assetgen leaves in an output folder: where each generated
// frame lies, its colour and its probe square (a spot of only that colour), so tests can find a
// frame in a sheet or on screen.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <json/json.h>

namespace testing_support {

struct ManifestFrame {
    bool found = false;
    int x = 0, y = 0, width = 0, height = 0;  // in the sheet, pixels
    int r = 0, g = 0, b = 0;
    int probeX = 0, probeY = 0, probeSize = 0;  // from the frame's top left, pixels
    std::string text;                           // the words painted on it, empty where none
    std::string image;                          // its sheet's image, below the manifest's folder
    std::string shape;
};

class PackManifest {
public:
    explicit PackManifest(const std::string& folder);
    bool ok() const { return root_.isObject(); }
    const Json::Value& root() const { return root_; }
    // A frame by its full name ("Sheet_00/Name" or "Sheet_00/Anim/00") in any sheet.
    ManifestFrame frame(const std::string& name) const;
    // A laid-out object's probe centre in window pixels (origin top left) when the screen fills a
    // window of design size (one pixel a point): the object's centre and size in points, y up.
    static void probeOnScreen(const ManifestFrame& frame, int centreX, int centreY, int width, int height,
                              int screenHeight, int& x, int& y);
    // The same probe centre in design points, y up, for an object of that centre and size.
    static void probeInDesign(const ManifestFrame& frame, float centreX, float centreY, float width,
                              float height, float& x, float& y);

    // The sheet's own colour of a frame at a pixel of the frame (from its top left), or -1s where
    // the sheet does not read.
    std::array<int, 3> colourAt(const ManifestFrame& frame, int x, int y) const;
    // The pixel of the frame (from its top left) that is opaque amid opaque neighbours nearest its
    // colour, so that drawing and sampling leave it as the sheet has it, and its colour; false where
    // the frame has none (a see-through glow). For frames too thin or shaded for a one-colour probe.
    bool steadyPixel(const ManifestFrame& frame, int& x, int& y, std::array<int, 3>& colour) const;
    // The colour a laid-out object shows at window pixel (x, y) (origin top left) when the screen
    // fills a window of design size: the mean of the 2 x 2 sheet pixels of that point.
    std::array<int, 3> colourOnScreen(const ManifestFrame& frame, int centreX, int centreY, int width,
                                      int height, int screenHeight, int x, int y) const;
    // The same for the first object of that name in a layout of the manifest, shown with `frame`,
    // at design point (x, y), y up; -1s where the object or the frame is not there.
    std::array<int, 3> objectColour(const std::string& layout, const std::string& object,
                                    const std::string& frame, int x, int y) const;

    // What is wrong with the art of every sheet frame below the manifest's folder, one line each:
    // painted words that are the frame's own name, a state word or its number (unless the source
    // gave that frame its own caption, "ownText"), and frames above 32 x 32 pixels of one flat
    // colour: fewer than `shades` colours, or an inside (away from its rim) whose light spans
    // fewer than `spread` levels.
    std::vector<std::string> artFaults(int shades = 16, int spread = 8) const;

private:
    const std::vector<std::uint8_t>* sheetPixels(const std::string& image, int& width) const;

    std::string folder_;
    mutable std::map<std::string, std::pair<int, std::vector<std::uint8_t>>> sheets_;
    Json::Value root_;
};

}  // namespace testing_support
