#pragma once

#include <functional>
#include <string>

#include <json/value.h>

#include "engine/base/Object.h"
#include "engine/base/String.h"

namespace lumora {

// Keeps the installed asset version list (documents "ResourceVersionList.json") in step with the
// packaged one, and fetches the assets whose texture version on the server is newer. Server-given
// file names are file names only: a name with "/", "\" or ".." is refused.
class GameAssetVersionController : public engine::Object {
public:
    static constexpr const char* kListName = "ResourceVersionList";
    static constexpr const char* kListFile = "ResourceVersionList.json";

    // The one controller; making it reconciles the installed list with the packaged one.
    static GameAssetVersionController* sharedGameAssetVersionController();

    // Installs the packaged list's text, or {"Version":0.0} when the package has none.
    void LoadAssetVersionListFromBundle();
    // A newer packaged list replaces the installed one and drops the documents "Assets" folder.
    // The accessor runs it once; tests run it again.
    void ReconcileWithBundle();
    // Compares the server's asset list (JSON text with a "result" array) with the installed list
    // and starts a loader for the assets whose texture version is newer.
    static void CheckVersion(const engine::String* serverList);
    // Moves a downloaded texture ("Download/" + name) into "Assets/", then makes the sprite-sheet
    // cache forget its sheet and moves the sheet description too. GL thread.
    void LoadAssetFromDownloadToAssets(const engine::String* textureName);
    void CheckAndSetNewAssetAvailable(const engine::String* textureName);

    // Reads the installed list, lets `change` edit it and writes it back, under the list's lock. A
    // list that does not read is edited as an empty object. Any thread.
    static void EditInstalledList(const std::function<void(Json::Value& list)>& change);
    // Records an asset's versions under its texture name without extension, keeping the entry's
    // other members: in the installed list (any thread), or in a list being edited.
    static void SetInstalledVersions(const std::string& key, double textureVersion, double jsonVersion);
    static void SetVersions(Json::Value& list, const std::string& key, double textureVersion,
                            double jsonVersion);
    // The installed list's text, read under the lock.
    static std::string ReadInstalledList();

    // Whether a server-given name is a plain file name.
    static bool IsPlainFileName(const std::string& name);
    // The name up to its last ".".
    static std::string WithoutExtension(const std::string& name);
    // Reads a version list; false for an empty text or one that is not JSON (nesting too deep
    // included: the reader throws for that, and the list comes from the server).
    static bool ParseVersionList(const std::string& text, Json::Value& out);

private:
    GameAssetVersionController() = default;
    void OnAssetDownloaded(engine::Object* payload);
};

}  // namespace lumora
