// The whole pack through the framework, as the game asks for it: every sheet of the manifests by
// the framework's texture and sprite-frame caches, every layout laid out on a plain screen with
// each of its plain objects looked up by name, every bitmap and TrueType font, every sound through
// the audio engine's recording backend; from the app package and from a documents folder that the
// built archives are unpacked into. No missing-asset sign may show, and every name of
// assets/required-names.json resolves. A copy of the pack with one thing taken away shows that
// the checks name what is missing.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LMREngine/Assets/MissingAssetWatch.h"
#include "LMREngine/Files/ZipArchive.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Text/LMRTTFLabel.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/text/BitmapFont.h"
#include "engine/textures/TextureCache.h"
#include "tests/pack/GamePack.h"
#include "tests/pack/RequiredNames.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"
#include "tests/support/TempDocuments.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GamePack;

Json::Value readJson(const fs::path& path) {
    std::ifstream in(path);
    Json::Value root;
    Json::CharReaderBuilder reader;
    std::string errors;
    Json::parseFromStream(reader, in, &root, &errors);
    return root;
}

void writeJson(const fs::path& path, const Json::Value& root) {
    std::ofstream(path) << Json::writeString(Json::StreamWriterBuilder(), root);
}

bool unzip(const fs::path& archive, const fs::path& folder) {
    fs::create_directories(folder);
    auto* zip = new lumora::ZipArchive();
    const bool done = zip->UnzipOpenFile(archive.string()) && zip->UnzipFileTo(folder.string(), true);
    zip->UnzipCloseFile();
    zip->release();
    return done;
}

// The served folders keep each archive's checksum file beside it; only the archives are unpacked.
bool isArchive(const fs::directory_entry& entry) {
    return entry.path().extension() == ".zip";
}

// The built archives unpacked as the game keeps them: machine folders by machine name, the shared
// symbol and wild sheets in folders of their own, each event's resources in a folder of its name.
void unpackBuiltArchives(const fs::path& documents) {
    const fs::path files = fs::path(GLH_SERVER_DATA_DIR) / "files";
    for (const fs::directory_entry& machine : fs::directory_iterator(files / "machines")) {
        for (const fs::directory_entry& archive : fs::directory_iterator(machine.path())) {
            if (!isArchive(archive)) {
                continue;
            }
            EXPECT_TRUE(unzip(archive.path(), documents / machine.path().filename())) << archive.path();
        }
    }
    const std::pair<const char*, const char*> shared[] = {{"animations/symbols", "SymbolsAndAnimations"},
                                                          {"animations/wild", "WildAnimation"}};
    for (const auto& [from, to] : shared) {
        for (const fs::directory_entry& archive : fs::directory_iterator(files / from)) {
            if (!isArchive(archive)) {
                continue;
            }
            EXPECT_TRUE(unzip(archive.path(), documents / to)) << archive.path();
        }
    }
    for (const char* named : {"bonus", "events"}) {
        for (const fs::directory_entry& archive : fs::directory_iterator(files / named)) {
            if (!isArchive(archive)) {
                continue;
            }
            EXPECT_TRUE(unzip(archive.path(), documents / archive.path().stem())) << archive.path();
        }
    }
}

// What the pack holds, by the manifests of the game's pack and of the served folders.
struct PackContents {
    std::vector<std::string> sheets;  // names the framework loads them by
    std::vector<std::pair<std::string, std::vector<std::string>>> layouts;  // path and plain objects
    std::vector<std::string> bitmapFonts;
    std::vector<std::string> sounds;

    void add(const Json::Value& manifest, const std::string& folder) {
        for (const std::string& sheet : manifest["sheets"].getMemberNames()) {
            sheets.push_back(folder + sheet);
        }
        for (const std::string& layout : manifest["layouts"].getMemberNames()) {
            const Json::Value& entry = manifest["layouts"][layout];
            if (entry["form"].asString() == "hud") {
                continue;  // the HUD reads its own form, not through the layout reader
            }
            std::vector<std::string> plain;
            for (const Json::Value& object : entry["objects"]) {
                if (object["type"].asString() == "bo") {
                    plain.push_back(object["name"].asString());
                }
            }
            layouts.emplace_back(folder + layout, plain);
        }
        for (const std::string& font : manifest["fonts"].getMemberNames()) {
            bitmapFonts.push_back(font.substr(0, font.size() - std::string("-hd").size()));
        }
        for (const std::string& sound : manifest["sounds"].getMemberNames()) {
            sounds.push_back(sound);
        }
    }

    static PackContents built() {
        PackContents contents;
        contents.add(readJson(fs::path(GLH_GAME_PACK_DIR) / "pack-manifest.json"), "");
        const fs::path served = GLH_SERVED_PACK_DIR;
        contents.add(readJson(served / "pack-manifest.json"), "");
        for (const fs::directory_entry& event : fs::directory_iterator(served / "events")) {
            contents.add(readJson(event.path() / "pack-manifest.json"),
                         event.path().filename().string() + "/");
        }
        return contents;
    }
};

// Loads everything the contents name through the framework under a missing-asset watch; the
// watch's report, empty when nothing was missing.
std::string loadThroughTheFramework(const PackContents& contents) {
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    centre->ProcessFiredNotifications();
    lumora::MissingAssetWatch watch;
    for (const std::string& sheet : contents.sheets) {
        lumora::LMRTextureCache::LoadTexture(sheet, false, "png");
        lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(sheet, false);
        lumora::LMRTextureCache::UnloadTexture(sheet);
    }
    for (const auto& [path, plain] : contents.layouts) {
        auto* screen = new lumora::LMRGameScreen();
        screen->LayoutScreen(path, 1);
        for (const std::string& name : plain) {
            screen->GetLayoutObjectByName(name);
        }
        screen->release();
    }
    for (const std::string& font : contents.bitmapFonts) {
        auto* label = new lumora::LMRBMFontLabel(font, 200, 1);
        label->SetText("0123456789");
        label->release();
    }
    for (const char* face : {"AdobeClean-BoldSemiCn", "BatmanForeverAlternate", "arial"}) {
        auto* label = new lumora::LMRTTFLabel(face, 14, 1);
        label->setText("Glimmerhall");
        label->release();
    }
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.setBackend(std::make_unique<engine::RecordingAudioBackend>());
    for (const std::string& sound : contents.sounds) {
        audio.playEffect(sound);
    }
    audio.end();
    engine::AutoreleasePool::instance().drain();
    lumora::LMRTextureCache::CleanUpTextures();
    centre->ProcessFiredNotifications();
    return watch.report();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

class PackLoad : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        unpackBuiltArchives(documents.path());
    }
    void TearDown() override { engine::FileUtils::setPackagePath(""); }

    // Each asset by name from the documents folder first, then from the package (empty: none).
    void lookIn(const std::string& folder, const std::string& package) {
        // Nothing read from an earlier pass may stand in for a file of this one.
        lumora::LMRSpriteFrameCache::GetInstance()->PurgeCachedData();
        lumora::LMRTextureCache::GetInstance()->forceRemoveAllTextures();
        engine::BitmapFont::purgeCache();
        engine::TextureCache::instance().removeAllTextures();
        engine::FileUtils::setAssetFolders({folder});
        engine::FileUtils::setPackagePath(package);
    }

    testing_support::HeadlessGL gl{960, 640};
    testing_support::DisplayScope display{true};
    testing_support::TempDocuments documents;
    testing_support::RequiredNames required{std::string(GLH_ASSETS_DIR) + "/required-names.json"};
};

TEST_F(PackLoad, EverythingLoadsAndEveryRunTimeNameResolves) {
    ASSERT_TRUE(required.ok());
    lookIn(documents.path(), GamePack::package());
    const PackContents contents = PackContents::built();
    ASSERT_FALSE(contents.sheets.empty());
    EXPECT_EQ(loadThroughTheFramework(contents), "");
    EXPECT_GT(required.expanded().size(), 200u);
    EXPECT_EQ(joined(required.missing()), "");
}

// Each case takes one thing out of a copy of the pack (the package's files with the archives
// unpacked beside them); the load pass or the names check must name it.
TEST_F(PackLoad, WhatATakenAwayAssetBreaksIsNamed) {
    ASSERT_TRUE(required.ok());
    const fs::path unpacked = fs::path(documents.path()) / "package";
    // The package's entries all lie under "assets/"; python3's zipfile unpacks it whole.
    const std::string command =
        "python3 -m zipfile -e '" + GamePack::package() + "' '" + unpacked.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const fs::path pack = unpacked / "assets";
    for (const fs::directory_entry& entry : fs::directory_iterator(documents.path())) {
        if (entry.path() != unpacked) {
            fs::rename(entry.path(), pack / entry.path().filename());
        }
    }
    auto dropFrame = [&](const char* description, const std::string& frame) {
        Json::Value root = readJson(pack / description);
        Json::Value kept(Json::arrayValue);
        for (const Json::Value& entry : root["frames"]) {
            if (entry["filename"].asString() != frame) {
                kept.append(entry);
            }
        }
        EXPECT_EQ(kept.size() + 1, root["frames"].size()) << frame;
        root["frames"] = kept;
        writeJson(pack / description, root);
    };
    struct Case {
        const char* what;
        std::function<void()> takeAway;
        const char* named;  // what the report or the names check says
    };
    const Case cases[] = {
        {"a plain object's frame",
         [&] { dropFrame("SettingsScreen_00-hd.json", "SettingsScreen_00/Title.png"); },
         "Could not find Layout Object by name Title"},
        {"a frame the code names", [&] { dropFrame("BG-hd.json", "BG/BottomBG.png"); },
         "frames BG/BottomBG (BG)"},
        {"an animation's frame", [&] { dropFrame("HUD-hd.json", "HUD/Numbers/09.png"); },
         "animations HUD/Numbers"},
        {"a sheet description", [&] { fs::remove(pack / "Border-hd.json"); },
         "Border-hd.json does not exists"},
        {"a font page", [&] { fs::remove(pack / "Batman_Forever_60-hd_0.png"); },
         "Batman_Forever_60-hd_0.png"},
        {"a numbered sound", [&] { fs::remove(pack / "planet_7_hit_3.wav"); }, "files planet_7_hit_3.wav"},
        {"a machine's win animation sheet",
         [&] { fs::remove(pack / "SymbolsAndAnimations" / "WinBell-hd.json"); },
         "animations WinBell (SymbolsAndAnimations/WinBell)"},
        {"a machine's spin look",
         [&] { fs::rename(pack / "ICEAGE" / "ICEAGE_Skin-hd.json", pack / "ICEAGE" / "x.json"); },
         "animations ICEAGE_Skin/SpinButton/StopButton"},
    };
    const fs::path copy = fs::path(documents.path()) / "copy";
    const PackContents contents = PackContents::built();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(copy);
        fs::copy(pack, copy, fs::copy_options::recursive);
        const fs::path original = pack;
        fs::rename(pack, unpacked / "kept");
        fs::rename(copy, pack);
        c.takeAway();
        lookIn(pack.string(), "");
        const std::string found = loadThroughTheFramework(contents) + joined(required.missing());
        EXPECT_NE(found.find(c.named), std::string::npos) << found;
        fs::remove_all(pack);
        fs::rename(unpacked / "kept", original);
    }
    // The whole copy, untouched, holds everything.
    lookIn(pack.string(), "");
    EXPECT_EQ(loadThroughTheFramework(contents) + joined(required.missing()), "");
}

}  // namespace
