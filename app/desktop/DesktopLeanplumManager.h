#pragma once

#include <string>
#include <vector>

#include "app/desktop/RecordedCalls.h"

namespace desktop {

class DesktopJavaPart;

// The game's Java class "com/kestrane/glimmerhall/LeanplumManager" on the desktop: "LoadData" (and
// "ForceReload") fetch the remote content kContentPath from the game server on the Java part's
// thread, unpack the resource archive it names into the documents folder kResourceFolder, then
// call back with the content's purchase packs; the getters answer from the content loaded last
// (before any: empty texts and false). The rest is recorded. Safe from any thread.
class DesktopLeanplumManager {
public:
    static constexpr const char* kContentPath = "remote/content.json";
    static constexpr const char* kResourceFolder = "RemoteResources";

    DesktopLeanplumManager() = delete;

    // The game server's base address ("http://host:port/"); the host and tests set it.
    static void setServerBase(const std::string& base);
    // Content as the server would send it, in place of a fetch. For tests.
    static void setContent(const std::string& json);
    // One field of the content set to a text, kept as it is (also when it is not JSON). For tests.
    static void setText(const std::string& field, const std::string& text);
    // The folder GetResourceFolderName answers, as a fetched archive would leave it.
    static void setResourceFolder(const std::string& folder);
    static int loadRequests();
    static std::vector<RecordedCall> calls();
    // No server, no content, nothing recorded.
    static void reset();
};

void registerLeanplumManager(DesktopJavaPart& javaPart);

}  // namespace desktop
