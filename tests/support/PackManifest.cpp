#include "tests/support/PackManifest.h"

#include <fstream>
#include <sstream>

namespace testing_support {

PackManifest::PackManifest(const std::string& folder) {
    std::ifstream in(folder + "/pack-manifest.json");
    std::ostringstream text;
    text << in.rdbuf();
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream stream(text.str());
    if (!Json::parseFromStream(builder, stream, &root_, &errors)) {
        root_ = Json::Value();
    }
}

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
            result.titled = entry["titled"].asBool();
            result.shape = entry["shape"].asString();
            return result;
        }
    }
    return result;
}

void PackManifest::probeOnScreen(const ManifestFrame& frame, int centreX, int centreY, int width, int height,
                                 int screenHeight, int& x, int& y) {
    // Sheet pixels are half a point each (HD art).
    x = centreX - width / 2 + (frame.probeX * 2 + frame.probeSize) / 4;
    y = screenHeight - (centreY + height / 2) + (frame.probeY * 2 + frame.probeSize) / 4;
}

void PackManifest::probeInDesign(const ManifestFrame& frame, float centreX, float centreY, float width,
                                 float height, float& x, float& y) {
    x = centreX - width / 2 + (static_cast<float>(frame.probeX) + frame.probeSize / 2.0f) / 2.0f;
    y = centreY + height / 2 - (static_cast<float>(frame.probeY) + frame.probeSize / 2.0f) / 2.0f;
}

}  // namespace testing_support
