/*
 * Runs asset downloads one loader after another on a single detached worker thread. Making a
 * loader puts it in a process-wide queue and starts the worker if none runs; the worker takes
 * loaders from the front, lets each fetch its files, and deletes it. The queue's lock guards the
 * list and the running flag but is not held during a fetch, so new loaders can join meanwhile.
 * Versions are recorded after the fetches and before the final notification.
 */
#include "LMREngine/Assets/AssetLoader.h"

#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "LMREngine/Assets/AssetWrapper.h"
#include "LMREngine/Assets/GameAssetVersionController.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "engine/base/String.h"
#include "engine/platform/Log.h"

namespace lumora {

namespace {

constexpr const char* kTag = "AssetLoader";

// The flag `running` is true from the start of a worker until it finds the list empty, so it also
// covers the loader that has left `waiting` and is at work.
struct Queue {
    std::mutex lock;
    std::condition_variable idle;
    std::deque<AssetLoader*> waiting;
    bool running = false;
};

Queue& queue() {
    // Allocated once and never destroyed, so the detached worker can still use it while static
    // objects are torn down at exit.
    static Queue* shared = new Queue();
    return *shared;
}

// Worker threads never autorelease: the notification takes its own reference.
void post(const std::string& text) {
    auto* payload = new engine::String(text);
    LMRNotificationCenter::sharedNotificationCenter()->postNotification(AssetLoader::kNotification, payload);
    payload->release();
}

// Fetches into the download folder; the file is there afterwards only when this fetch succeeded.
bool fetch(const std::string& url, const std::string& name) {
    const std::string target = std::string(AssetLoader::kDownloadFolder) + name;
    // Success is judged by the file being there, so a file left from an earlier fetch has to go
    // first, or a failed fetch would pass for a good one.
    LMRFileSaverAdapter::RemoveFileInDocuments(target);
    LMRFileSaverAdapter::SaveFileContentFromURL(url, target);
    return LMRFileSaverAdapter::FileExistAtPath(LMRFileSaverAdapter::GetFilePathInDocuments(target));
}

}  // namespace

AssetLoader::AssetLoader(engine::Array* assets) : assets_(assets) {
    // The reference is taken before the loader is queued, as a running worker may pick it up as
    // soon as the lock is free.
    assets_->retain();
    Queue& q = queue();
    std::lock_guard<std::mutex> guard(q.lock);
    q.waiting.push_back(this);
    if (!q.running) {
        q.running = true;
        std::thread(&AssetLoader::RunQueue).detach();
    }
}

AssetLoader::~AssetLoader() {
    assets_->release();
}

void AssetLoader::DistroyAssetLoader() {
    delete this;
}

void AssetLoader::RunQueue() {
    Queue& q = queue();
    for (;;) {
        AssetLoader* loader = nullptr;
        {
            std::lock_guard<std::mutex> guard(q.lock);
            if (q.waiting.empty()) {
                // Cleared under the same lock as the emptiness test: a loader queued before it is
                // found by this worker, and one queued after it sees false and starts a new
                // worker.
                q.running = false;
                q.idle.notify_all();
                return;
            }
            loader = q.waiting.front();
            q.waiting.pop_front();
        }
        loader->LoadAssets();
        loader->DistroyAssetLoader();
    }
}

bool AssetLoader::WaitUntilIdle(int timeoutMs) {
    Queue& q = queue();
    std::unique_lock<std::mutex> guard(q.lock);
    // The predicate is tested before the first wait and after each wake, so an idle queue returns
    // true at once, even with a timeout of 0.
    return q.idle.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                           [&q] { return !q.running && q.waiting.empty(); });
}

void AssetLoader::LoadAssets() {
    // The versions are recorded in one edit at the end, under the list's lock, so that changes the
    // GL thread makes to the list while the fetches run are kept.
    std::vector<const AssetWrapper*> fetched;
    for (engine::Object* object : *assets_) {
        const auto* asset = static_cast<const AssetWrapper*>(object);
        const bool sheet = fetch(asset->jsonPath, asset->jsonName);
        const bool texture = fetch(asset->texturePath, asset->textureName);
        // Both files must have arrived, as one entry records both versions. A failure skips this
        // asset only.
        if (!sheet || !texture) {
            engine::log(engine::LogPriority::Error, kTag, "%s was not fetched; it is tried again next time",
                        asset->textureName.c_str());
            continue;
        }
        // The plain pointer stays valid through the later edit because assets_ keeps its reference
        // until the loader is destroyed.
        fetched.push_back(asset);
        post(asset->textureName);
    }
    if (!fetched.empty()) {
        GameAssetVersionController::EditInstalledList([&fetched](Json::Value& list) {
            for (const AssetWrapper* asset : fetched) {
                GameAssetVersionController::SetVersions(
                    list, GameAssetVersionController::WithoutExtension(asset->textureName),
                    asset->textureVersion, asset->jsonVersion);
            }
        });
    }
    result_ = static_cast<int>(fetched.size());
    post(kAllDone);
}

}  // namespace lumora
