// What the built data folder holds beside the machines: the event resources of events.json, the
// pictures the configuration names, and the mended rows the machines and screens read.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/textures/Image.h"
#include "tests/served/ServedDataSupport.h"
#include "tests/support/TempDocuments.h"

namespace {

namespace fs = std::filesystem;
using served_test::kDataDir;
using served_test::kFilesDir;

Json::Value sheet(const std::string& name) {
    return served_test::readJson(kDataDir + "/sheets/" + name + ".json");
}

// A description that cannot be read gives an empty set, so the callers' count checks fail with the
// frame's name instead of throwing.
std::set<std::string> frameNames(const std::string& description) {
    std::set<std::string> names;
    const Json::Value sheet = served_test::readJson(description);
    for (const Json::Value& frame : sheet["frames"]) {
        names.insert(frame["filename"].asString());
    }
    return names;
}

// Each event's archive unpacks to its popup's layout, sheet and picture (P = the resource name)
// and, for an offer, the sale button's sheet, and the layout carries the objects its popup looks up.
TEST(ServedEvents, EachEventsResourceHoldsItsPopupAndSaleButton) {
    // Names are matched as a part of the object's name, so an empty one accepts any object of that
    // type: {"Close", ""} is met by whatever the Close object is called.
    const struct {
        const char* resource;
        std::vector<std::pair<const char*, const char*>> objects;  // (type, name) the popup looks up
    } popups[] = {
        {"special_offer",
         {{"Close", ""},
          {"button", "BuyNow"},
          {"tierSpecificBo", ""},
          {"rect", "Title1"},
          {"rect", "Title2"},
          {"rect", "Title3"},
          {"rect", "Title4"}}},
        {"starter_pack", {{"button", "CloseButton"}, {"button", ""}, {"rect", "Title1"}, {"rect", "Title2"}}},
        {"bingo_promo", {{"button", "CloseButton"}, {"button", "PlayNow"}}},
    };
    const Json::Value document = served_test::readJson(kDataDir + "/events.json");
    const Json::Value& events = document["events"];
    // Each event's row in this table is looked up by its resource further down, so an event added
    // to events.json needs a row here as well.
    ASSERT_EQ(events.size(), std::size(popups));
    testing_support::TempDocuments documents;
    for (const Json::Value& event : events) {
        const Json::Value& data = event["data"];
        // The keys are tried in order and a later non-empty one wins: npsResourceName over
        // flashSaleResourceName, and either over crossPromoResource. A field the event lacks reads
        // as an empty string and changes nothing.
        std::string resource = data["crossPromoResource"].asString();
        for (const char* key : {"flashSaleResourceName", "npsResourceName"}) {
            if (!data[key].asString().empty())
                resource = data[key].asString();
        }
        SCOPED_TRACE(resource);
        const std::string folder = documents.file(resource);
        ASSERT_TRUE(served_test::unpack(kFilesDir + "/" + event["assetUrl"].asString(), folder));
        const std::string button = data["saleButtonTexture"].asString();
        std::vector<std::string> sorted = {resource + "_00-hd.json", resource + "_00-hd.png",
                                           resource + "_layout_iPhone4.json"};
        // A cross promotion has its popup alone: the lobby shows no sale button for it.
        const bool promotion = data["availabilityType"].asInt() == 3;
        // The two must agree both ways: a promotion names no button, and an offer has to name one.
        EXPECT_EQ(button.empty(), promotion);
        if (!promotion)
            sorted.insert(sorted.end(), {button + "-hd.json", button + "-hd.png"});
        // filesBelow returns sorted names, so the expected list is sorted too. The comparison is
        // exact, three files for a promotion and five for an offer, so a stray file in the archive
        // fails as well.
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(served_test::filesBelow(folder), sorted);
        if (promotion) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // that the URL begins with the store's prefix.
            EXPECT_EQ(data["gameUrl"].asString().rfind("https://play.google.com/store/apps/details?id=", 0),
                      0u);
        } else {
            // A frame is named by its sheet and the button: texture "a" with button "b" gives
            // "a/b.png".
            const std::string saleButton = button + "/" + data["saleButtonName"].asString() + ".png";
            EXPECT_EQ(frameNames(folder + "/" + button + "-hd.json").count(saleButton), 1u);
            // The lobby places the button and its countdown in world units (480 x 320, y up): the
            // whole button and the countdown's origin on screen.
            for (const Json::Value& frame :
                 served_test::readJson(folder + "/" + button + "-hd.json")["frames"]) {
                // Dividing by 4 halves the size once for the distance from the centre and once
                // more for two picture pixels per world unit. A frame 120 pixels wide reaches 30
                // units to each side, so x may run from 30 to 450.
                const float halfWidth = frame["sourceSize"]["w"].asFloat() / 4;
                const float halfHeight = frame["sourceSize"]["h"].asFloat() / 4;
                const float x = data["saleButtonPosX"].asFloat(), y = data["saleButtonPosY"].asFloat();
                EXPECT_TRUE(x - halfWidth >= 0 && x + halfWidth <= 480 && y - halfHeight >= 0 &&
                            y + halfHeight <= 320)
                    << "sale button at (" << x << ", " << y << ")";
            }
            // The origin is a single point, so 480 and 320 are already off screen here, while the
            // button's edges may touch them.
            const int timerX = data["expireInTextPosX"].asInt(), timerY = data["expireInTextPosY"].asInt();
            EXPECT_TRUE(timerX >= 0 && timerX < 480 && timerY >= 0 && timerY < 320)
                << "countdown at (" << timerX << ", " << timerY << ")";
        }

        const Json::Value layout = served_test::readJson(folder + "/" + resource + "_layout_iPhone4.json");
        EXPECT_EQ(layout["screenName"].asString(), resource);
        const std::set<std::string> frames = frameNames(folder + "/" + resource + "_00-hd.json");
        // The test's own table is searched by resource, so the order of events.json does not
        // matter.
        const auto& popup = *std::find_if(std::begin(popups), std::end(popups),
                                          [&](const auto& p) { return resource == p.resource; });
        for (const auto& [type, name] : popup.objects) {
            // The loop does not stop at the first match: each matching object has its frames
            // checked, and found only records that there was at least one.
            bool found = false;
            for (const Json::Value& object : layout["objects"]) {
                if (object["type"].asString() != type ||
                    object["name"].asString().find(name) == std::string::npos)
                    continue;
                found = true;
                // Frames of the popup's sheet are prefixed with the sheet's name: object "PlayNow"
                // of bingo_promo is "bingo_promo_00/PlayNow".
                const std::string frame = resource + "_00/" + object["name"].asString();
                if (std::string(type) == "tierSpecificBo") {
                    // This type has one picture per tier rather than one of its plain name:
                    // "_0.png" to "_4.png" must each be in the sheet.
                    for (int tier = 0; tier < 5; ++tier) {
                        EXPECT_EQ(frames.count(frame + "_" + std::to_string(tier) + ".png"), 1u)
                            << frame << tier;
                    }
                } else if (std::string(type) != "rect") {
                    // A rect is required in the layout only; it has no frame to look for.
                    EXPECT_EQ(frames.count(frame + ".png"), 1u) << frame;
                }
            }
            EXPECT_TRUE(found) << type << " " << name;
        }
    }
}

// Every event resource the data folder serves, those events.json names and those for data folders
// of their own (happy hour, cross-promotion): its popup's three files, named after it.
TEST(ServedEvents, EveryEventArchiveHoldsThePopupOfItsName) {
    testing_support::TempDocuments documents;
    int archives = 0;
    for (const auto& entry : fs::directory_iterator(kFilesDir + "/events")) {
        if (entry.path().extension() != ".zip") {
            continue;  // the archive's checksum file beside it
        }
        // The archive's file name without .zip is the resource name, which the three files and the
        // layout's screenName must repeat.
        const std::string resource = entry.path().stem().string();
        SCOPED_TRACE(resource);
        ++archives;
        const std::string folder = documents.file(resource);
        ASSERT_TRUE(served_test::unpack(entry.path().string(), folder));
        for (const std::string& file :
             {resource + "_layout_iPhone4.json", resource + "_00-hd.json", resource + "_00-hd.png"}) {
            // Only presence is asked for, so an offer's archive may hold its sale button's files
            // besides.
            EXPECT_TRUE(fs::is_regular_file(folder + "/" + file)) << file;
        }
        EXPECT_EQ(
            served_test::readJson(folder + "/" + resource + "_layout_iPhone4.json")["screenName"].asString(),
            resource);
    }
    // Without a lower bound an events folder with no archives would pass. More archives may be
    // added freely.
    EXPECT_GE(archives, 4);
}

// Every picture the configuration and the sheets name is a labelled PNG in the data folder.
TEST(ServedPictures, EveryNamedPictureIsAPngOfItsSize) {
    // The pictures are square, so one size serves for both width and height.
    struct Picture {
        std::string path;
        int size;
    };
    std::vector<Picture> pictures;
    const Json::Value config = served_test::machineConfig();
    for (const Json::Value& machine : config["machines"]) {
        pictures.push_back({machine["imageName"].asString(), 256});
    }
    const Json::Value bots = sheet("botUsers");
    const Json::Value promos = sheet("CrossPromo");
    for (const Json::Value& bot : bots) pictures.push_back({bot["profileImage"].asString(), 100});
    for (const Json::Value& promo : promos) pictures.push_back({promo["icon"].asString(), 128});
    // 22 pictures from machines, bots and promotions, in that order. A sheet that fails to load
    // adds none, and this catches it; a row added to any of the three needs the sum changed.
    ASSERT_EQ(pictures.size(), 7u + 13u + 2u);
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.path);
        engine::Image image;
        const std::string bytes = served_test::readBytes(kFilesDir + "/" + picture.path);
        // readBytes gives an empty string for a missing file, so that case reaches the decoder as
        // zero bytes. The size checks mean something only once decoding has succeeded.
        ASSERT_TRUE(image.decodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_EQ(image.width(), picture.size);
        EXPECT_EQ(image.height(), picture.size);
    }
}

TEST(ServedRows, TheMendedConfigurationRows) {
    const Json::Value config = served_test::machineConfig();
    // The rows are found by machine name, so their order is free, but the size check below makes a
    // new machine need a row here.
    const struct {
        const char* machine;
        const char* bonusGames;
        const char* banner;
    } rows[] = {
        {"CREATION", "", "No"},
        {"COOLDOWN", "", "No"},
        {"THEBATTLE", "", "No"},
        {"RUVIROZUV", "ColdWildsBonusGames", "No"},
        {"ICEAGE", "ColdWildsBonusGames", "No"},
        {"HARMONY", "ColdWildsBonusGames", "No"},
        {"TRANSFORMATION", "", "new"},
    };
    ASSERT_EQ(config["machines"].size(), std::size(rows));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.machine);
        const auto machine =
            std::find_if(config["machines"].begin(), config["machines"].end(),
                         [&](const Json::Value& m) { return m["machineName"].asString() == row.machine; });
        // Nothing may be read through the iterator until it is known not to be the end.
        ASSERT_NE(machine, config["machines"].end());
        EXPECT_EQ((*machine)["bonusGames"].asString(), row.bonusGames);
        EXPECT_EQ((*machine)["activateBanner"].asString(), row.banner);
        // bonusGames is itself the name of a sheet in the configuration, so a non-empty value must
        // lead to an array there; an empty one means there is no sheet to look up.
        if (*row.bonusGames != '\0') {
            EXPECT_TRUE(config[row.bonusGames].isArray());
        }
    }
    // The shared archives the app package carries are promised at the version it carries.
    for (const char* shared : {"WildAnimations", "SymbolAnimations"}) {
        for (const Json::Value& entry : config[shared]) {
            // Both numbers are parsed from JSON text and not calculated, so exact comparison of
            // doubles is sound: 1.1 and 1.10 give the same value.
            EXPECT_EQ(entry["bundledAssetsVersion"].asDouble(), entry["assetsVersion"].asDouble()) << shared;
        }
    }

    std::vector<std::string> achievements;
    const Json::Value achievementRows = sheet("achievements");
    for (const Json::Value& row : achievementRows) achievements.push_back(row["id"].asString());
    std::vector<std::string> expected;
    // The ids run from ach_000 to ach_028, 29 in all. Each is seven characters and its terminator,
    // which just fills id; a longer format needs a larger buffer.
    for (int i = 0; i <= 28; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "ach_%03d", i);
        expected.push_back(id);
    }
    // Comparing the vectors checks order as well as content, so a gap, a duplicate or a swapped
    // pair in the sheet fails.
    EXPECT_EQ(achievements, expected);

    // sheet returns by value, so the result is kept in a variable: iterators from two separate
    // calls would belong to different values.
    const Json::Value bots = sheet("botUsers");
    const auto guest = std::find_if(bots.begin(), bots.end(),
                                    [](const Json::Value& b) { return b["id"].asString() == "Guest"; });
    ASSERT_NE(guest, bots.end());
    EXPECT_EQ((*guest)["botName"].asString(), "Guest");
}

// server/data keeps text sources only: its pictures and archives are generated.
TEST(ServedRows, TheSourceDataFolderHoldsNoGeneratedFiles) {
    for (const auto& entry : fs::recursive_directory_iterator(GLH_SERVER_SOURCE_DATA_DIR)) {
        if (!entry.is_regular_file())
            continue;
        const std::string extension = entry.path().extension().string();
        // The comparison is exact, so a file with no extension or with ".JSON" fails too.
        EXPECT_TRUE(extension == ".json" || extension == ".md") << entry.path();
    }
}

}  // namespace
