/*
 * Loads a JSON file from the packaged assets and holds its parsed tree for the process. File text
 * goes through the JSON parser to the held pointer, and a load that fails at either step leaves
 * the earlier tree in place. The manager owns one reference to its tree.
 */
#include "LMREngine/Utils/LMRSpeechManager.h"

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/Log.h"

namespace lumora {
namespace {
constexpr const char kTag[] = "LMRSpeechManager";
}

LMRSpeechManager* LMRSpeechManager::GetInstance() {
    static LMRSpeechManager* manager = new LMRSpeechManager();
    return manager;
}

LMRSpeechManager::LMRSpeechManager() : speechData_(new engine::Dictionary()) {}

LMRSpeechManager::~LMRSpeechManager() {
    speechData_->release();
}

bool LMRSpeechManager::LoadSpeechDataFromJSON(const engine::String* name) {
    const char* fileName = name ? name->c_str() : "";
    engine::log(engine::LogPriority::Debug, kTag, "[LMR]Load speech data, filename = %s", fileName);
    const std::string text =
        LMRFileSaverAdapter::GetFileFileContent(LMRFileSaverAdapter::GetFilePathInBundle(fileName, "json"));
    if (text.empty()) {
        engine::log(engine::LogPriority::Error, kTag, "Speech data JSON : %s Not loaded.....", fileName);
        return false;
    }
    engine::Object* parsed = LMRJSONParser::ParseData(text);
    if (!parsed) {
        engine::log(engine::LogPriority::Error, kTag, "Speech data JSON : %s is not JSON", fileName);
        return false;
    }
    // The parser's result belongs to the current frame, so it must be retained to outlive it.
    // Retaining before the old tree is released also keeps the swap sound should both pointers be
    // the same object.
    parsed->retain();
    speechData_->release();
    speechData_ = parsed;
    return true;
}

}  // namespace lumora
