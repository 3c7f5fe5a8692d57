/*
 * Answers questions about packed sprite sheets from the pack-manifest.json in their folder: where
 * a frame lies, what colour it should show at a point, and which frames look like placeholders.
 * Frame data comes from the JSON read once at construction; pixels come from the sheet images,
 * decoded on first use and kept for the colour lookups, while the fault check decodes each sheet
 * for itself. Positions inside a frame are sheet pixels counted from its top left, two to a point.
 * The screen methods turn these into points counted down from the top, the design ones into points
 * counted up from the bottom.
 */
#include "tests/support/PackManifest.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/textures/Image.h"

namespace testing_support {

PackManifest::PackManifest(const std::string& folder) : folder_(folder) {
    std::ifstream in(folder + "/pack-manifest.json");
    std::ostringstream text;
    text << in.rdbuf();
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream stream(text.str());
    // A manifest that is absent or does not parse leaves the root null, so frame lookups find
    // nothing and the fault list comes out empty instead of the constructor throwing.
    if (!Json::parseFromStream(builder, stream, &root_, &errors)) {
        root_ = Json::Value();
    }
}

// Searches sheet by sheet and returns at the first match, so a name used in two sheets gives the
// one whose key comes first. The rect is in sheet pixels, while the colour methods and probe
// helpers take the probe as relative to the frame's corner.
ManifestFrame PackManifest::frame(const std::string& name) const {
    ManifestFrame result;
    const Json::Value& sheets = root_["sheets"];
    for (const std::string& key : sheets.getMemberNames()) {
        for (const Json::Value& entry : sheets[key]["frames"]) {
            if (entry["name"].asString() != name) {
                continue;
            }
            result.found = true;
            result.x = entry["rect"][0].asInt();
            result.y = entry["rect"][1].asInt();
            result.width = entry["rect"][2].asInt();
            result.height = entry["rect"][3].asInt();
            result.r = entry["colour"][0].asInt();
            result.g = entry["colour"][1].asInt();
            result.b = entry["colour"][2].asInt();
            result.probeX = entry["probe"][0].asInt();
            result.probeY = entry["probe"][1].asInt();
            result.probeSize = entry["probe"][2].asInt();
            result.text = entry["text"].asString();
            result.image = sheets[key]["image"].asString();
            result.shape = entry["shape"].asString();
            return result;
        }
    }
    return result;
}

namespace {

// Splits at every character that is not a letter or digit and lowers the case: "Bet-MAX 3" gives
// "bet", "max", "3". The space added at the end flushes the last word.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> list;
    std::string word;
    for (const char c : text + " ") {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            list.push_back(word);
            word.clear();
        }
    }
    return list;
}

}  // namespace

// Returns one line per fault, and a frame may have several. The painted text is checked first, for
// every frame; then frames over 32 pixels both ways need at least `shades` distinct colours and an
// inside spanning at least `spread` levels of light.
std::vector<std::string> PackManifest::artFaults(int shades, int spread) const {
    static const std::set<std::string> stateWords = {"enabled", "disabled", "held",     "pressed",
                                                     "frame",   "normal",   "selected", "highlighted"};
    std::vector<std::string> faults;
    const Json::Value& sheets = root_["sheets"];
    for (const std::string& key : sheets.getMemberNames()) {
        const Json::Value& sheet = sheets[key];
        std::ifstream in(folder_ + "/" + sheet["image"].asString(), std::ios::binary);
        const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        engine::Image image;
        if (!image.decodePng(reinterpret_cast<const std::uint8_t*>(png.data()), png.size())) {
            faults.push_back(key + ": the sheet's image does not read");
            // A sheet that cannot be decoded counts as one fault, and its frames are not checked
            // at all.
            continue;
        }
        for (const Json::Value& entry : sheet["frames"]) {
            const std::string name = entry["name"].asString();
            const std::string text = entry["text"].asString();
            const bool ownText = entry["ownText"].asBool();
            // Its own name, as a placeholder would paint it: the whole path, or a part of it written
            // as an identifier ("BetDown", "spin_button") word for word. A caption may say the same
            // in words ("PAY TABLE" on "PayTable").
            std::vector<std::string> own{name};
            std::string part;
            // The added slash closes the last part. "HUD/BetDown" adds only "BetDown" to the whole
            // path: "HUD" has no underscore and no capital after a small letter, so a caption may
            // hold such a plain word.
            for (const char c : name + "/") {
                if (c != '/') {
                    part += c;
                    continue;
                }
                bool identifier = false;
                // Starts at the second character, since each test for a capital looks at the one
                // before it; a leading underscore or capital alone does not make an identifier.
                for (std::size_t i = 1; i < part.size(); ++i) {
                    const auto k = static_cast<unsigned char>(part[i]);
                    identifier = identifier || k == '_' ||
                                 (std::isupper(k) && std::islower(static_cast<unsigned char>(part[i - 1])));
                }
                if (identifier) {
                    own.push_back(part);
                }
                part.clear();
            }
            for (const std::string& spelled : own) {
                if (!text.empty() && text.find(spelled) != std::string::npos) {
                    faults.push_back(name + ": painted \"" + text + "\" holds its own name");
                }
            }
            for (const std::string& w : words(text)) {
                if (stateWords.count(w)) {
                    faults.push_back(name + ": painted \"" + text + "\" holds the state word " + w);
                }
                // A number the source gave this frame itself (a counter's digit "HUD/Numbers/03"
                // showing 3) is what the frame is; one painted on every frame, or by the painter
                // on its own, is a placeholder's frame number.
                if (!ownText && std::all_of(w.begin(), w.end(), ::isdigit) && name.size() > w.size() &&
                    name.compare(name.size() - w.size(), w.size(), w) == 0) {
                    faults.push_back(name + ": painted \"" + text + "\" holds its frame number");
                }
            }
            const int x0 = entry["rect"][0].asInt();
            const int y0 = entry["rect"][1].asInt();
            const int w = entry["rect"][2].asInt();
            const int h = entry["rect"][3].asInt();
            // Small frames get the text checks only, as a little icon may rightly have few shades.
            // The limit also keeps the inner area below from being empty: 33 by 33 has an inset of
            // 3, leaving 27 by 27.
            if (w <= 32 || h <= 32) {
                continue;
            }
            const std::uint8_t* pixels = image.pixels().data();
            const auto at = [&](int x, int y) {
                return pixels + (static_cast<std::size_t>(y) * image.width() + x) * 4;
            };
            std::set<std::uint32_t> colours;
            // Stops after the row in which enough colours are found, so large frames are rarely
            // read whole. A count below `shades` therefore covers the entire frame.
            for (int y = y0; y < y0 + h && static_cast<int>(colours.size()) < shades; ++y) {
                for (int x = x0; x < x0 + w; ++x) {
                    const std::uint8_t* p = at(x, y);
                    if (p[3] != 0) {
                        // Cover counts: a glow of one colour fading out is not one flat fill.
                        colours.insert(std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 |
                                       std::uint32_t(p[1]) << 8 | p[2]);
                    }
                }
            }
            if (static_cast<int>(colours.size()) < shades) {
                faults.push_back(name + ": " + std::to_string(colours.size()) + " colours, a flat fill");
                // One flat-fill fault is enough, so the light is not measured as well.
                continue;
            }
            // Counting colours alone passes a flat fill inside a smooth outline: its rim's edge
            // shades give it many. So the light is also measured away from the rim: over the
            // frame's inner part (its see-through pixels left out, unless it is all see-through
            // there), each pixel as it shows over a mid grey, the darkest and lightest twentieth
            // set aside; a frame whose inside spans fewer than `spread` levels is one flat fill.
            const int inset = std::max(2, std::min(w, h) / 10);
            std::vector<int> light;
            // The second pass takes the clear pixels too and runs only if the first found nothing.
            // That leaves at least one sample for the indexing below; a wholly clear inside gives
            // 128 throughout, a span of 0.
            for (const bool clearToo : {false, true}) {
                for (int y = y0 + inset; y < y0 + h - inset; ++y) {
                    for (int x = x0 + inset; x < x0 + w - inset; ++x) {
                        const std::uint8_t* p = at(x, y);
                        if (p[3] != 0 || clearToo) {
                            const int grey = (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100;
                            // Blends the weighted grey over 128 by its cover: opaque white gives
                            // 255, white at alpha 128 gives 191, and a clear pixel 128 whatever
                            // colour it stores.
                            light.push_back((grey * p[3] + 128 * (255 - p[3])) / 255);
                        }
                    }
                }
                if (!light.empty()) {
                    break;
                }
            }
            std::sort(light.begin(), light.end());
            // With 100 samples this is light[95] - light[5], so a few stray pixels cannot make a
            // flat fill look shaded.
            const int levels = light[light.size() * 19 / 20] - light[light.size() / 20];
            if (levels < spread) {
                faults.push_back(name + ": its inside spans " + std::to_string(levels) +
                                 " levels of light, a flat fill");
            }
        }
    }
    return faults;
}

// Returns a pointer into the cache, owned by the manifest, and sets the sheet's width, which
// callers need to step from row to row.
const std::vector<std::uint8_t>* PackManifest::sheetPixels(const std::string& image, int& width) const {
    auto known = sheets_.find(image);
    if (known == sheets_.end()) {
        std::ifstream in(folder_ + "/" + image, std::ios::binary);
        const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        engine::Image decoded;
        std::pair<int, std::vector<std::uint8_t>> entry{0, {}};
        if (decoded.decodePng(reinterpret_cast<const std::uint8_t*>(png.data()), png.size())) {
            entry.first = decoded.width();
            entry.second = decoded.pixels();
        }
        // A failed decode is stored too, as width 0 and no pixels, so later calls return null
        // without reading the file again.
        known = sheets_.emplace(image, std::move(entry)).first;
    }
    width = known->second.first;
    return known->second.second.empty() ? nullptr : &known->second.second;
}

std::array<int, 3> PackManifest::colourAt(const ManifestFrame& frame, int x, int y) const {
    int width = 0;
    const std::vector<std::uint8_t>* pixels = sheetPixels(frame.image, width);
    // Bounds are the frame's, not the sheet's: a point just outside would otherwise read a
    // neighbouring sprite. The -1 values cannot be mistaken for a colour.
    if (pixels == nullptr || x < 0 || y < 0 || x >= frame.width || y >= frame.height) {
        return {-1, -1, -1};
    }
    const std::uint8_t* p = &(*pixels)[(static_cast<std::size_t>(frame.y + y) * width + frame.x + x) * 4];
    return {p[0], p[1], p[2]};
}

// Gives a position relative to the frame and its colour. On false the outputs are left untouched:
// the sheet did not read, or no opaque pixel has eight opaque neighbours.
bool PackManifest::steadyPixel(const ManifestFrame& frame, int& x, int& y, std::array<int, 3>& colour) const {
    int width = 0;
    const std::vector<std::uint8_t>* pixels = sheetPixels(frame.image, width);
    if (pixels == nullptr) {
        return false;
    }
    const auto at = [&](int px, int py) {
        return &(*pixels)[(static_cast<std::size_t>(frame.y + py) * width + frame.x + px) * 4];
    };
    // The opaque pixel amid opaque neighbours that differ from it least: drawn one texel a window
    // pixel it shows as it is, and a sampling a little off still mixes only opaque pixels close to it.
    int best = 256;
    // The outermost rows and columns are skipped so that all eight neighbours lie inside the
    // frame; one under 3 pixels either way has no candidate.
    for (int py = 1; py + 1 < frame.height; ++py) {
        for (int px = 1; px + 1 < frame.width; ++px) {
            const std::uint8_t* centre = at(px, py);
            int spread = 0;
            // The loops give up once this pixel can no longer beat the best. A neighbour that is
            // not fully opaque sets 256, which ends them at once; one of 104, 98, 100 around a
            // centre of 100, 100, 100 gives 4.
            for (int dy = -1; dy <= 1 && spread < best; ++dy) {
                for (int dx = -1; dx <= 1 && spread < best; ++dx) {
                    const std::uint8_t* p = at(px + dx, py + dy);
                    spread = p[3] != 255 ? 256
                                         : std::max({spread, std::abs(p[0] - centre[0]),
                                                     std::abs(p[1] - centre[1]), std::abs(p[2] - centre[2])});
                }
            }
            // Strictly less, so among equals the first from the top left wins.
            if (spread < best) {
                best = spread;
                x = px;
                y = py;
                colour = {centre[0], centre[1], centre[2]};
            }
        }
    }
    return best < 256;
}

// Expects the centre's y counted up from the bottom, but x and y counted from the top left of the
// screen. One point covers two by two sheet pixels, whose average is the answer.
std::array<int, 3> PackManifest::colourOnScreen(const ManifestFrame& frame, int centreX, int centreY,
                                                int width, int height, int screenHeight, int x, int y) const {
    // For a 40 by 20 object centred at (100, 200) on a 320 high screen, the top left is (80, 110),
    // so the point (85, 112) starts at sheet pixel (10, 4).
    const int px = (x - (centreX - width / 2)) * 2;
    const int py = (y - (screenHeight - (centreY + height / 2))) * 2;
    std::array<int, 3> sum{0, 0, 0};
    for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        const std::array<int, 3> one = colourAt(frame, px + dx, py + dy);
        // If any of the four pixels is outside the frame the whole answer is -1, not an average of
        // the rest.
        if (one[0] < 0) {
            return one;
        }
        for (int c = 0; c < 3; ++c) {
            sum[c] += one[c];
        }
    }
    // Adding 2 rounds to the nearest level: a sum of 10 gives 3.
    return {(sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4};
}

// Here x and y are in layout coordinates, with y counted up, hence the 320 - y for a layout 320
// points high. An unknown frame, layout or object gives -1 values.
std::array<int, 3> PackManifest::objectColour(const std::string& layout, const std::string& object,
                                              const std::string& frame, int x, int y) const {
    const ManifestFrame art = this->frame(frame);
    for (const Json::Value& entry : root_["layouts"][layout]["objects"]) {
        if (art.found && entry["name"].asString() == object) {
            return colourOnScreen(art, entry["x"].asInt(), entry["y"].asInt(), entry["w"].asInt(),
                                  entry["h"].asInt(), 320, x, 320 - y);
        }
    }
    return {-1, -1, -1};
}

// Finds the middle of the probe square in whole points from the top left of the screen. Dividing
// by 4 halves twice, for the middle and for the two pixels per point: probeX 10 and size 8 give
// (20 + 8) / 4 = 7 points from the left edge.
void PackManifest::probeOnScreen(const ManifestFrame& frame, int centreX, int centreY, int width, int height,
                                 int screenHeight, int& x, int& y) {
    // Sheet pixels are half a point each (HD art).
    x = centreX - width / 2 + (frame.probeX * 2 + frame.probeSize) / 4;
    y = screenHeight - (centreY + height / 2) + (frame.probeY * 2 + frame.probeSize) / 4;
}

// The same middle as fractional points with y counted up, so the offset is taken from the top
// edge: centre 200, height 20, probeY 10 and size 8 give 210 - 7 = 203.
void PackManifest::probeInDesign(const ManifestFrame& frame, float centreX, float centreY, float width,
                                 float height, float& x, float& y) {
    x = centreX - width / 2 + (static_cast<float>(frame.probeX) + frame.probeSize / 2.0f) / 2.0f;
    y = centreY + height / 2 - (static_cast<float>(frame.probeY) + frame.probeSize / 2.0f) / 2.0f;
}

}  // namespace testing_support
