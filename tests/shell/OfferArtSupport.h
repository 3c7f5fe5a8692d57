#pragma once

// The offers' art of the shell's tests (made by the build from fixtures/offers into
// GLH_OFFER_FIXTURES_DIR): a downloaded resource's three files copied where the game looks for
// them, the event resources' folder of the documents, and the offer screens' own layouts as an
// asset folder.

#include <filesystem>
#include <string>
#include <vector>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "engine/files/FileUtils.h"
#include "tests/shell/HUDTestSupport.h"

namespace testing_support {

// The three files of a downloaded popup resource.
inline std::vector<std::string> offerArtFiles(const std::string& name) {
    return {name + "_layout_iPhone4.json", name + "_00-hd.json", name + "_00-hd.png"};
}

// The documents' event resource folder, made when missing.
inline std::string ltemResourcesFolder() {
    const std::string folder = lumora::LMRFileSaverAdapter::GetFilePathInDocuments("LtemResources");
    std::filesystem::create_directories(folder);
    return folder;
}

// The fixture resource of that name copied into the folder, as its download would leave it; with
// `leaveOut` the file of that suffix stays away.
inline void copyOfferArt(const std::string& name, const std::string& folder,
                         const std::string& leaveOut = "") {
    std::filesystem::create_directories(folder);
    for (const std::string& file : offerArtFiles(name)) {
        if (!leaveOut.empty() && file.size() >= leaveOut.size() &&
            file.compare(file.size() - leaveOut.size(), leaveOut.size(), leaveOut) == 0) {
            std::filesystem::remove(folder + "/" + file);
            continue;
        }
        std::filesystem::copy_file(std::string(GLH_OFFER_FIXTURES_DIR) + "/" + file, folder + "/" + file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// The event resources of the special offer, the starter pack, the happy hour and the
// cross-promotion, downloaded.
inline void downloadOfferArt() {
    const std::string folder = ltemResourcesFolder();
    for (const char* name : {"special_offer", "starter_pack", "happy_hour", "cross_promo"}) {
        copyOfferArt(name, folder);
    }
}

// The shell's asset folders with the offer screens' layouts ("OutOfCoinsScreen",
// "CrossPromoScreen") behind them.
inline void addOfferScreensToAssets() {
    std::vector<std::string> folders = engine::FileUtils::assetFolders();
    folders.push_back(GLH_OFFER_FIXTURES_DIR);
    engine::FileUtils::setAssetFolders(folders);
}

// What a popup's opener hears: the close callbacks it throws, counted.
class PopUpOpener : public engine::Object {
public:
    void Closed() { ++closed; }
    int closed = 0;
};

// A test of popups pushed directly over the HUD's host screen, with the offer screens' layouts.
class OfferScreenTest : public HUDTest {
protected:
    void SetUp() override {
        HUDTest::SetUp();
        addOfferScreensToAssets();
        push(new HUDHostScreen());
    }
    void TearDown() override {
        ScreenStackScope::reset();
        HUDTest::TearDown();
    }
    static void tapAt(const lumora::LMRBasicObject* object) {
        tapDesign(object->GetCenterX(), object->GetCenterY());
    }
};

}  // namespace testing_support
