// assetgen's machine folders, sounds, pictures and archives from the fixture sources, read back
// with python's readers, libpng and the manifest; and the machine sources it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/textures/Image.h"
#include "tests/support/AssetgenRun.h"
#include "tests/support/PackManifest.h"
#include "tests/support/PythonReference.h"
#include "tests/support/TempDocuments.h"
#include "tests/support/WaveSamples.h"

namespace {

namespace fs = std::filesystem;
using testing_support::assetgenFixture;
using testing_support::runAssetgen;

// Drives the assetgen tool as its users do: each test runs commands through runAssetgen into a
// temp folder of its own, then checks the exit code, the printed text, the files made and the
// manifest beside them. The commands build on each other through that folder, so order matters: a
// symbol sheet must exist before the machine that names it, and a machine folder before the zip
// that packs it. Good sources go through run, which expects exit code 0, while refused ones call
// runAssetgen directly to look at code 2 and the message. The last test replays a whole pack and
// compares it with the one the build made.
class AssetgenPack : public testing::Test {
protected:
    void SetUp() override { out = testing_support::makeUniqueTempFolder("assetgen-pack"); }
    // Runs after a failed test too, so no output is left behind for inspection.
    void TearDown() override { fs::remove_all(out); }

    // For commands that must succeed. ASSERT_EQ returns from this function only, so after a
    // failure the test body still goes on to its next line; the tool's output is in the failure
    // message.
    void run(const std::vector<std::string>& arguments) {
        const auto result = runAssetgen(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }
    // A file that is missing or does not parse fails the test here, under its relative path, and
    // the caller carries on with whatever value was read.
    Json::Value readJson(const std::string& relative) {
        std::ifstream in(out + "/" + relative);
        Json::Value value;
        EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, nullptr)) << relative;
        return value;
    }

    std::string out;
};

// The slot engine's reading of a sprite reference: no extension, no "-hd".
std::string frameOf(std::string packerId) {
    // The id must hold a dot, since erasing from npos throws. "Symbols-hd/Cherry.png" becomes
    // "Symbols-hd/Cherry" here and "Symbols/Cherry" below.
    packerId.erase(packerId.rfind('.'));
    // Only the first "-hd" is cut out, wherever it stands, and the text after it is kept.
    const std::size_t hd = packerId.find("-hd");
    return hd == std::string::npos ? packerId : packerId.erase(hd, 3);
}

TEST_F(AssetgenPack, MachineFolderNamesOnlyFramesItsSheetsHold) {
    // The symbol sheet goes into a folder of its own, so that the machine can find it only through
    // --symbols and each folder has a separate manifest to check against.
    run({"sheet", assetgenFixture("Symbols.json"), "--out", out + "/shared"});
    run({"machine", assetgenFixture("FruitMachine.json"), "--out", out, "--symbols", out + "/shared"});
    const testing_support::PackManifest manifest(out);
    const Json::Value skin = readJson("FruitMachine/SkinDefinition.json");
    EXPECT_EQ(skin["CanvasX"].asInt(), 960);  // twice the source's points: the loader halves it
    EXPECT_EQ(skin["CanvasY"].asInt(), 640);
    ASSERT_EQ(skin["UsedTextures"].size(), 1u);
    EXPECT_EQ(skin["UsedTextures"][0].asString(), "FruitMachineSkin-hd.png");
    // Maps an animation's folder to its number of frames; a folder of plain stills is not a
    // member.
    const Json::Value& animations = manifest.root()["sheets"]["FruitMachine/FruitMachineSkin"]["animations"];
    std::vector<std::string> kinds;
    // Each element adds one summary line to kinds, in the order of the definition, so one
    // comparison after the loop covers their number, order and way of drawing.
    for (const Json::Value& element : skin["DisplayElements"]) {
        const std::string type = element["type"].asString();
        // Every element says how it is drawn: the loader reads a missing number as 0.
        for (const char* key : {"x", "y", "width", "height", "rotation", "alpha", "scaleX", "scaleY"}) {
            EXPECT_TRUE(element[key].isNumeric()) << type << " " << key;
        }
        // A rect element draws no picture: it must carry no packerId, and the picture checks below
        // would have nothing to read.
        if (element["isRect"].asBool()) {
            EXPECT_FALSE(element.isMember("packerId")) << type;
            kinds.push_back(type + ": none");
            continue;
        }
        EXPECT_EQ(element["textureName"].asString(), "FruitMachineSkin-hd.png");
        const std::string packerId = element["packerId"].asString();
        // The reference names a frame; its folder is the animation that an animated element plays
        // and whose frames a button's states pick.
        EXPECT_TRUE(manifest.frame(frameOf(packerId)).found) << type << " " << packerId;
        // Everything before the last slash. "FruitMachineSkin/Logo.png" gives the sheet's own
        // name, which marks a still; any other folder has to be an animation.
        const std::string folder = packerId.substr(0, packerId.rfind('/'));
        if (folder != "FruitMachineSkin") {
            // Asserted before the count is read, because a missing member would read as 0 frames.
            ASSERT_TRUE(animations.isMember(folder)) << type << " " << packerId;
            kinds.push_back(
                type + ": " + std::to_string(animations[folder].asInt()) + " frames, " +
                (element["isAnimated"].asBool() ? "played" : "from " + packerId.substr(folder.size() + 1)));
        } else {
            EXPECT_FALSE(element["isAnimated"].asBool()) << type;
            kinds.push_back(type + ": frame");
        }
    }
    // Buttons name a first frame but are not played, so they read "from 01.png", while animated
    // elements read "played".
    EXPECT_EQ(kinds, (std::vector<std::string>{
                         "Background: frame", "Machine Holder: none", "Icon (0,0): none", "Icon (0,1): none",
                         "Icon (1,0): none", "Spin Button: 3 frames, from 01.png",
                         "Bet Up Button: 3 frames, from 01.png", "Win Field: none",
                         "Anticipation Height: 3 frames, played", "Lights: 2 frames, played"}));
    // Index 9 is the tenth element, "Lights" in the list above.
    EXPECT_EQ(skin["DisplayElements"][9]["alpha"].asDouble(), 0.5);

    const Json::Value symbols = readJson("FruitMachine/SymbolDefinition.json");
    ASSERT_EQ(symbols["UsedTextures"].size(), 1u);
    EXPECT_EQ(symbols["UsedTextures"][0].asString(), "Symbols-hd.png");
    // The symbols' frames are looked up in the shared folder's manifest, not in the machine's.
    const testing_support::PackManifest shared(out + "/shared");
    std::vector<std::string> ids;
    for (const Json::Value& record : symbols["Symbols"]) {
        ids.push_back(record["id"].asString());
        EXPECT_TRUE(shared.frame(frameOf(record["packerId"].asString())).found) << record["packerId"];
        EXPECT_EQ(record["textureName"].asString(), "Symbols-hd.png");
        // A missing key reads as null, which is not a string, so the key has to be written even
        // when it has no animation to name.
        EXPECT_TRUE(record["winOutroAnim"].isString());
    }
    // Ids are compared as text: "12_a" and "12_b" are two records that a number could not tell
    // apart.
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "9", "12_a", "12_b"}));
    EXPECT_EQ(symbols["Reels"].size(), 5u);
    EXPECT_EQ(symbols["PayTable"][0]["x3"].asInt(), 10);
    EXPECT_TRUE(manifest.root()["machines"].isMember("FruitMachine"));
}

TEST_F(AssetgenPack, FaultyMachinesExitWith2NamingFileAndObject) {
    // The sheet is made first so that "Symbols" is found and each case fails for its own fault,
    // not for a missing sheet.
    run({"sheet", assetgenFixture("Symbols.json"), "--out", out});
    // The part the cases share, without braces: the loop joins it to a case's body with a comma
    // and wraps both in one object.
    const std::string base = R"("canvas": [480, 320], "elements": [], "symbolSheets": ["Symbols"])";
    const std::pair<std::string, std::string> cases[] = {
        {R"("symbols": [{"id": "1", "packerId": "Symbols/Plum.png"}], "reels": [[1]])",
         "symbol \"1\": \"packerId\" Symbols/Plum.png names no frame of the symbol sheets"},
        {R"("symbols": [{"id": "1", "packerId": "Symbols/Cherry.png"}], "reels": [[1, 4]])",
         "reel 0: holds 4, which no symbol has"},
        {R"("symbols": [{"id": "32", "packerId": "Symbols/Cherry.png"}], "reels": [[1]])",
         "symbol \"32\": the id"},
        {R"("symbols": [{"id": "1", "packerId": "Symbols/Cherry.png"}], "reels": [[1]], "pays": [{"id": 1, "y3": 5}])",
         "pay row 1: \"y3\" is not a count key"},
        {R"("symbols": [], "reels": [])", "reels: is a list of 1 to 16 reel strips"},
    };
    for (const auto& [body, message] : cases) {
        const std::string source = out + "/sources/Broken.json";
        fs::create_directories(out + "/sources");
        // The temporary stream closes at the end of this statement, so the source is complete on
        // disk before assetgen reads it. Opening it again also empties the file of the case
        // before.
        std::ofstream(source) << "{" << base << ", " << body << "}";
        const auto result = runAssetgen({"machine", source, "--out", out});
        EXPECT_EQ(result.exitCode, 2) << body;
        // The message must follow the source's path and a colon directly, which checks that the
        // right file is named.
        EXPECT_NE(result.output.find(source + ": " + message), std::string::npos) << result.output;
    }
    // Written out whole because its symbolSheets differs from the shared part. Its reel also holds
    // a 1 that no symbol has, yet the missing sheet must be reported.
    std::ofstream(out + "/sources/Elsewhere.json")
        << R"({"canvas": [480, 320], "elements": [], "symbolSheets": ["Gems"], "symbols": [], "reels": [[1]]})";
    const auto missing = runAssetgen({"machine", out + "/sources/Elsewhere.json", "--out", out});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("symbolSheets: no sheet \"Gems\""), std::string::npos) << missing.output;
}

TEST_F(AssetgenPack, SoundsAreMonoWavesThatPythonReads) {
    // With --folder the files land below that folder, and the manifest keys carry it too, as in
    // "sounds/button_click.wav".
    run({"sound", assetgenFixture("Sounds.json"), "--out", out, "--folder", "sounds"});
    // The .mp3 goes through the same wave reader as the others: it holds wave data in spite of its
    // name.
    const auto result = testing_support::runPythonReference(
        "assetgen_outputs.py", {"waves", out + "/sounds/button_click.wav", out + "/sounds/reel_stop.wav",
                                out + "/sounds/lobby_theme.mp3"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(testing_support::outputLines(result.output),
              (std::vector<std::string>{"button_click.wav 1 22050 2 4410", "reel_stop.wav 1 22050 2 6615",
                                        "lobby_theme.mp3 1 22050 2 66150"}));

    // Effects start and end in silence; music loops: its last sample leads into its first.
    auto samples = [&](const std::string& name) {
        std::ifstream in(out + "/sounds/" + name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int> values;
        // Samples start after the 44 bytes of a plain wave header. The bound i + 1 keeps a lone
        // last byte from being read as half a sample.
        for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
            // Low byte first. Going through uint8_t stops a byte of 0x80 or more from spreading
            // its sign over the other one; the int16_t cast then gives the sample its sign: bytes
            // 38 FF make 0xFF38, which is -200.
            values.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                       (static_cast<std::uint8_t>(bytes[i + 1]) << 8)));
        }
        return values;
    };
    const std::vector<int> click = samples("button_click.wav");
    EXPECT_EQ(click.front(), 0);
    // The last sample need only be near silence, as the fade may stop one step short of 0.
    EXPECT_LT(std::abs(click.back()), 200);
    const std::vector<int> theme = samples("lobby_theme.mp3");
    // The step from the last sample back to the first is what a listener hears at the loop's seam,
    // so it is bounded rather than either value alone.
    EXPECT_LT(std::abs(theme.back() - theme.front()), 1500);
    EXPECT_LT(std::abs(theme.front()), 100);  // every partial starts its cycle at 0
    // Pitches come from the names, so two effects sound apart.
    const testing_support::PackManifest manifest(out);
    EXPECT_NE(manifest.root()["sounds"]["sounds/button_click.wav"]["pitch"],
              manifest.root()["sounds"]["sounds/reel_stop.wav"]["pitch"]);
}

TEST_F(AssetgenPack, DesignedSoundsAreTheSameBytesEveryRunAndLoopsMeetAtTheSeam) {
    // Two folders, so that neither run can see or reuse the other's files.
    run({"sound", assetgenFixture("Sounds.json"), "--out", out + "/first"});
    run({"sound", assetgenFixture("Sounds.json"), "--out", out + "/second"});
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    for (const char* name : {"chime.wav", "crackle.wav", "button_click.wav", "lobby_theme.mp3"}) {
        SCOPED_TRACE(name);
        const std::string first = bytes(out + "/first/" + name);
        // A file that cannot be opened reads as an empty string, and two of those would compare
        // equal. More than 44 bytes also means there is something after the header.
        EXPECT_GT(first.size(), 44u);
        EXPECT_EQ(first, bytes(out + "/second/" + name));
    }
    const testing_support::PackManifest manifest(out + "/first");
    const Json::Value& sounds = manifest.root()["sounds"];
    EXPECT_EQ(sounds["chime.wav"]["voices"].asInt(), 2);
    EXPECT_FALSE(sounds["chime.wav"]["loop"].asBool());
    EXPECT_TRUE(sounds["crackle.wav"]["loop"].asBool());
    EXPECT_TRUE(sounds["lobby_theme.mp3"]["loop"].asBool());

    using testing_support::WaveSamples;
    const WaveSamples chime = WaveSamples::read(out + "/first/chime.wav");
    ASSERT_TRUE(chime.ok);
    EXPECT_EQ(chime.samples.size(), 17640u);
    EXPECT_EQ(chime.samples.front(), 0);
    EXPECT_EQ(chime.samples.back(), 0);         // faded out, not cut off
    // 0.7 * 32767 is 22936.9, so with a tolerance of 1 the peak may be 22936 or 22937.
    EXPECT_NEAR(chime.peak(), 0.7 * 32767, 1);  // scaled to its level, whatever its voices add up to
    std::size_t loudest = 0;
    // The place found here is handed to the next check, which looks at the sound where it is
    // loudest. With two voices in the chime, no single partial may dominate there.
    chime.loudestWindow(1102, &loudest);
    EXPECT_LT(chime.strongestPartialShare(loudest), 0.8);
    // What rings past a loop's end is heard at its start: no step at the seam.
    const WaveSamples crackle = WaveSamples::read(out + "/first/crackle.wav");
    ASSERT_TRUE(crackle.ok);
    EXPECT_LE(crackle.seamStepShare(), 0.5);
    // Unlike the chime, which starts at exactly 0, this loop starts in the middle of sound.
    EXPECT_GT(std::abs(crackle.samples.front()), 0);
}

TEST_F(AssetgenPack, FaultySoundsExitWith2NamingFileAndObject) {
    // Each voice is put into the same source as the only voice of one effect, "s.wav". The last
    // two are well formed but silent, by rests alone or by a gain of 0, and are refused as well.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"timbre": "kazoo"})", "sound \"s.wav\": voices[0]: no timbre \"kazoo\""},
        {R"({"notes": "C4 H4"})", "voices[0]: \"notes\": \"H4\" is no note, chord (C4+E4) or rest (-)"},
        {R"({"notes": "C4+"})", "is no note"},
        {R"({"notes": "C4", "pitch": 2})", "voices[0]: unknown key \"pitch\""},
        {R"({"notes": "C4", "decay": -1})", "\"decay\" is a number of 0 to 30"},
        {R"({"lowpass": [100, "high"]})", "\"lowpass\" is a number or a pair [from, to]"},
        {R"({"partials": [[0, 1]]})", "\"partials\" are pairs [multiple, weight]"},
        {R"({"notes": "- -"})", "sound \"s.wav\": its voices make no sound"},
        {R"({"gain": 0})", "its voices make no sound"},
    };
    fs::create_directories(out + "/sources");
    const std::string source = out + "/sources/Broken.json";
    for (const auto& [voice, message] : cases) {
        SCOPED_TRACE(voice);
        std::ofstream(source)
            << R"({"sounds": [{"name": "s.wav", "kind": "effect", "seconds": 0.2, "voices": [)" << voice
            << "]}]}";
        const auto result = runAssetgen({"sound", source, "--out", out});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
        // A refused source must leave no sound behind. The cases share one output folder, so a
        // file written by one would fail the later ones too.
        EXPECT_FALSE(fs::exists(out + "/s.wav"));
    }
}

TEST_F(AssetgenPack, PicturesHaveTheirSizeProbeAndName) {
    run({"picture", assetgenFixture("Pictures.json"), "--out", out});
    const testing_support::PackManifest manifest(out);
    struct Case {
        const char* name;
        int width;
        bool jpeg;
        const char* text;  // the caption, the only words painted
    };
    for (const Case& c : {Case{"icon_fruit.png", 128, false, ""}, Case{"player_42.png", 100, false, "Ann"},
                          Case{"friend_7-hd.jpeg", 80, true, ""}}) {
        const std::string name = c.name;
        const int width = c.width;
        SCOPED_TRACE(name);
        std::ifstream in(out + "/" + name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 3u);
        // FF D8 FF are the first bytes of a JPEG. The comparison must come out true for the .jpeg
        // name and false for the .png names.
        EXPECT_EQ(bytes.compare(0, 3, "\xFF\xD8\xFF") == 0, c.jpeg);  // the file's kind by its name
        engine::Image image;
        ASSERT_TRUE(image.decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_EQ(image.width(), width);
        const Json::Value& record = manifest.root()["pictures"][name];
        EXPECT_EQ(record["text"].asString(), c.text);
        // Pixels lie row by row with four bytes each. A probe at [10, 2] in a picture 128 wide
        // starts at byte (2 * 128 + 10) * 4 = 1064.
        const std::uint8_t* probe =
            &image.pixels()[(static_cast<std::size_t>(record["probe"][1].asInt()) * image.width() +
                             record["probe"][0].asInt()) *
                            4];
        // A JPEG keeps a flat colour within a few levels.
        const int tolerance = c.jpeg ? 6 : 0;
        // Red, green and blue only; the fourth byte is not compared.
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(probe[channel], record["colour"][channel].asInt(), tolerance) << channel;
        }
    }
}

TEST_F(AssetgenPack, ArchivesHoldTheFolderSortedWithFixedTimesAndTheirMd5) {
    // The symbol sheet lands beside the machine's folder, not in it, so it is no part of the
    // archive. Without --symbols the machine finds it in the output folder.
    run({"sheet", assetgenFixture("Symbols.json"), "--out", out});
    run({"machine", assetgenFixture("FruitMachine.json"), "--out", out});
    const std::string zip = out + "/archives/FruitMachine.zip";
    const auto made = runAssetgen({"zip", out + "/FruitMachine", "--out", zip});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const auto listed = testing_support::runPythonReference("assetgen_outputs.py", {"zip", zip});
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    const std::vector<std::string> lines = testing_support::outputLines(listed.output);
    // Four entries and a closing line with the hash. Asserted because the code below takes the
    // last line off and cuts into it.
    ASSERT_EQ(lines.size(), 5u);
    // 1980-01-01 is the earliest date a zip entry can hold. A real file time here would change the
    // archive's bytes from one build to the next.
    EXPECT_EQ(
        std::vector<std::string>(lines.begin(), lines.end() - 1),
        (std::vector<std::string>{
            "FruitMachineSkin-hd.json 1980-01-01 00:00:00", "FruitMachineSkin-hd.png 1980-01-01 00:00:00",
            "SkinDefinition.json 1980-01-01 00:00:00", "SymbolDefinition.json 1980-01-01 00:00:00"}));
    // Drops the line's first four characters and keeps the hash.
    const std::string md5 = lines.back().substr(4);
    EXPECT_EQ(md5.size(), 32u);
    EXPECT_EQ(made.output, "") << "the hash goes beside the archive, not into the build's output";
    auto md5Of = [](const std::string& archive) {
        std::ifstream in(archive + ".md5");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // The whole .md5 file is compared, so it holds the bare hash, with no file name or line end.
    EXPECT_EQ(md5Of(zip), md5);

    // The same folder gives the same archive.
    const auto again = runAssetgen({"zip", out + "/FruitMachine", "--out", out + "/again.zip"});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(md5Of(out + "/again.zip"), md5);
    // The archive's record is in the manifest of the folder the zip was written to, under its file
    // name.
    EXPECT_EQ(testing_support::PackManifest(out + "/archives")
                  .root()["archives"]["FruitMachine.zip"]["md5"]
                  .asString(),
              md5);
}

}  // namespace

namespace {

// The build functions make the fixture pack at build time, one command per source; the same
// commands run by hand give the same bytes.
TEST_F(AssetgenPack, TheBuildTimePackEqualsTheCommandsRunByHand) {
    const std::string fixtures = std::string(GLH_FIXTURES_DIR) + "/assetgen/";
    // The order counts: the Symbols sheet comes before the machine that uses it, and the zip comes
    // last because it packs the folder the machine command makes.
    for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
             {"sheet", fixtures + "Gallery.json", "--out", out},
             {"sheet", fixtures + "Symbols.json", "--out", out},
             {"layout", fixtures + "Lobby.json", "--out", out},
             {"layout", fixtures + "ui/Gift.json", "--out", out, "--folder", "ui"},
             {"layout", fixtures + "HUD.json", "--out", out, "--hud"},
             {"machine", fixtures + "FruitMachine.json", "--out", out},
             {"sound", fixtures + "Sounds.json", "--out", out + "/sounds"},
             {"picture", fixtures + "Pictures.json", "--out", out},
             {"zip", out + "/FruitMachine", "--out", out + "/archives/FruitMachine.zip"},
         }) {
        run(command);
    }
    std::vector<std::string> compared;
    // The walk covers the build's pack, and each file there needs a twin at the same relative path
    // in the folder made by hand.
    for (const auto& entry : fs::recursive_directory_iterator(GLH_ASSETGEN_FIXTURE_PACK)) {
        const std::string name = fs::relative(entry.path(), GLH_ASSETGEN_FIXTURE_PACK).string();
        // Folders have no bytes to compare, and files whose names start with a dot are left out of
        // the comparison.
        if (!entry.is_regular_file() || entry.path().filename().string().front() == '.') {
            continue;
        }
        std::ifstream built(entry.path(), std::ios::binary);
        std::ifstream byHand(out + "/" + name, std::ios::binary);
        ASSERT_TRUE(byHand.good()) << name;
        // Given both ends, std::equal also compares lengths, so a file that is only the beginning
        // of the other fails.
        EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(built), std::istreambuf_iterator<char>(),
                               std::istreambuf_iterator<char>(byHand), std::istreambuf_iterator<char>()))
            << name;
        compared.push_back(name);
    }
    // An empty or half-made pack would pass the loop with little or nothing compared; this floor
    // catches it.
    EXPECT_GE(compared.size(), 25u);
}

}  // namespace
