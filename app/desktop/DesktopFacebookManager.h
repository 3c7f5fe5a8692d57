#pragma once

#include <json/json.h>

#include <string>
#include <vector>

#include "app/desktop/RecordedCalls.h"

namespace desktop {

class DesktopJavaPart;

// The social network's Java class "com/lumora/lmrjavalib/KEFacebookManager" on the desktop: a local
// social network over a fixture (a profile, friends of whom those that do not play are invitable,
// app requests). The session is none, a cached token or open; the token lives in the documents file
// kTokenFile, so the next run opens without the dialog. The login dialog answers on the Java part's
// thread after a short delay as scripted (succeeds by default); "email" is granted unless scripted
// refused. Every publish, story, request, app event and ad call is appended as one JSON line to
// the documents file kLogFile. Answers that take time come through the class's native callbacks on
// the Java part's thread. Safe from any thread.
class DesktopFacebookManager {
public:
    static constexpr const char* kTokenFile = "SocialNetworkToken.json";
    static constexpr const char* kLogFile = "SocialNetwork.log";
    static constexpr const char* kPictureFolder = "SocialNetworkPictures";
    static constexpr int kDefaultLoginDelayMilliseconds = 250;

    enum class Session { None, CachedToken, Open };
    enum class Login { Succeeds, Fails, Cancelled, Silent };

    DesktopFacebookManager() = delete;

    // The fixture as JSON text; false, keeping the one before, when it does not read as an object.
    static bool setFixture(const std::string& json);
    // The token file of the current documents folder written (open also opens the session) or removed.
    static void setSession(Session session);
    static void scriptLogin(Login outcome);
    static void setLoginDelayMilliseconds(int milliseconds);
    // Whether the profile and friends requests answer (they do by default) or stay silent.
    static void setProfileAnswered(bool answered);
    static void setFriendsAnswered(bool answered);
    static void setEmailRefused(bool refused);
    // The key file the network signs its login tokens with ("GetAccessToken": the profile id and
    // its HMAC-SHA256), shared with the game server; empty: tokens prove nothing. reset() keeps it.
    static void setTokenKeyFile(const std::string& path);

    static std::vector<RecordedCall> calls();
    static std::vector<std::string> callNames();
    // The lines of the documents log, parsed, oldest first.
    static std::vector<Json::Value> logLines();
    // The shipped fixture, a closed session, the default outcomes and delay, nothing recorded.
    static void reset();
};

void registerFacebookManager(DesktopJavaPart& javaPart);

}  // namespace desktop
