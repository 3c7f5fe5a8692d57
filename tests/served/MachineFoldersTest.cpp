// The nine machine folders and the shared folders, unpacked from the built archives into a
// documents folder as the game unpacks them: the slot engine accepts each symbol definition, each
// skin has one element of every type the loaders know, and every sprite reference resolves in the
// sheets of its folder or of "SymbolsAndAnimations" with the frame counts the machines play.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/base/Dictionary.h"
#include "studio/slots/SymbolDefinition.h"
#include "tests/served/ServedDataSupport.h"
#include "tests/slots/SlotTestSupport.h"
#include "tests/support/TempDocuments.h"

namespace {

namespace fs = std::filesystem;

// The slot engine's reading of a texture or sheet name: last component, no extension, no "-hd".
std::string sheetName(std::string name) {
    // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    // "dir/CREATION_Skin-hd.png" becomes "CREATION_Skin-hd.png" here, then "CREATION_Skin-hd",
    // then "CREATION_Skin".
    name = name.substr(name.find_last_of('/') + 1);
    name = name.substr(0, name.rfind('.'));
    // Each pass searches again from the start, so the suffix goes wherever it stands and however
    // often. Callers rely on that: they append "-hd.json" to the result themselves and would
    // otherwise double it.
    for (std::size_t at; (at = name.find("-hd")) != std::string::npos;) name.erase(at, 3);
    for (std::size_t at; (at = name.find("-ipad")) != std::string::npos;) name.erase(at, 5);
    return name;
}

std::string withoutLast(const std::string& path) {
    // "a/b/01.png" gives "a/b", the key under which Frames counts an animation. A path without a
    // slash comes back unchanged.
    return path.substr(0, path.find_last_of('/'));
}
std::string withoutExtension(const std::string& path) {
    return path.substr(0, path.rfind('.'));
}

// The frames of the sheets read so far, by frame name without extension, with their size in points.
class Frames {
public:
    // Adds to what earlier calls stored, so several sheets can be pooled in one Frames. A frame
    // name met again replaces its size but still raises its folder's count.
    bool read(const std::string& description) {
        const Json::Value sheet = served_test::readJson(description);
        // Only the array form of "frames" is accepted; a sheet without it is refused before
        // anything is stored.
        if (!sheet["frames"].isArray())
            return false;
        for (const Json::Value& frame : sheet["frames"]) {
            const std::string name = withoutExtension(frame["filename"].asString());
            // The sheets are drawn at two pixels to a point. The halving is integer division, so
            // an odd pixel size rounds down: 181 gives 90.
            sizes_[name] = {frame["sourceSize"]["w"].asInt() / 2, frame["sourceSize"]["h"].asInt() / 2};
            // Only the innermost folder is credited: "a/b/01" counts for "a/b" and not for "a". A
            // frame outside any folder has a size but belongs to no animation.
            const std::size_t slash = name.find_last_of('/');
            if (slash != std::string::npos)
                ++animations_[name.substr(0, slash)];
        }
        return true;
    }
    bool has(const std::string& frame) const { return sizes_.count(frame) != 0; }
    // The frame must have been read: at() throws for an unknown name, so ask has() first where
    // that is in doubt.
    std::pair<int, int> size(const std::string& frame) const { return sizes_.at(frame); }
    // The frame count of an animation (a folder of frames), 0 when there is none.
    int count(const std::string& animation) const {
        const auto found = animations_.find(animation);
        return found == animations_.end() ? 0 : found->second;
    }

private:
    std::map<std::string, std::pair<int, int>> sizes_;
    std::map<std::string, int> animations_;
};

// Every archive of the configuration unpacked into one documents folder, as a player who has
// fetched them all would have it; and the slot engine's state kept for the test.
class MachineFolders : public testing::Test {
protected:
    // Runs once before the suite's tests, which then share the one folder, so a test must not
    // alter a file in it. A failed unpack returns from here at once and leaves the later archives
    // out; the folder object itself already exists by then.
    static void SetUpTestSuite() {
        documents_ = new testing_support::TempDocuments();
        for (const served_test::Archive& archive : served_test::archivesOf(served_test::machineConfig())) {
            ASSERT_TRUE(served_test::unpack(served_test::kFilesDir + "/" + archive.path,
                                            documents_->file(archive.folder)))
                << archive.path;
        }
    }
    static void TearDownTestSuite() {
        delete documents_;
        documents_ = nullptr;
    }
    // Valid only between the suite's set-up and tear-down, as it dereferences the shared pointer.
    // The name may also be a path below a folder, or a file's stem to which the caller adds
    // "-hd.png" or "-hd.json".
    static std::string folder(const std::string& name) { return documents_->file(name); }

    // Not static, unlike the documents: each test gets its own guard, so the grid one test sets is
    // not meant to reach the next.
    slots_test::SlotStateGuard guard_;
    static testing_support::TempDocuments* documents_;
};

testing_support::TempDocuments* MachineFolders::documents_ = nullptr;

// What differs between the machines and can't be read from a common rule. The folder's name also
// fixes the skin sheet's, which must be the folder followed by "_Skin".
struct MachineCase {
    const char* folder;
    int lines;              // pay lines: the win-line display has one frame more
    unsigned bonusSymbols;  // of the fire-bonus and ice-bonus symbols, how many its strips hold
};

const MachineCase kMachines[] = {
    {"CREATION", 30, 0},         {"COOLDOWN", 30, 0}, {"THEBATTLE", 30, 0},      {"RUVIROZUV", 30, 1},
    {"ICEAGE", 30, 2},           {"HARMONY", 30, 2},  {"TRANSFORMATION", 40, 0}, {"glh_mac_FireBonus", 30, 0},
    {"glh_mac_IceBonus", 30, 0},
};

// Every element type the engine's and the game's element loaders know.
const char* const kElementTypes[] = {
    "Bet Up Button",
    "Bet Down Button",
    "Bet Button",
    "Max Line Button",
    "Line Button",
    "Bet Max Button",
    "Pay Table Button",
    "Spin Button",
    "Icon (0,0)",
    "Icon (0,1)",
    "Icon (1,0)",
    "Anticipation Height",
    "Anticipation Width",
    "Machine Holder",
    "Win Field",
    "Last Win Field",
    "Message Field",
    "Line Field",
    "Line Win Field",
    "Bet Amount Field",
    "Bet Per Line Field",
    "Win Line Display",
    "Background Down Layer",
};

// Checks each definition twice: by the engine's own Load and Validate, then by reading the same
// JSON directly for cross references that the test spells out itself.
TEST_F(MachineFolders, TheSlotEngineAcceptsEverySymbolDefinition) {
    for (const MachineCase& machine : kMachines) {
        SCOPED_TRACE(machine.folder);
        const bool transformation = std::string(machine.folder) == "TRANSFORMATION";
        // The grid the machine sets when it loads: 16 one-row reels, or 5 reels of 4 rows.
        slots_test::setMachine(transformation ? 16 : 5, transformation ? 1 : 4, 9, transformation ? 0 : 10,
                               -654, -654);
        std::string error;
        // The grid is set before loading, so the definition meets the engine in the state of its
        // own machine. The trailing slash is added because folder() returns a path without one.
        engine::Dictionary* definition =
            kestrane::SymbolDefinition::Load(folder(machine.folder) + "/", error);
        ASSERT_NE(definition, nullptr) << error;
        EXPECT_TRUE(kestrane::SymbolDefinition::Validate(definition, error)) << error;

        const Json::Value symbols = served_test::readJson(folder(machine.folder) + "/SymbolDefinition.json");
        // Ids are kept as text because "9f" and "9i" are not numbers; the strips and pay rows hold
        // integers and are converted for the lookup. Being a set, it shows that an id is present,
        // not that it is defined once.
        std::set<std::string> ids;
        for (const Json::Value& record : symbols["Symbols"]) ids.insert(record["id"].asString());
        for (const char* wildKey : {"9", "9f", "9i", "10"}) {
            EXPECT_EQ(ids.count(wildKey), 1u) << wildKey;
        }
        // One strip for each reel of the grid set above.
        EXPECT_EQ(symbols["Reels"].size(), transformation ? 16u : 5u);
        std::set<int> onStrips;
        for (const Json::Value& strip : symbols["Reels"]) {
            for (const Json::Value& id : strip) {
                onStrips.insert(id.asInt());
                EXPECT_EQ(ids.count(std::to_string(id.asInt())), 1u) << "strip id " << id.asInt();
            }
        }
        for (const Json::Value& row : symbols["PayTable"]) {
            EXPECT_EQ(ids.count(std::to_string(row["id"].asInt())), 1u) << "pay row " << row["id"].asInt();
        }
        // Each count is 0 or 1, however often the id stands on the strips, so the sum is 0, 1 or
        // 2. RUVIROZUV expects 1: either id 15 or id 16, but not both.
        EXPECT_EQ(onStrips.count(15) + onStrips.count(16), machine.bonusSymbols);
    }
}

// Walks a skin's elements once, checking each by its type and gathering them by type, then checks
// the whole: the number of each type, the spin button's looks, the win-line display and the
// spacing of the icons.
TEST_F(MachineFolders, EverySkinHasEachElementTypeOnceAndItsArtResolves) {
    for (const MachineCase& machine : kMachines) {
        SCOPED_TRACE(machine.folder);
        const std::string dir = folder(machine.folder);
        const Json::Value skin = served_test::readJson(dir + "/SkinDefinition.json");
        EXPECT_TRUE(skin["isHD"].asBool());
        EXPECT_EQ(skin["CanvasX"].asInt(), 960);
        EXPECT_EQ(skin["CanvasY"].asInt(), 640);
        // Must stop the test here if it fails, since the first entry is read next.
        ASSERT_EQ(skin["UsedTextures"].size(), 1u);
        const std::string skinSheet = sheetName(skin["UsedTextures"][0].asString());
        EXPECT_EQ(skinSheet, std::string(machine.folder) + "_Skin");
        Frames frames;
        ASSERT_TRUE(frames.read(dir + "/" + skinSheet + "-hd.json"));

        std::map<std::string, int> types;
        // Keeps the last element of a type. For the known types that is the only one, as their
        // counts are checked to be 1 below.
        std::map<std::string, Json::Value> byType;
        int decorations = 0;
        for (const Json::Value& element : skin["DisplayElements"]) {
            const std::string type = element["type"].asString();
            ++types[type];
            byType[type] = element;
            const bool known =
                std::find_if(std::begin(kElementTypes), std::end(kElementTypes),
                             [&](const char* t) { return type == t; }) != std::end(kElementTypes);
            decorations += known ? 0 : 1;
            // The length test comes first because the subtraction is unsigned: for a shorter type
            // it would wrap, and compare() would throw. "Win Field" has 9 characters, so its last
            // 6 are compared from position 3.
            const bool field = type.size() > 6 && type.compare(type.size() - 6, 6, " Field") == 0;
            // Checked in both directions: these types must be plain rectangles, and any other
            // element, decorations included, must not be.
            EXPECT_EQ(element["isRect"].asBool(),
                      field || type.rfind("Icon (", 0) == 0 || type == "Machine Holder")
                << type;
            // A rectangle only marks a place and has no art to resolve.
            if (element["isRect"].asBool())
                continue;
            SCOPED_TRACE(type + " " + element["packerId"].asString());
            EXPECT_EQ(sheetName(element["textureName"].asString()), skinSheet);
            const std::string packer = element["packerId"].asString();
            // These name a frame inside a folder of frames, so the folder is looked up and one
            // frame in it is enough. Other elements must name an existing frame exactly.
            if (element["isAnimated"].asBool() || type.rfind("Anticipation ", 0) == 0) {
                EXPECT_GE(frames.count(withoutLast(packer)), 1);
            } else {
                EXPECT_TRUE(frames.has(withoutExtension(packer)));
            }
            // The same length guard as for the fields, with the 7 characters of " Button".
            if (type.size() > 7 && type.compare(type.size() - 7, 7, " Button") == 0) {
                // Frames in the machine buttons' order; the button starts on its enabled frame 1.
                EXPECT_EQ(frames.count(withoutLast(packer)), 3);
                EXPECT_EQ(packer.substr(packer.find_last_of('/') + 1), "01.png");
            }
        }
        EXPECT_GE(decorations, 1);
        for (const char* type : kElementTypes) {
            // Indexing a missing type inserts a 0, so an absent element fails as 0 and a doubled
            // one as 2.
            EXPECT_EQ(types[type], 1) << type;
        }

        // The spin button's looks, two folders above its frame.
        const std::string spin = byType["Spin Button"]["packerId"].asString();
        // Three slashes leave a folder path after both cuts below: "a/b/c/01.png" becomes "a/b/c",
        // then "a/b", and the looks are sought as "a/b/StopButton" and its siblings.
        EXPECT_GE(std::count(spin.begin(), spin.end(), '/'), 3) << spin;
        const std::string looks = withoutLast(withoutLast(spin));
        for (const char* look : {"/spin_button", "/StopButton", "/AutoSpinButton"}) {
            EXPECT_EQ(frames.count(looks + look), 3) << looks << look;
        }
        // 31 frames for a machine of 30 lines, 41 for the 40 of TRANSFORMATION.
        EXPECT_EQ(frames.count(withoutLast(byType["Win Line Display"]["packerId"].asString())),
                  machine.lines + 1);
        EXPECT_TRUE(byType["Win Line Display"]["isAnimated"].asBool());

        // The symbol positions are a symbol frame apart.
        const Json::Value symbols = served_test::readJson(dir + "/SymbolDefinition.json");
        // Kept apart from the skin's frames, so a symbol can't resolve to a frame of the skin
        // sheet. All the machine's symbol sheets are read, since the first symbol may be on any of
        // them.
        Frames symbolFrames;
        for (const Json::Value& texture : symbols["UsedTextures"]) {
            ASSERT_TRUE(symbolFrames.read(folder("SymbolsAndAnimations") + "/" +
                                          sheetName(texture.asString()) + "-hd.json"));
        }
        // The first symbol's frame, in points, stands for the size of a cell. size() throws if
        // that frame is in none of the sheets.
        const auto cell = symbolFrames.size(withoutExtension(symbols["Symbols"][0]["packerId"].asString()));
        const Json::Value& anchor = byType["Icon (0,0)"];
        // The icons are numbered (row, column): (0,1) lies one cell to the right of (0,0) on the
        // same height.
        EXPECT_EQ(byType["Icon (0,1)"]["x"].asInt() - anchor["x"].asInt(), cell.first);
        EXPECT_EQ(byType["Icon (0,1)"]["y"].asInt(), anchor["y"].asInt());
        // Row 1 lies below row 0 and y grows upwards, so the lower icon is subtracted from the
        // anchor to get a positive height.
        EXPECT_EQ(anchor["y"].asInt() - byType["Icon (1,0)"]["y"].asInt(), cell.second);
    }
}

TEST_F(MachineFolders, EverySymbolRecordResolvesInTheSharedSymbolFolder) {
    const std::string shared = folder("SymbolsAndAnimations");
    for (const MachineCase& machine : kMachines) {
        SCOPED_TRACE(machine.folder);
        const Json::Value symbols = served_test::readJson(folder(machine.folder) + "/SymbolDefinition.json");
        ASSERT_GE(symbols["UsedTextures"].size(), 1u);
        // The win lines take "symbols/box" and "symbols/SymbolLine" from the first sheet.
        EXPECT_EQ(sheetName(symbols["UsedTextures"][0].asString()), "symbols");
        Frames frames;
        // The sheets the definition declares, by bare name. A record's texture has to be one of
        // them, while its frame is looked up in the pooled frames of them all.
        std::set<std::string> textures;
        for (const Json::Value& texture : symbols["UsedTextures"]) {
            textures.insert(sheetName(texture.asString()));
            ASSERT_TRUE(frames.read(shared + "/" + sheetName(texture.asString()) + "-hd.json")) << texture;
        }
        EXPECT_TRUE(frames.has("symbols/box"));
        EXPECT_TRUE(frames.has("symbols/SymbolLine"));
        for (const Json::Value& record : symbols["Symbols"]) {
            SCOPED_TRACE(record["id"].asString());
            EXPECT_TRUE(frames.has(withoutExtension(record["packerId"].asString()))) << record["packerId"];
            EXPECT_EQ(textures.count(sheetName(record["textureName"].asString())), 1u);
            const std::string winAnim = record["winAnim"].asString();
            // Required of records without a win animation too, so it stands before the skip.
            ASSERT_TRUE(record["winOutroAnim"].isString());
            // The text "null", not a JSON null, marks a symbol without a win animation; a JSON
            // null would read as an empty string and go on to the checks below.
            if (winAnim == "null")
                continue;
            // A bare sheet name: the sheet of that name holds the animation of that name.
            EXPECT_EQ(winAnim.find('/'), std::string::npos);
            // A fresh Frames, so that only the animation's own sheet can supply the frames
            // counted. Two is the least that can show any movement.
            Frames animation;
            ASSERT_TRUE(animation.read(shared + "/" + winAnim + "-hd.json")) << winAnim;
            EXPECT_GE(animation.count(winAnim), 2) << winAnim;
        }
    }
}

// Each row pairs a sheet, by its path without "-hd" and extension, with the frame folders that
// must be inside it. A sheet may hold several animations, as WildFireStartAnimation holds three.
TEST_F(MachineFolders, TheSharedFoldersHoldEveryAnimationTheMachinesPlay) {
    const struct {
        const char* sheet;
        std::vector<const char*> animations;
    } sheets[] = {
        {"WildAnimation/WildFireStartAnimation", {"Fire_Start", "Fire_Bird", "Fire_Explosion"}},
        {"WildAnimation/WildFireLoopAnimation", {"Fire_Loop"}},
        {"WildAnimation/WildFireIceAnimation", {"Fire_Ice"}},
        {"WildAnimation/WildIceAnimation", {"Ice_Start", "Ice_Loop"}},
        {"WildAnimation/WildIceFireStartAnimation", {"Ice_Fire_Start"}},
        {"WildAnimation/WildIceFireLoopAnimation", {"Ice_Fire_Loop"}},
        {"WildAnimation/RandomWildBirdFireAnimation", {"Bird", "Explosion", "Wild"}},
        {"SymbolsAndAnimations/FireBird", {"FireBird"}},
        {"SymbolsAndAnimations/IceBear", {"IceBear"}},
        {"SymbolsAndAnimations/BonusSpin", {"BonusSpin"}},
    };
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.sheet);
        // The image is only checked to exist as a file; the frames are judged from the description
        // beside it.
        EXPECT_TRUE(fs::is_regular_file(folder(sheet.sheet) + "-hd.png"));
        Frames frames;
        ASSERT_TRUE(frames.read(folder(sheet.sheet) + "-hd.json"));
        for (const char* animation : sheet.animations) {
            EXPECT_GE(frames.count(animation), 2) << animation;
        }
    }
}

// The Transformation prize panel: the layout the machine lays out from "WildAnimation", with
// every object its panel takes and their art in the layout's sheet.
TEST_F(MachineFolders, TheTransformationPrizePanelLayoutHasEveryObject) {
    // A common stem for the two files: the layout adds "_layout_iPhone4.json", its sheet
    // "_00-hd.json".
    const std::string base = folder("WildAnimation/TransformationBonusTable");
    const Json::Value layout = served_test::readJson(base + "_layout_iPhone4.json");
    EXPECT_EQ(layout["screenName"].asString(), "TransformationBonusTable");
    Frames frames;
    ASSERT_TRUE(frames.read(base + "_00-hd.json"));
    // Names are gathered as sets, so two objects of the same type and name count as one.
    std::map<std::string, std::set<std::string>> byType;
    for (const Json::Value& object : layout["objects"]) {
        const std::string type = object["type"].asString();
        const std::string name = object["name"].asString();
        byType[type].insert(name);
        const std::string frame = "TransformationBonusTable_00/" + name;
        // For these two the object's name is a folder of frames, and it must be an animation. A
        // "rect" has no art, and any other type needs a single frame of exactly its name.
        if (type == "spin" || type == "box") {
            EXPECT_GE(frames.count(frame), 2) << name;
        } else if (type != "rect") {
            EXPECT_TRUE(frames.has(frame)) << name;
        }
    }
    for (const char* type : {"bg", "table", "spin", "box", "particle"}) {
        EXPECT_EQ(byType[type].size(), 1u) << type;
    }
    // Both ends are included: 12 steps, from "Text5" with "Overlay5" to "Text16" with "Overlay16".
    for (int step = 5; step <= 16; ++step) {
        EXPECT_EQ(byType["rect"].count("Text" + std::to_string(step)), 1u) << step;
        EXPECT_EQ(byType["Overlay"].count("Overlay" + std::to_string(step)), 1u) << step;
    }
}

}  // namespace
