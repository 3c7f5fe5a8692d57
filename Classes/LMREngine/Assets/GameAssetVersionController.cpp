/*
 * Decides from two JSON version lists which assets are out of date, and keeps the installed list
 * on disk. On first use the controller aligns the installed list with the packaged one;
 * CheckVersion then compares it with the server's list and hands the newer assets to a loader,
 * which writes their versions back through EditInstalledList. Moving a downloaded file into place
 * is a separate step. Reads and writes of the installed list share one lock, since the loader's
 * thread and other callers both reach it.
 */
#include "LMREngine/Assets/GameAssetVersionController.h"

#include <json/json.h>

#include <memory>
#include <mutex>

#include "LMREngine/Assets/AssetLoader.h"
#include "LMREngine/Assets/AssetWrapper.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "engine/base/Array.h"
#include "engine/platform/Log.h"

namespace lumora {

namespace {

constexpr const char* kTag = "GameAssetVersionController";
// Stands in for a packaged list that is absent or empty. Its version 0.0 is not above an installed
// version of 0 or more, so it does not displace such a list.
constexpr const char* kEmptyList = "{\"Version\":0.0}";

bool parse(const std::string& text, Json::Value& out) {
    return GameAssetVersionController::ParseVersionList(text, out);
}

double numberOf(const Json::Value& object, const char* key) {
    // The JSON library does not allow a member lookup by name on a number, string or array, so
    // such a value gives 0.0 here, like a missing or non-numeric member.
    if (!object.isObject()) {
        return 0.0;
    }
    const Json::Value& value = object[key];
    return value.isNumeric() ? value.asDouble() : 0.0;
}

std::string textOf(const Json::Value& object, const char* key) {
    const Json::Value& value = object[key];
    return value.isString() ? value.asString() : std::string();
}

// Every read and write of the installed list; recursive, as the controller's steps nest.
std::recursive_mutex& listLock() {
    // Recursive because ReconcileWithBundle holds it while calling LoadAssetVersionListFromBundle,
    // which takes it again; a plain mutex would deadlock there. It is never destroyed, so a thread
    // still at work during exit can lock it.
    static auto* lock = new std::recursive_mutex();
    return *lock;
}

std::string installedListPath() {
    return LMRFileSaverAdapter::GetFilePathInDocuments(GameAssetVersionController::kListFile);
}

std::string packagedListName() {
    return LMRFileSaverAdapter::GetFilePathInBundle(GameAssetVersionController::kListName, "json");
}

}  // namespace

GameAssetVersionController* GameAssetVersionController::sharedGameAssetVersionController() {
    // The static's initializer runs once, on the first call, and other threads calling meanwhile
    // wait for it. The static methods, CheckVersion among them, do not go through here and so do
    // not cause the reconciling.
    static GameAssetVersionController* instance = [] {
        auto* controller = new GameAssetVersionController();
        controller->ReconcileWithBundle();
        LMRNotificationCenter::sharedNotificationCenter()->addObserver(
            controller, &GameAssetVersionController::OnAssetDownloaded, AssetLoader::kNotification);
        return controller;
    }();
    return instance;
}

void GameAssetVersionController::OnAssetDownloaded(engine::Object* /*payload*/) {}

void GameAssetVersionController::LoadAssetVersionListFromBundle() {
    std::lock_guard<std::recursive_mutex> guard(listLock());
    const std::string packaged = packagedListName();
    const std::string text = LMRFileSaverAdapter::FileExistAtPath(packaged)
                                 ? LMRFileSaverAdapter::GetFileFileContent(packaged)
                                 : "";
    LMRFileSaverAdapter::SaveFileContentToDocuments(kListFile, text.empty() ? kEmptyList : text);
}

void GameAssetVersionController::ReconcileWithBundle() {
    std::lock_guard<std::recursive_mutex> guard(listLock());
    // With no installed list there is nothing to compare: the packaged one is installed and the
    // "Assets" folder is left as it is.
    if (!LMRFileSaverAdapter::FileExistAtPath(installedListPath())) {
        LoadAssetVersionListFromBundle();
        return;
    }
    Json::Value packaged;
    Json::Value installed;
    const std::string packagedName = packagedListName();
    const std::string packagedText = LMRFileSaverAdapter::FileExistAtPath(packagedName)
                                         ? LMRFileSaverAdapter::GetFileFileContent(packagedName)
                                         : std::string(kEmptyList);
    // When either text does not parse, both the list and the "Assets" folder stay untouched, since
    // without two versions there is no ground for dropping files.
    if (!parse(packagedText, packaged) ||
        !parse(LMRFileSaverAdapter::GetFileFileContent(installedListPath()), installed)) {
        engine::log(engine::LogPriority::Error, kTag, "[Json] Invalied In GameAssetVersionController");
        return;
    }
    // Only a strictly newer package wins: installed 1.0 against packaged 1.2 is replaced, while
    // 1.2 against 1.2, or 1.3 against 1.2, keeps the downloaded assets. A list without a numeric
    // "Version" counts as 0.0.
    if (numberOf(installed, "Version") < numberOf(packaged, "Version")) {
        LMRFileSaverAdapter::RemoveFileInDocuments(kListFile);
        // The folder goes together with the list, because the list that replaces it describes the
        // packaged assets and no longer the downloaded ones.
        LMRFileSaverAdapter::RemoveFileInDocuments("Assets");
        LoadAssetVersionListFromBundle();
    }
}

void GameAssetVersionController::EditInstalledList(const std::function<void(Json::Value& list)>& change) {
    // Held from the read to the write. Otherwise two edits could both start from the same text,
    // and the one saved last would undo the other.
    std::lock_guard<std::recursive_mutex> guard(listLock());
    Json::Value list(Json::objectValue);
    if (!parse(LMRFileSaverAdapter::GetFileFileContent(installedListPath()), list) || !list.isObject()) {
        list = Json::Value(Json::objectValue);
    }
    // The callback gets an object in every case, so it may add members by name without checking.
    // It runs with the lock held, so a slow callback holds up other users of the list.
    change(list);
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    LMRFileSaverAdapter::SaveFileContentToDocuments(kListFile, Json::writeString(writer, list));
}

void GameAssetVersionController::SetInstalledVersions(const std::string& key, double textureVersion,
                                                      double jsonVersion) {
    EditInstalledList([&](Json::Value& list) { SetVersions(list, key, textureVersion, jsonVersion); });
}

void GameAssetVersionController::SetVersions(Json::Value& list, const std::string& key, double textureVersion,
                                             double jsonVersion) {
    // Looking up a missing key adds a null member, which the next test turns into an object. An
    // entry of another type is replaced as well; an existing object keeps its other members.
    Json::Value& entry = list[key];
    if (!entry.isObject()) {
        entry = Json::Value(Json::objectValue);
    }
    entry["textureVersion"] = textureVersion;
    entry["jsonVersion"] = jsonVersion;
}

std::string GameAssetVersionController::ReadInstalledList() {
    std::lock_guard<std::recursive_mutex> guard(listLock());
    return LMRFileSaverAdapter::GetFileFileContent(installedListPath());
}

bool GameAssetVersionController::IsPlainFileName(const std::string& name) {
    // The test for ".." looks anywhere in the name, so "a..png" is refused as well as "..".
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

std::string GameAssetVersionController::WithoutExtension(const std::string& name) {
    // Only the last dot counts: "coins.hd.png" gives "coins.hd", and a name without a dot comes
    // back whole.
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void GameAssetVersionController::CheckVersion(const engine::String* serverList) {
    Json::Value installed;
    // The lock is held only while the text is read; the comparison below works on this copy. A
    // list that cannot be read ends the check, as there are no versions to compare with.
    if (!parse(ReadInstalledList(), installed) || !installed.isObject()) {
        engine::log(engine::LogPriority::Error, kTag, "ERROR IN JSON ");
        return;
    }
    Json::Value server;
    const bool parsed = serverList != nullptr && parse(serverList->text(), server);
    auto* assets = new engine::Array();
    if (parsed && server.isObject() && server["result"].isArray()) {
        for (const Json::Value& element : server["result"]) {
            if (!element.isObject()) {
                continue;
            }
            const std::string textureName = textOf(element, "textureName");
            const std::string jsonName = textOf(element, "jsonName");
            // Checked before the names go into an AssetWrapper, because the loader appends them to
            // its download folder path. One refused name drops this element, and the loop goes on.
            if (!IsPlainFileName(textureName) || !IsPlainFileName(jsonName)) {
                engine::log(engine::LogPriority::Error, kTag, "refused the asset names \"%s\" and \"%s\"",
                            textureName.c_str(), jsonName.c_str());
                continue;
            }
            const std::string key = WithoutExtension(textureName);
            // The installed list decides which assets exist here: a server element whose key it
            // lacks is skipped, not added.
            if (!installed.isMember(key)) {
                continue;
            }
            const double serverVersion = numberOf(element, "textureVersion");
            // The texture version alone decides. Installed 1.0 against server 2.0 is fetched and
            // 2.0 against 2.0 is not, whatever the two "jsonVersion" values are. An installed
            // entry without a version counts as 0.0.
            if (numberOf(installed[key], "textureVersion") < serverVersion) {
                engine::log(engine::LogPriority::Info, kTag, "File Update");
                auto* asset =
                    new AssetWrapper(textureName, textOf(element, "texturePath"), serverVersion, jsonName,
                                     textOf(element, "jsonPath"), numberOf(element, "jsonVersion"));
                assets->addObject(asset);
                // The array now holds the asset, so the creating reference is given up. The same
                // goes for `assets` at the end, which the loader has retained in its constructor.
                asset->release();
            } else {
                engine::log(engine::LogPriority::Info, kTag, "File already Updated");
            }
        }
    }
    if (assets->count() > 0) {
        new AssetLoader(assets);  // it deletes itself once its work is done
    }
    assets->release();
}

void GameAssetVersionController::LoadAssetFromDownloadToAssets(const engine::String* textureName) {
    // A null name becomes an empty one, which IsPlainFileName refuses, so both cases leave by the
    // same path.
    const std::string name = textureName != nullptr ? textureName->text() : std::string();
    if (!IsPlainFileName(name)) {
        engine::log(engine::LogPriority::Error, kTag, "refused the asset name \"%s\"", name.c_str());
        return;
    }
    // If the texture is not moved, the cached sheet and its description are left alone, so the old
    // set stays together.
    if (!LMRFileSaverAdapter::SaveFileToDocumentsFromDownloads(name)) {
        return;
    }
    // For "coins.png" the sheet is "coins": that name is dropped from the cache, and "coins.json"
    // is the description moved after it.
    const std::string sheet = WithoutExtension(name);
    LMRSpriteFrameCache::GetInstance()->RemoveSpriteAnimationByName(sheet, false);
    LMRFileSaverAdapter::SaveFileToDocumentsFromDownloads(sheet + ".json");
}

void GameAssetVersionController::CheckAndSetNewAssetAvailable(const engine::String* textureName) {
    LoadAssetFromDownloadToAssets(textureName);
}

bool GameAssetVersionController::ParseVersionList(const std::string& text, Json::Value& out) {
    if (text.empty()) {
        return false;
    }
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
    } catch (const Json::Exception&) {
        return false;
    }
}

}  // namespace lumora
