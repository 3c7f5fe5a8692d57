// assetgen's sheets and layouts from the fixture sources: the pixels of every frame against a
// libpng read-back and the manifest, byte-identical reruns, and the sources it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/textures/Image.h"
#include "tests/support/AssetgenRun.h"
#include "tests/support/PackManifest.h"
#include "tests/support/TempDocuments.h"

namespace {

namespace fs = std::filesystem;
using testing_support::assetgenFixture;
using testing_support::runAssetgen;

void makeFixturePack(const std::string& out, const std::string& sourceFolder = "") {
    ASSERT_EQ(testing_support::makeAssetgenFixturePack(out, sourceFolder), "");
}

class TempFolder {
public:
    TempFolder() : path(testing_support::makeUniqueTempFolder("assetgen")) {}
    ~TempFolder() { fs::remove_all(path); }
    std::string path;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every file below a folder, by relative path, with its bytes.
std::map<std::string, std::string> filesBelow(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = readFile(entry.path());
        }
    }
    return files;
}

struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

Pixel pixelAt(const engine::Image& image, int x, int y) {
    const std::uint8_t* p = &image.pixels()[(static_cast<std::size_t>(y) * image.width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(AssetgenSheet, FramesLieApartWithTheirProbeAndShading) {
    TempFolder out;
    makeFixturePack(out.path);
    const testing_support::PackManifest manifest(out.path);
    ASSERT_TRUE(manifest.ok());
    const Json::Value& sheets = manifest.root()["sheets"];
    EXPECT_EQ(sheets.getMemberNames(),
              (std::vector<std::string>{"Gallery", "HUD", "Lobby_00", "ui/Gift_00"}));

    for (const std::string& key : sheets.getMemberNames()) {
        SCOPED_TRACE(key);
        const Json::Value& sheet = sheets[key];
        engine::Image image;
        const std::string png = readFile(fs::path(out.path) / sheet["image"].asString());
        ASSERT_TRUE(image.decodePng(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
        ASSERT_EQ(image.width(), sheet["size"][0].asInt());
        ASSERT_EQ(image.height(), sheet["size"][1].asInt());
        EXPECT_LE(image.width(), 2048);
        EXPECT_LE(image.height(), 2048);

        // The description names its own image and gives the frames in HD pixels.
        Json::Value description;
        std::istringstream text(readFile(fs::path(out.path) / sheet["description"].asString()));
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &description, nullptr));
        EXPECT_EQ(description["meta"]["image"].asString(),
                  fs::path(sheet["image"].asString()).filename().string());
        ASSERT_EQ(description["frames"].size(), sheet["frames"].size());

        std::vector<testing_support::ManifestFrame> frames;
        for (const Json::Value& record : sheet["frames"]) {
            frames.push_back(manifest.frame(record["name"].asString()));
        }
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const auto& f = frames[i];
            const std::string name = sheet["frames"][static_cast<Json::ArrayIndex>(i)]["name"].asString();
            SCOPED_TRACE(name);
            EXPECT_EQ(description["frames"][static_cast<Json::ArrayIndex>(i)]["filename"].asString(),
                      name + ".png");
            ASSERT_GE(f.x, 1);
            ASSERT_GE(f.y, 1);
            ASSERT_LE(f.x + f.width, image.width() - 1);
            ASSERT_LE(f.y + f.height, image.height() - 1);
            for (std::size_t j = 0; j < i; ++j) {
                const auto& o = frames[j];
                // At least one clear pixel between any two frames.
                const bool apart = f.x >= o.x + o.width + 1 || o.x >= f.x + f.width + 1 ||
                                   f.y >= o.y + o.height + 1 || o.y >= f.y + f.height + 1;
                EXPECT_TRUE(apart) << "overlaps frame " << j;
            }
            // The probe: a square of one opaque colour, the one the manifest gives.
            const Pixel fill{f.r, f.g, f.b, 255};
            ASSERT_GE(f.probeSize, 1);
            for (int y = 0; y < f.probeSize; ++y) {
                for (int x = 0; x < f.probeSize; ++x) {
                    ASSERT_EQ(pixelAt(image, f.x + f.probeX + x, f.y + f.probeY + y), fill) << x << "," << y;
                }
            }
        }
    }
    // No painted word is a frame's name, state word or number, and no frame of some size is a flat
    // fill.
    for (const std::string& fault : manifest.artFaults()) {
        ADD_FAILURE() << fault;
    }

    // The frames of an animation differ: its effect moves.
    for (const char* animation : {"Lobby_00/Coin", "Gallery/Spark", "HUD/CoinAnim"}) {
        const auto first = manifest.frame(std::string(animation) + "/00");
        const auto second = manifest.frame(std::string(animation) + "/01");
        ASSERT_TRUE(first.found && second.found) << animation;
        const std::string sheet = std::string(animation).substr(0, std::string(animation).find('/'));
        const std::string key = sheet == "Gallery" || sheet == "HUD" ? sheet : "Lobby_00";
        engine::Image image;
        const std::string png = readFile(fs::path(out.path) / sheets[key]["image"].asString());
        ASSERT_TRUE(image.decodePng(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
        int different = 0;
        for (int y = 0; y < first.height; ++y) {
            for (int x = 0; x < first.width; ++x) {
                different +=
                    !(pixelAt(image, first.x + x, first.y + y) == pixelAt(image, second.x + x, second.y + y));
            }
        }
        EXPECT_GT(different, 0) << animation;
    }

    // A frame's window is see-through with the frame round it: 100 x 60 pixels in the middle of
    // 160 x 120.
    {
        const auto bezel = manifest.frame("Gallery/Bezel");
        ASSERT_TRUE(bezel.found);
        engine::Image image;
        const std::string png = readFile(fs::path(out.path) / sheets["Gallery"]["image"].asString());
        ASSERT_TRUE(image.decodePng(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
        for (int x = 30; x < 130; ++x) {
            EXPECT_EQ(pixelAt(image, bezel.x + x, bezel.y + 60).a, 0) << x;
        }
        for (int y = 30; y < 90; ++y) {
            EXPECT_EQ(pixelAt(image, bezel.x + 80, bezel.y + y).a, 0) << y;
        }
        for (int x : {27, 28, 131, 132}) {
            EXPECT_EQ(pixelAt(image, bezel.x + x, bezel.y + 60).a, 255) << x;
        }
        for (int y : {27, 28, 91, 92}) {
            EXPECT_EQ(pixelAt(image, bezel.x + 80, bezel.y + y).a, 255) << y;
        }
    }

    // Frames that touch (across the clear pixel, also corner to corner) never share a colour unless
    // they are frames of one animation.
    for (const std::string& key : sheets.getMemberNames()) {
        const Json::Value& list = sheets[key]["frames"];
        for (const Json::Value& a : list) {
            for (const Json::Value& b : list) {
                const std::string nameA = a["name"].asString();
                const std::string nameB = b["name"].asString();
                const auto fa = manifest.frame(nameA);
                const auto fb = manifest.frame(nameB);
                const std::string folderA = nameA.substr(0, nameA.rfind('/'));
                const std::string folderB = nameB.substr(0, nameB.rfind('/'));
                const bool oneAnimation = folderA == folderB && folderA != key.substr(key.rfind('/') + 1);
                const bool touch = fa.x <= fb.x + fb.width + 1 && fb.x <= fa.x + fa.width + 1 &&
                                   fa.y <= fb.y + fb.height + 1 && fb.y <= fa.y + fa.height + 1;
                if (nameA != nameB && touch && !oneAnimation) {
                    EXPECT_FALSE(fa.r == fb.r && fa.g == fb.g && fa.b == fb.b)
                        << nameA << " beside " << nameB;
                }
            }
        }
    }
}

// A panel that a screen's texts lie on carries no lettering and records none; a frame of the same
// keys otherwise shows its caption (never its name), and a symbol's id is never painted.
TEST(AssetgenSheet, OnlyACaptionIsPaintedAndTheManifestSaysSo) {
    TempFolder folder;
    const std::string source = folder.path + "/sources/Panels.json";
    writeFile(source, R"({"frames": [
        {"name": "Panel", "size": [120, 60], "colour": "#3050a0", "caption": "Offer", "lettering": false},
        {"name": "Named", "size": [120, 60], "colour": "#3050a0", "caption": "Offer"},
        {"name": "Token", "size": [40, 40], "symbol": 7, "lettering": false},
        {"name": "Plain", "size": [120, 60], "colour": "#3050a0"}]})");
    const std::string out = folder.path + "/out";
    ASSERT_EQ(runAssetgen({"sheet", source, "--out", out}).exitCode, 0);
    const testing_support::PackManifest manifest(out);
    ASSERT_TRUE(manifest.ok());
    engine::Image image;
    const std::string png = readFile(fs::path(out) / manifest.root()["sheets"]["Panels"]["image"].asString());
    ASSERT_TRUE(image.decodePng(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
    const auto plain = manifest.frame("Panels/Plain");
    ASSERT_TRUE(plain.found);
    for (const auto& [name, text] : {std::pair{"Panels/Panel", ""},
                                     {"Panels/Named", "Offer"},
                                     {"Panels/Token", ""},
                                     {"Panels/Plain", ""}}) {
        SCOPED_TRACE(name);
        const auto f = manifest.frame(name);
        ASSERT_TRUE(f.found);
        EXPECT_EQ(f.text, text);
        // The same body as the plain frame wherever nothing is painted over it.
        if (f.width != plain.width) {
            continue;
        }
        int changed = 0;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                changed += !(pixelAt(image, f.x + x, f.y + y) == pixelAt(image, plain.x + x, plain.y + y));
            }
        }
        EXPECT_EQ(changed > 0, *text != '\0') << changed;
    }
}

// Lettering alone: a counter's digits, each frame showing its own, pass the manifest's check while
// a number painted on every frame of an animation is still a frame number there; a title aligned
// left starts at the frame's left and leaves its right end clear.
TEST(AssetgenSheet, ACountersDigitsAreTheirFramesOwnWordsAndTitlesStandLeft) {
    TempFolder folder;
    const std::string source = folder.path + "/sources/Marks.json";
    writeFile(source, R"({"frames": [
        {"name": "Title", "size": [120, 16], "look": "lettering", "align": "left", "caption": "FREE SPINS"}],
      "animations": [
        {"name": "Digits", "size": [8, 12], "frames": 3, "look": "lettering", "captions": ["0", "1", "2"]},
        {"name": "Count", "size": [20, 12], "frames": 3, "caption": "2"}]})");
    const std::string out = folder.path + "/out";
    ASSERT_EQ(runAssetgen({"sheet", source, "--out", out}).exitCode, 0);
    const testing_support::PackManifest manifest(out);
    ASSERT_TRUE(manifest.ok());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(manifest.frame("Marks/Digits/0" + std::to_string(i)).text, std::to_string(i));
    }
    EXPECT_EQ(manifest.artFaults(),
              (std::vector<std::string>{"Marks/Count/02: painted \"2\" holds its frame number"}));

    const auto title = manifest.frame("Marks/Title");
    ASSERT_TRUE(title.found);
    EXPECT_EQ(title.text, "FREE SPINS");
    engine::Image image;
    const std::string png = readFile(fs::path(out) / manifest.root()["sheets"]["Marks"]["image"].asString());
    ASSERT_TRUE(image.decodePng(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
    auto inked = [&](int x0, int x1) {
        int count = 0;
        for (int y = 0; y < title.height; ++y) {
            for (int x = x0; x < x1; ++x) {
                count += pixelAt(image, title.x + x, title.y + y).a != 0;
            }
        }
        return count;
    };
    EXPECT_GT(inked(0, title.width / 4), 0);
    EXPECT_EQ(inked(title.width * 3 / 4, title.width), 0);
}

// A miniature reel strip shows its cells' symbols in their colours, top to bottom, and is opaque
// with its first row of pixels the same as its last, so copies stacked end to end run on as one
// reel. A burst's ray covers the point its screen turns it round (its left edge a quarter of its
// length above its lower end), so the turned copies meet there with nothing showing through.
TEST(AssetgenSheet, AReelStripRunsOnEndToEndAndARayCoversItsTurningPoint) {
    TempFolder folder;
    const std::string source = folder.path + "/sources/Bits.json";
    writeFile(source, R"({"frames": [
        {"name": "Strip", "size": [19, 72], "look": "reel", "colour": "#5a2a8a",
         "cells": [{"picture": "letter:K", "colour": "#c02020"}, {"picture": "letter:Q", "colour": "#20a020"},
                   {"picture": "letter:J", "colour": "#2040c0"}, {"picture": "letter:A", "colour": "#c0a020"}]},
        {"name": "Ray", "size": [40, 160], "look": "burst", "colour": "#ffc830"}]})");
    const std::string out = folder.path + "/out";
    ASSERT_EQ(runAssetgen({"sheet", source, "--out", out}).exitCode, 0);
    const testing_support::PackManifest manifest(out);
    ASSERT_TRUE(manifest.ok());
    EXPECT_TRUE(manifest.artFaults().empty());
    engine::Image image;
    const std::string png = readFile(fs::path(out) / manifest.root()["sheets"]["Bits"]["image"].asString());
    ASSERT_TRUE(image.decodePng(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));

    const auto strip = manifest.frame("Bits/Strip");
    ASSERT_TRUE(strip.found);
    EXPECT_EQ(strip.text, "");
    for (int x = 0; x < strip.width; ++x) {
        EXPECT_TRUE(pixelAt(image, strip.x + x, strip.y) ==
                    pixelAt(image, strip.x + x, strip.y + strip.height - 1))
            << x;
        for (int y = 0; y < strip.height; ++y) {
            ASSERT_EQ(pixelAt(image, strip.x + x, strip.y + y).a, 255) << x << "," << y;
        }
    }
    // Each cell's tile leans to its own colour's channel at the cell's height.
    const int leading[] = {0, 1, 2, 0};
    for (int cell = 0; cell < 4; ++cell) {
        SCOPED_TRACE(cell);
        long sum[3] = {0, 0, 0};
        const int cellHeight = strip.height / 4;
        for (int y = cell * cellHeight + 4; y < (cell + 1) * cellHeight - 4; ++y) {
            for (int x = 4; x < strip.width - 4; ++x) {
                const Pixel p = pixelAt(image, strip.x + x, strip.y + y);
                sum[0] += p.r;
                sum[1] += p.g;
                sum[2] += p.b;
            }
        }
        const int lead = leading[cell];
        for (int c = 0; c < 3; ++c) {
            if (c != lead && !(cell == 3 && c == 1)) {
                EXPECT_GT(sum[lead], sum[c]) << "channel " << c;
            }
        }
    }

    const auto ray = manifest.frame("Bits/Ray");
    ASSERT_TRUE(ray.found);
    const int footY = ray.height * 3 / 4;
    for (const auto& [dx, dy] : {std::pair{0, 0}, {0, -6}, {0, 6}, {6, 0}, {4, -4}, {4, 4}}) {
        EXPECT_EQ(pixelAt(image, ray.x + dx, ray.y + footY + dy).a, 255) << dx << "," << dy;
    }
    // The ray runs from there to its tip at the far end and fades on the way.
    const Pixel nearTip = pixelAt(image, ray.x + ray.width / 2, ray.y + 4);
    EXPECT_GT(nearTip.a, 0);
    EXPECT_LT(nearTip.a, 128);
}

TEST(AssetgenSheet, RerunsGiveTheSameBytesAndAChangedSourceOnlyItsOwn) {
    TempFolder first;
    TempFolder second;
    makeFixturePack(first.path);
    makeFixturePack(second.path);
    const auto before = filesBelow(first.path);
    EXPECT_EQ(before, filesBelow(second.path));
    EXPECT_GE(before.size(), 12u);

    // The sources copied, one screen changed, and the pack made again over the first run's.
    TempFolder sources;
    fs::copy(std::string(GLH_FIXTURES_DIR) + "/assetgen", sources.path, fs::copy_options::recursive);
    std::string lobby = readFile(fs::path(sources.path) / "Lobby.json");
    const std::string from = "\"centre\": [60, 60], \"size\": [24, 24]";
    ASSERT_NE(lobby.find(from), std::string::npos);
    lobby.replace(lobby.find(from), from.size(), "\"centre\": [70, 60], \"size\": [30, 24]");
    writeFile(fs::path(sources.path) / "Lobby.json", lobby);
    makeFixturePack(first.path, sources.path);
    const auto after = filesBelow(first.path);
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : after) {
        if (before.count(name) == 0 || before.at(name) != bytes) {
            changed.push_back(name);
        }
    }
    EXPECT_EQ(changed, (std::vector<std::string>{"Lobby_00-hd.json", "Lobby_00-hd.png",
                                                 "Lobby_layout_iPhone4.json", "pack-manifest.json"}));
}

TEST(AssetgenSheet, FaultySourcesExitWith2NamingFileAndObject) {
    struct Case {
        const char* command;
        const char* file;
        const char* source;
        const char* object;
        const char* what;
    };
    const Case cases[] = {
        {"layout", "NoCentre.json", R"({"objects": [{"name": "Logo", "type": "bo", "size": [4, 4]}]})",
         "object \"Logo\"", "missing key \"centre\""},
        {"sheet", "Twice.json",
         R"({"frames": [{"name": "Gem", "size": [4, 4]}, {"name": "Gem", "size": [8, 8]}]})", "sheet Twice",
         "two frames are named \"Gem\""},
        {"sheet", "Huge.json", R"({"frames": [{"name": "Wall", "size": [1100, 10]}]})", "sheet Huge",
         "frame \"Wall\" is 2200 x 20 pixels, larger than the 2048 x 2048 sheet"},
        {"sheet", "Crowded.json",
         R"({"frames": [{"name": "A", "size": [600, 600]}, {"name": "B", "size": [600, 600]},
                        {"name": "C", "size": [600, 600]}, {"name": "D", "size": [600, 600]},
                        {"name": "E", "size": [100, 100]}]})",
         "sheet Crowded",
         "does not fit 2048 x 2048 pixels; its largest frames: A (1200 x 1200), B (1200 x 1200), C"},
        {"sheet", "Dots.json", R"({"frames": [{"name": "../up", "size": [4, 4]}]})", "frames[0]",
         "holds \"..\""},
        {"sheet", "Rooted.json", R"({"frames": [{"name": "/root", "size": [4, 4]}]})", "frames[0]",
         "starts with \"/\""},
        {"layout", "Slash.json",
         R"({"objects": [{"name": "a\\b", "type": "bo", "centre": [1, 1], "size": [4, 4]}]})",
         "object \"a\\b\"", "holds a backslash"},
        {"layout", "Bare.json",
         R"({"objects": [{"name": "Logo", "type": "bo", "centre": [1, 1], "art": "none"}]})",
         "object \"Logo\"", "a \"bo\" object needs art"},
        {"sheet", "Unreadable.json", R"({"frames": [)", "file", "not JSON"},
        {"sheet", "Shape.json", R"({"frames": [{"name": "Gem", "size": [4, 4], "shape": "blob"}]})",
         "frames[0] \"Gem\"", "unknown shape \"blob\""},
        {"sheet", "Window.json", R"({"frames": [{"name": "Gem", "size": [10, 10], "window": [7, 6]}]})",
         "frames[0] \"Gem\"", "\"window\" must be above 0"},
        {"sheet", "Lettering.json", R"({"frames": [{"name": "Gem", "size": [10, 10], "lettering": "no"}]})",
         "frames[0] \"Gem\"", "\"lettering\" must be true or false"},
        {"sheet", "Reel.json", R"({"frames": [{"name": "Strip", "size": [10, 40], "look": "reel"}]})",
         "frames[0] \"Strip\"", "a \"reel\" lists its \"cells\""},
        {"sheet", "Cells.json",
         R"({"frames": [{"name": "Strip", "size": [10, 40], "look": "reel", "cells": [{"picture": "K"}]}]})",
         "frames[0] \"Strip\"", "each of \"cells\" gives a \"picture\" and a \"colour\""},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string source = folder.path + "/sources/" + c.file;
        writeFile(source, c.source);
        const auto result = runAssetgen({c.command, source, "--out", folder.path + "/out"});
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_NE(result.output.find(source + ": " + c.object + ": "), std::string::npos) << result.output;
        EXPECT_NE(result.output.find(c.what), std::string::npos) << result.output;
    }
    EXPECT_FALSE(fs::exists(folder.path + "/out/Huge-hd.png"));

    // One animation folder in two sheets of one output folder would merge in the framework's cache.
    writeFile(folder.path + "/sources/First.json",
              R"({"folder": "Shared", "frames": [{"name": "A", "size": [4, 4]}]})");
    writeFile(folder.path + "/sources/Second.json",
              R"({"folder": "Shared", "frames": [{"name": "B", "size": [4, 4]}]})");
    EXPECT_EQ(
        runAssetgen({"sheet", folder.path + "/sources/First.json", "--out", folder.path + "/out"}).exitCode,
        0);
    const auto clash =
        runAssetgen({"sheet", folder.path + "/sources/Second.json", "--out", folder.path + "/out"});
    EXPECT_EQ(clash.exitCode, 2);
    EXPECT_NE(clash.output.find(
                  "Second.json: sheet Second: the animation folder \"Shared\" is already in the sheet First"),
              std::string::npos)
        << clash.output;
    // Made again, a sheet replaces its own record and clashes with nothing.
    EXPECT_EQ(
        runAssetgen({"sheet", folder.path + "/sources/First.json", "--out", folder.path + "/out"}).exitCode,
        0);
    // Two screens of one name in two folders share their sheet's folder, so the second is refused.
    EXPECT_EQ(runAssetgen({"layout", assetgenFixture("ui/Gift.json"), "--out", folder.path + "/out",
                           "--folder", "ui"})
                  .exitCode,
              0);
    EXPECT_EQ(runAssetgen({"layout", assetgenFixture("ui/Gift.json"), "--out", folder.path + "/out",
                           "--folder", "old"})
                  .exitCode,
              2);

    // A still and an animation of one name are different files ("Glow.png", "Glow/00.png"): a
    // screen may show one picture both ways. Two stills of one name are still refused.
    writeFile(folder.path + "/sources/Both.json",
              R"({"objects": [{"name": "Glow", "type": "tile", "centre": [9, 9], "size": [8, 8],
                               "art": "animation", "frames": 2}],
                  "frames": [{"name": "Glow", "size": [8, 8]}]})");
    EXPECT_EQ(
        runAssetgen({"layout", folder.path + "/sources/Both.json", "--out", folder.path + "/out"}).exitCode,
        0);
    const testing_support::PackManifest manifest(folder.path + "/out");
    EXPECT_TRUE(manifest.frame("Both_00/Glow").found);
    EXPECT_TRUE(manifest.frame("Both_00/Glow/01").found);
    writeFile(
        folder.path + "/sources/Twice.json",
        R"({"objects": [{"name": "Glow", "type": "tile", "centre": [9, 9], "size": [8, 8], "art": "frame"}],
                  "frames": [{"name": "Glow", "size": [8, 8]}]})");
    EXPECT_EQ(
        runAssetgen({"layout", folder.path + "/sources/Twice.json", "--out", folder.path + "/out"}).exitCode,
        2);
}

}  // namespace
