#include "app/host/HostDevice.h"

#include <cstdlib>
#include <random>

#include "GlimmerhallVersion.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Log.h"
#include "studio/services/platform/KEGenericUtils.h"

namespace host {
namespace {

bool looksLikeId(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

std::string HostDevice::vendorId() {
    const std::string path = engine::DocumentsFolder::resolve(kVendorIdFile, "HostDevice");
    if (path.empty()) {
        return std::string();
    }
    if (const auto kept = engine::FileUtils::readFile(path); kept && looksLikeId(*kept)) {
        return *kept;
    }
    // A device id, not a game draw: it must differ between machines, seeded runs or not.
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) id.push_back("0123456789abcdef"[digit(device)]);
    if (!engine::AtomicFile::writeWhole(path, id)) {
        engine::log(engine::LogPriority::Error, "HostDevice", "cannot keep the vendor id in %s",
                    path.c_str());
    }
    return id;
}

void HostDevice::configure() {
    if (const char* url = std::getenv("GLH_SERVER_URL")) {
        lumora::ServerAddresses::setGameServerBase(url);
    }
    kestrane::KEGenericUtils* device = kestrane::KEGenericUtils::GetInstance();
    device->SetIdentifierForVendor(vendorId());
    device->SetVersionName(GLIMMERHALL_VERSION);
}

}  // namespace host
