#pragma once

// Spots of one colour that the pack's description puts on a tour's screens: a laid-out object's
// probe square, or the probe of a machine's title in its skin; and the check of a screenshot there.

#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>
#include <string>

#include "tests/support/HostShot.h"
#include "tests/support/PackManifest.h"
#include "tests/tour/TourRun.h"

namespace tour_test {

struct Spot {
    int x = -1, y = -1;  // window pixels, top left origin, at 960 x 640
    int r = 0, g = 0, b = 0;
    std::string what;
};

// The object of a layout of the game's pack, drawn from the layout's own sheet ("HUD" has one of its
// own), at two window pixels a design point; shiftX moves it where the screen moves it. An animated
// object names the frame it shows ("WinnerBox/00").
inline Spot layoutSpot(const testing_support::PackManifest& pack, const std::string& layout,
                       const std::string& object, int shiftX = 0, const std::string& frame = std::string()) {
    Spot spot;
    spot.what = layout + "/" + object;
    const testing_support::ManifestFrame art =
        pack.frame((layout == "HUD" ? layout : layout + "_00") + "/" + (frame.empty() ? object : frame));
    EXPECT_TRUE(art.found) << spot.what;
    for (const Json::Value& entry : pack.root()["layouts"][layout]["objects"]) {
        if (entry["name"].asString() != object)
            continue;
        int x = 0;
        int y = 0;
        testing_support::PackManifest::probeOnScreen(art, entry["x"].asInt() + shiftX, entry["y"].asInt(),
                                                     entry["w"].asInt(), entry["h"].asInt(), 320, x, y);
        spot.x = 2 * x;
        spot.y = 2 * y;
        // The sheet's own pixel there: the window's pixels are the sheet's (two a design point).
        const auto own =
            pack.colourAt(art, spot.x - 2 * (entry["x"].asInt() + shiftX - entry["w"].asInt() / 2),
                          spot.y - 2 * (320 - (entry["y"].asInt() + entry["h"].asInt() / 2)));
        spot.r = own[0] < 0 ? art.r : own[0];
        spot.g = own[0] < 0 ? art.g : own[1];
        spot.b = own[0] < 0 ? art.b : own[2];
        break;  // the first of its name: a paged layout repeats names page by page
    }
    EXPECT_GE(spot.x, 0) << spot.what << " is not laid out";
    return spot;
}

// A point of a laid-out object of the game's pack, (dx, dy) design points from its top left (y down),
// with the sheet's own colour there: for an object whose probe square something else covers at that
// stop (a meter's fill, a neighbour's glow, a shower of coins).
inline Spot layoutPoint(const testing_support::PackManifest& pack, const std::string& layout,
                        const std::string& object, int dx, int dy) {
    Spot spot;
    spot.what = layout + "/" + object + " at " + std::to_string(dx) + "," + std::to_string(dy);
    const testing_support::ManifestFrame art =
        pack.frame((layout == "HUD" ? layout : layout + "_00") + "/" + object);
    EXPECT_TRUE(art.found) << spot.what;
    for (const Json::Value& entry : pack.root()["layouts"][layout]["objects"]) {
        if (entry["name"].asString() != object)
            continue;
        spot.x = 2 * (entry["x"].asInt() - entry["w"].asInt() / 2 + dx);
        spot.y = 2 * (320 - (entry["y"].asInt() + entry["h"].asInt() / 2) + dy);
        const auto own = pack.colourAt(art, 2 * dx, 2 * dy);
        EXPECT_GE(own[0], 0) << spot.what << " lies off its frame";
        spot.r = own[0];
        spot.g = own[1];
        spot.b = own[2];
        break;
    }
    EXPECT_GE(spot.x, 0) << spot.what << " is not laid out";
    return spot;
}

// The machine's title, as its skin in the documents folder places it.
inline Spot titleSpot(const testing_support::PackManifest& served, const std::string& documents,
                      const std::string& machine) {
    Spot spot;
    spot.what = machine + " title";
    Json::Value skin;
    std::istringstream(readText(documents + "/" + machine + "/SkinDefinition.json")) >> skin;
    for (const Json::Value& element : skin["DisplayElements"]) {
        if (element["type"].asString() != "Title")
            continue;
        const std::string packer = element["packerId"].asString();
        const testing_support::ManifestFrame art = served.frame(packer.substr(0, packer.rfind('.')));
        EXPECT_TRUE(art.found) << packer;
        const float x =
            element["x"].asFloat() - element["width"].asFloat() / 2 + (art.probeX + art.probeSize / 2.0f) / 2;
        const float y = element["y"].asFloat() + element["height"].asFloat() / 2 -
                        (art.probeY + art.probeSize / 2.0f) / 2;
        spot.x = static_cast<int>(x * 2);
        spot.y = static_cast<int>(640 - y * 2);
        spot.r = art.r;
        spot.g = art.g;
        spot.b = art.b;
    }
    EXPECT_GE(spot.x, 0) << "no title in " << machine << "'s skin";
    return spot;
}

inline testing::AssertionResult shows(const testing_support::HostShot& shot, const Spot& spot) {
    if (!shot.ok())
        return testing::AssertionFailure() << "no screenshot";
    const testing_support::Rgba pixel = shot.at(spot.x, spot.y);
    if (testing_support::rgbNear(pixel, static_cast<std::uint8_t>(spot.r), static_cast<std::uint8_t>(spot.g),
                                 static_cast<std::uint8_t>(spot.b), 8)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << spot.what << " at " << spot.x << "," << spot.y << " shows " << testing_support::describe(pixel);
}

}  // namespace tour_test
