#pragma once

// For suites that link the framework: display settings, asset folders and display caches for one
// test, put back afterwards. Header only, as the support library links the engine alone.

#include <string>
#include <vector>

#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "tests/support/ErrorReportText.h"

namespace testing_support {

// Start values, the HD flag as asked, resolution factor 1, and the display fixtures as the asset
// folder. On destruction the sprite sheets are forgotten and the framework's textures dropped.
class DisplayScope {
public:
    explicit DisplayScope(bool hd = true) : previousFolders_(engine::FileUtils::assetFolders()) {
        lumora::EngineUtils::GetInstance()->ResetDisplayValuesForTesting();
        lumora::EngineUtils::GetInstance()->setIsHDDisplay(hd);
        engine::FileUtils::setAssetFolders({std::string(GLH_FIXTURES_DIR) + "/display"});
    }
    ~DisplayScope() {
        lumora::LMRSpriteFrameCache::GetInstance()->PurgeCachedData();
        lumora::LMRTextureCache::GetInstance()->forceRemoveAllTextures();
        lumora::EngineUtils::GetInstance()->ResetDisplayValuesForTesting();
        engine::FileUtils::setAssetFolders(previousFolders_);
    }
    DisplayScope(const DisplayScope&) = delete;
    DisplayScope& operator=(const DisplayScope&) = delete;

private:
    std::vector<std::string> previousFolders_;
};

// Records the error tracker's reports as JSON texts, delivered at each frame().
class ErrorReports : public engine::Object {
public:
    static ErrorReports* create() {
        auto* reports = new ErrorReports();
        frame();
        lumora::LMRNotificationCenter::sharedNotificationCenter()->addObserver(
            reports, &ErrorReports::onReport, kestrane::KEInhouseErrorEvents::AddToQueue());
        return reports;
    }
    void stop() {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(
            this, kestrane::KEInhouseErrorEvents::AddToQueue());
        release();
    }
    static void frame() {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
        engine::AutoreleasePool::instance().drain();
    }
    void onReport(engine::Object* report) { texts.push_back(testing_support::errorReportJson(report)); }

    std::vector<std::string> texts;
};

// The report text the tracker files for a tag and message with the build's owner.
inline std::string reportText(const std::string& tag, const std::string& message, const std::string& owner) {
    return "{\"error_message\":\"" + message + "\",\"error_tag\":\"" + tag + "\",\"owner_id\":\"" + owner +
           "\"}";
}

}  // namespace testing_support
