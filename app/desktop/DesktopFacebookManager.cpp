/*
 * Plays the social network's Java class on the desktop from a JSON fixture. Registry::on wraps
 * each handler so that a call takes the state's mutex, is recorded and then runs; the register
 * functions group the handlers by subject. Later answers go through callBack, which posts a native
 * callback to the DesktopJavaPart instead of calling it under the lock. Session, permissions and
 * scripted outcomes live in one SocialState, while the login token and the call log go to
 * documents files. The public setters take the same non-recursive mutex, so a handler must not
 * call them.
 */
#include "app/desktop/DesktopFacebookManager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "app/desktop/DesktopJavaPart.h"
#include "app/desktop/JsonLines.h"
#include "app/desktop/SigningKey.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "engine/java/JavaNatives.h"
#include "engine/platform/Log.h"
#include "engine/textures/Image.h"

namespace desktop {
namespace {

using engine::JavaValue;
using Arguments = std::vector<JavaValue>;
using Session = DesktopFacebookManager::Session;
using Login = DesktopFacebookManager::Login;

constexpr const char* kClass = "com/lumora/lmrjavalib/KEFacebookManager";
constexpr const char* kTag = "DesktopFacebookManager";
constexpr const char* kText = "Ljava/lang/String;";
constexpr const char* kTexts = "[Ljava/lang/String;";
constexpr int kPictureSize = 160;

struct SocialState {
    std::mutex mutex;  // also orders the writes of the documents files
    RecordedCalls calls{kTag};
    // Null until fixture() first needs it, and again after reset(), which makes fixture() load the
    // shipped one. An empty object counts as loaded.
    Json::Value fixture;
    bool open = false;
    // May still hold entries while open is false, so HasGranted checks both.
    std::set<std::string> granted;
    std::vector<std::string> requested;  // by the last "SetPermissions"
    Login login = Login::Succeeds;
    int loginDelayMilliseconds = DesktopFacebookManager::kDefaultLoginDelayMilliseconds;
    bool profileAnswered = true;
    bool friendsAnswered = true;
    bool emailRefused = false;
    std::string tokenKeyFile;  // kept by reset(): the deployment's, not a session's
};

SocialState& state() {
    static SocialState* shared = new SocialState();  // handlers may run while the process ends
    return *shared;
}

// Returns false on bad input; callers use value only after true. The parser's error text is
// dropped.
bool parse(const std::string& text, Json::Value& value) {
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    return Json::parseFromStream(builder, in, &value, &errors);
}

// A failure gives an empty object rather than null, so fixture() does not try the file again on
// each call and lookups simply find nothing.
Json::Value shippedFixture() {
    Json::Value fixture(Json::objectValue);
    const auto text = engine::FileUtils::readFile(GLH_DESKTOP_SOCIAL_FIXTURE);
    if (!text || !parse(*text, fixture) || !fixture.isObject()) {
        engine::log(engine::LogPriority::Error, kTag, "cannot read the fixture %s",
                    GLH_DESKTOP_SOCIAL_FIXTURE);
        fixture = Json::Value(Json::objectValue);
    }
    return fixture;
}

// Under the state's lock.
const Json::Value& fixture() {
    if (state().fixture.isNull()) {
        state().fixture = shippedFixture();
    }
    return state().fixture;
}

std::string documentsPath(const char* name) {
    return engine::DocumentsFolder::resolve(name, kTag);
}

// The token file's permissions, or nothing when there is no readable token.
std::optional<std::set<std::string>> readToken() {
    const std::string path = documentsPath(DesktopFacebookManager::kTokenFile);
    const auto text = path.empty() ? std::nullopt : engine::FileUtils::readFile(path);
    Json::Value token;
    // Only the shape is checked: an object with a text under "token". The text is not compared
    // with the fixture's profile.
    if (!text || !parse(*text, token) || !token.isObject() || !token["token"].isString()) {
        return std::nullopt;
    }
    std::set<std::string> permissions;
    // A missing list is null and loops zero times. The result is then an empty set, which still
    // means that a token exists, unlike nullopt.
    for (const Json::Value& permission : token["permissions"]) {
        if (permission.isString())
            permissions.insert(permission.asString());
    }
    return permissions;
}

// Call it under the state's lock, since fixture() reads and may load shared state. With profile id
// 42 the token's text is "desktop-42". A failed write is only logged, and the session goes on in
// memory.
void writeToken(const std::set<std::string>& permissions) {
    Json::Value token(Json::objectValue);
    token["token"] = "desktop-" + fixture()["profile"]["id"].asString();
    token["permissions"] = Json::Value(Json::arrayValue);
    for (const std::string& permission : permissions) token["permissions"].append(permission);
    const std::string path = documentsPath(DesktopFacebookManager::kTokenFile);
    if (path.empty() || !engine::AtomicFile::writeWhole(path, JsonLines::compact(token))) {
        engine::log(engine::LogPriority::Error, kTag, "cannot keep the login token");
    }
}

void removeToken() {
    const std::string path = documentsPath(DesktopFacebookManager::kTokenFile);
    // The error_code overload keeps a failed removal from throwing; a file that is not there is no
    // error.
    std::error_code ignored;
    if (!path.empty())
        std::filesystem::remove(path, ignored);
}

// Under the state's lock: one JSON line with the arguments under their names.
void appendToLog(const std::string& method, const std::vector<const char*>& names,
                 const Arguments& arguments) {
    Json::Value line(Json::objectValue);
    line["method"] = method;
    // Names and arguments pair up by position and the shorter list ends the loop, so an empty name
    // list logs the method alone.
    for (std::size_t i = 0; i < names.size() && i < arguments.size(); ++i) {
        line[names[i]] = JsonLines::valueOf(arguments[i]);
    }
    JsonLines::append(DesktopFacebookManager::kLogFile, line, kTag);
}

// Posts the native call with its own copy of the arguments. The game may answer a callback by
// calling a handler, which needs the state's mutex, so the native call must not run inside one.
// The bare pointer in native has to outlive the task, as the literals passed here do.
void callBack(DesktopJavaPart* part, const char* native, Arguments arguments = {}) {
    part->postCallback([native, arguments] { engine::JavaNatives::call(kClass, native, arguments); });
}

// The fixture's friends who play (or who do not, and so can be invited); none without a session.
std::vector<const Json::Value*> friends(bool playing) {
    // The pointers lead into the state's fixture, so use them before the lock is released:
    // setFixture() and reset() replace it. A person without "plays" reads as null, which asBool()
    // turns into false, and so counts as not playing.
    std::vector<const Json::Value*> found;
    if (!state().open) {
        return found;
    }
    for (const Json::Value& person : fixture()["friends"]) {
        if (person.isObject() && person["plays"].asBool() == playing)
            found.push_back(&person);
    }
    return found;
}

// The index is a position in friends(playing), in the fixture's order. A negative or too large one
// gives empty text, and without a session the list is empty, so every index does.
std::string friendField(bool playing, std::int32_t index, const char* field) {
    const auto found = friends(playing);
    return index >= 0 && static_cast<std::size_t>(index) < found.size() ? (*found[index])[field].asString()
                                                                        : std::string();
}

std::string profileField(const char* field) {
    // The fixture is const here, so looking up a missing key gives null without adding it, and
    // null reads as empty text.
    return state().open ? fixture()["profile"][field].asString() : std::string();
}

// The login token of the open session, "ID.SIGNATURE" with the base64 HMAC-SHA256 of the id under
// the token key, as the game server checks it; empty without a session or a key. Under the lock.
std::string accessToken() {
    const std::string id = profileField("id");
    const std::optional<std::string> key = SigningKey::read(state().tokenKeyFile);
    // The signature covers the id alone, so one profile and one key give the same text each time.
    return id.empty() || !key ? std::string() : id + "." + SigningKey::sign(*key, id);
}

// A flat placeholder picture, its colour taken from the id.
bool writePicture(const std::string& path, const std::string& id) {
    unsigned hash = 2166136261u;
    // The cast keeps a byte above 127 from being sign-extended into the upper bits. Unsigned
    // arithmetic wraps round, so an id gives the same colour in every run.
    for (const char c : id) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // Four bytes for each pixel: 160 * 160 * 4 = 102400.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kPictureSize) * kPictureSize * 4u);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // Seven bits of the hash plus 64 keep a channel between 64 and 191. A low byte of 200
        // gives 200 & 127 = 72, and so a red of 136.
        rgba[i] = static_cast<std::uint8_t>(64 + (hash & 127));
        rgba[i + 1] = static_cast<std::uint8_t>(64 + ((hash >> 8) & 127));
        rgba[i + 2] = static_cast<std::uint8_t>(64 + ((hash >> 16) & 127));
        rgba[i + 3] = 255;
    }
    const std::vector<std::uint8_t> jpeg =
        engine::Image::encodeJpeg(kPictureSize, kPictureSize, rgba.data(), 90);
    // An empty buffer is taken as a failed encoding, and no file is written then.
    return !jpeg.empty() &&
           engine::AtomicFile::writeWhole(
               path, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
}

// Registers handlers under kClass on one DesktopJavaPart. The Registry itself lives only as long
// as registerFacebookManager() runs, so handlers capture the DesktopJavaPart pointer and not the
// Registry; that DesktopJavaPart has to outlive their use.
class Registry {
public:
    explicit Registry(DesktopJavaPart& javaPart) : javaPart_(javaPart) {}

    // A handler under the state's lock, the call recorded first.
    template <typename Handler>
    void on(const std::string& method, const std::string& signature, Handler handler) {
        javaPart_.registerMethod(kClass, method, signature, [method, handler](const Arguments& arguments) {
            std::lock_guard<std::mutex> lock(state().mutex);
            // Recorded before the handler runs, so calls that the handler turns down are in the
            // list too.
            state().calls.record(method, arguments);
            return handler(arguments);
        });
    }
    // A call that is only recorded and logged, then answered by the callback when there is one.
    void logged(const char* method, const std::string& signature, std::vector<const char*> names,
                const char* native = nullptr) {
        DesktopJavaPart* part = &javaPart_;
        on(method, signature, [method, names, native, part](const Arguments& arguments) {
            // Written before the callback is posted, so code that reacts to the callback can
            // already find the line in the log.
            appendToLog(method, names, arguments);
            if (native != nullptr)
                callBack(part, native);
            return JavaValue();
        });
    }
    DesktopJavaPart* part() { return &javaPart_; }

private:
    DesktopJavaPart& javaPart_;
};

// The signature of a void method with these argument types: kText gives "(Ljava/lang/String;)V".
std::string texts(const std::string& inside) {
    return "(" + inside + ")V";
}

void registerSession(Registry& r) {
    DesktopJavaPart* part = r.part();
    r.on("IsLoggedIn", "()Z", [](const Arguments&) { return JavaValue::boolean(state().open); });
    // Asks the file and not the session, so after a restart it can be true while IsLoggedIn is
    // still false.
    r.on("IsCashedTokenLoaded", "()Z",
         [](const Arguments&) { return JavaValue::boolean(readToken().has_value()); });
    // An open session or a kept token is settled without a dialog. With neither, a false argument
    // forbids the dialog and the login fails; a true one posts the dialog's task. That last true
    // means only that the dialog is up: the callback brings the outcome.
    r.on("OpenSessionWithAllowLoginUI", "(Z)Z", [part](const Arguments& a) {
        SocialState& s = state();
        // Claims success but posts no callback, which leaves the game waiting for one.
        if (s.login == Login::Silent) {
            return JavaValue::boolean(true);
        }
        const auto token = readToken();
        if (s.open || token) {
            // A token the network refuses is dropped, as the SDK drops a revoked one.
            if (s.login != Login::Succeeds) {
                s.open = false;
                removeToken();
                callBack(part, "nativeLogInFailCallBack");
                return JavaValue::boolean(false);
            }
            // With the session closed, only a token can have led into this branch, so *token is
            // valid. An open session keeps the permissions it has gathered.
            if (!s.open)
                s.granted = *token;
            s.open = true;
            callBack(part, "nativeSessionStateOpenedCallBack");
            return JavaValue::boolean(true);
        }
        if (!a[0].asBoolean()) {
            callBack(part, "nativeLogInFailCallBack");
            return JavaValue::boolean(false);
        }
        // The dialog: the player answers a moment later.
        const int delay = s.loginDelayMilliseconds;
        // Only the delay is captured, so changing it during the dialog has no effect on that
        // dialog. The task locks the mutex itself and so must not run inside this handler, which
        // still holds it. It sleeps before locking, and other handlers go on answering meanwhile.
        part->postCallback([delay] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            bool succeeded = false;
            {
                std::lock_guard<std::mutex> lock(state().mutex);
                SocialState& now = state();
                // Read after the delay, so scriptLogin() can still decide a dialog that is already
                // up. Any outcome but Succeeds, Silent included, ends in the failure callback.
                succeeded = now.login == Login::Succeeds;
                if (succeeded) {
                    // The last SetPermissions list decides. With "email" and "user_likes"
                    // requested and the email refused, the grant is "public_profile" and
                    // "user_likes".
                    std::set<std::string> granted(now.requested.begin(), now.requested.end());
                    granted.insert("public_profile");
                    if (now.emailRefused)
                        granted.erase("email");
                    now.granted = granted;
                    now.open = true;
                    writeToken(granted);
                }
            }
            // Called after the inner block has released the lock, since the game may call handlers
            // from the callback. The session and its permissions are already set by then.
            engine::JavaNatives::call(kClass,
                                      succeeded ? "nativeLogInSuccessCallBack" : "nativeLogInFailCallBack");
        });
        return JavaValue::boolean(true);
    });
    r.on("CloseSession", "()V", [](const Arguments&) {
        state().open = false;
        state().granted.clear();
        removeToken();
        return JavaValue();
    });
    r.on("SetPermissions", texts(kTexts), [](const Arguments& a) {
        // Replaces the former list and grants nothing yet: it counts when a login dialog succeeds.
        state().requested = a[0].asTextArray();
        return JavaValue();
    });
    r.on("HasGranted", std::string("(") + kText + ")Z", [](const Arguments& a) {
        return JavaValue::boolean(state().open && state().granted.count(a[0].asText()) != 0);
    });
    r.on("GetUserPermission", std::string("(") + kText + "Z)V", [part](const Arguments& a) {
        SocialState& s = state();
        const std::string& permission = a[0].asText();
        // Without a session, or for a refused email, nothing is granted. The callback is the same
        // either way, so only HasGranted tells the difference. Writing the token keeps a new
        // permission for the next time the session is opened from it.
        if (s.open && !(permission == "email" && s.emailRefused)) {
            s.granted.insert(permission);
            writeToken(s.granted);
        }
        callBack(part, "nativeGetUserPermisionRequestCallBack");
        return JavaValue();
    });
}

void registerProfile(Registry& r) {
    DesktopJavaPart* part = r.part();
    const std::string text = std::string("()") + kText;
    // Each Java method with the profile key it answers from.
    const std::pair<const char*, const char*> fields[] = {
        {"GetUserID", "id"},          {"GetUserName", "name"}, {"GetFirstName", "first_name"},
        {"GetLastName", "last_name"}, {"GetEmail", "email"},   {"GetGender", "gender"}};
    for (const auto& [method, field] : fields) {
        // A structured binding cannot be captured by a lambda in C++17, so the pointer is copied
        // into a plain variable first.
        const char* name = field;
        r.on(method, text, [name](const Arguments&) { return JavaValue::text(profileField(name)); });
    }
    r.on("GetAccessToken", text, [](const Arguments&) { return JavaValue::text(accessToken()); });
    r.on("PopulateUserDetails", "()V", [part](const Arguments&) {
        // With answers switched off the call is still recorded, but the game hears nothing back.
        if (state().profileAnswered)
            callBack(part, "nativeUserDetailsCallBack");
        return JavaValue();
    });
    r.on("SaveUserProfilePicture", "()V", [part](const Arguments&) {
        const std::string id = profileField("id");
        // The id becomes part of a file name, so an id that is no safe path segment ends the call
        // with neither a picture nor a callback.
        if (!engine::DocumentsFolder::isSafePathSegment(id)) {
            return JavaValue();
        }
        const std::string folder = documentsPath(DesktopFacebookManager::kPictureFolder);
        std::error_code ignored;
        // The error is not looked at here: a folder that could not be made shows as a failed write
        // below.
        std::filesystem::create_directories(folder, ignored);
        const std::string path = folder + "/" + id + "-hd.jpeg";
        if (!writePicture(path, id)) {
            engine::log(engine::LogPriority::Error, kTag, "cannot write the picture %s", path.c_str());
            return JavaValue();
        }
        // Posted only once the picture is written, so the game is not handed a path to a file that
        // failed. For id 42 the name is "42-hd.jpeg".
        callBack(part, "nativeImageCallBack", {JavaValue::text(path)});
        return JavaValue();
    });
    // This call and RemoveImage are recorded and have no other effect; no callback follows.
    r.on("SaveFriendsProfilePicture", "()V", [](const Arguments&) { return JavaValue(); });
    r.on("RemoveImage", texts(kText), [](const Arguments&) { return JavaValue(); });
}

void registerFriends(Registry& r) {
    DesktopJavaPart* part = r.part();
    // These calls carry no data. Their callbacks only tell the game to ask the getters below,
    // which read the fixture at that moment.
    const std::pair<const char*, const char*> populates[] = {
        {"PopulateFriendsDetails", "nativeFriendsCallBack"},
        {"PopulatePlayingFriendsDetails", "nativeFriendsCallBack"},
        {"PopulateNonPlayingFriendsDetails", "nativeNonPlayingFriendsCallBack"},
        {"PopulateInvitableFriendsDetails", "nativeInvitableFriendsCallBack"}};
    for (const auto& [method, native] : populates) {
        const char* answer = native;
        r.on(method, "()V", [part, answer](const Arguments&) {
            if (state().friendsAnswered)
                callBack(part, answer);
            return JavaValue();
        });
    }
    // Makes a handler that returns one field of each playing friend. Ids, names and the count all
    // walk friends(true) in the same order, so a position means the same person in each of them.
    const auto fieldList = [](const char* field) {
        return [field](const Arguments&) {
            std::vector<std::string> values;
            for (const Json::Value* person : friends(true)) values.push_back((*person)[field].asString());
            return JavaValue::textArray(std::move(values));
        };
    };
    r.on("GetFriendsData", std::string("()") + kTexts, fieldList("id"));
    r.on("GetFriendsName", std::string("()") + kTexts, fieldList("name"));
    r.on("GetFriendsCount", "()I", [](const Arguments&) {
        return JavaValue::integer(static_cast<std::int32_t>(friends(true).size()));
    });
    // Both prefixes serve the same people, the friends who do not play, through methods such as
    // "GetNonPlayingFriendsName" and "GetInvitableFriendsCount".
    for (const char* prefix : {"GetNonPlayingFriends", "GetInvitableFriends"}) {
        const std::string name(prefix);
        r.on(name + "Name", std::string("(I)") + kText,
             [](const Arguments& a) { return JavaValue::text(friendField(false, a[0].asInt(), "name")); });
        r.on(name + "ID", std::string("(I)") + kText,
             [](const Arguments& a) { return JavaValue::text(friendField(false, a[0].asInt(), "id")); });
        r.on(name + "Count", "()I", [](const Arguments&) {
            return JavaValue::integer(static_cast<std::int32_t>(friends(false).size()));
        });
    }
}

// Ids 1 and 2 become "1,2," with commaAfter and ",1,2" without it. An empty list gives empty text.
std::string joined(const std::vector<std::string>& ids, bool commaAfter) {
    std::string text;
    for (const std::string& id : ids) text += commaAfter ? id + "," : "," + id;
    return text;
}

void registerRequests(Registry& r) {
    DesktopJavaPart* part = r.part();
    // An invitation reports the friends reached, each followed by a comma.
    for (const char* method : {"SendRequestToSelectedFriends", "SendFrictionlessRequestToSelectedFriends"}) {
        const std::string name(method);
        r.on(name, texts(std::string(kText) + kTexts), [name, part](const Arguments& a) {
            appendToLog(name, {"message", "friendIds"}, a);
            // Reports the ids just as they were passed in, without comparing them with the
            // fixture's friends.
            callBack(part, "nativeInvitedCallBack", {JavaValue::text(joined(a[1].asTextArray(), true))});
            return JavaValue();
        });
    }
    r.on("Invite", texts(kText), [part](const Arguments& a) {
        appendToLog("Invite", {"message"}, a);
        std::vector<std::string> ids;
        // The call names no friends, so everyone who does not play counts as invited. Without a
        // session the list is empty and the callback gets empty text.
        for (const Json::Value* person : friends(false)) ids.push_back((*person)["id"].asString());
        callBack(part, "nativeInvitedCallBack", {JavaValue::text(joined(ids, true))});
        return JavaValue();
    });
    // A gift reports the friends gifted, each preceded by a comma.
    r.on("SendGiftRequest", texts(std::string(kText) + kText + kTexts), [part](const Arguments& a) {
        appendToLog("SendGiftRequest", {"first", "second", "nonGiftableIds"}, a);
        // Two methods share this name and differ only in signature. In this one the third argument
        // lists the ids to leave out: with friends 1, 2 and 3 playing and 2 excluded, the callback
        // gets ",1,3".
        const std::vector<std::string>& excluded = a[2].asTextArray();
        std::vector<std::string> ids;
        for (const Json::Value* person : friends(true)) {
            const std::string id = (*person)["id"].asString();
            if (std::find(excluded.begin(), excluded.end(), id) == excluded.end())
                ids.push_back(id);
        }
        callBack(part, "nativeGiftedCallBack", {JavaValue::text(joined(ids, false))});
        return JavaValue();
    });
    r.on("SendGiftRequest", texts(std::string(kText) + kText + kText), [part](const Arguments& a) {
        appendToLog("SendGiftRequest", {"first", "second", "giftableFriends"}, a);
        std::vector<std::string> ids;
        std::istringstream giftable(a[2].asText());
        // Here the third argument names the friends to gift, parted by commas. Empty pieces are
        // skipped, so "4,,5," leads to ",4,5". The ids are not looked up in the fixture.
        for (std::string id; std::getline(giftable, id, ',');) {
            if (!id.empty())
                ids.push_back(id);
        }
        callBack(part, "nativeGiftedCallBack", {JavaValue::text(joined(ids, false))});
        return JavaValue();
    });
    r.logged("SendRequestForGift", texts(std::string(kText) + kText), {"first", "second"});
    r.on("ClearOneGiftRequest", texts(kText), [part](const Arguments& a) {
        appendToLog("ClearOneGiftRequest", {"text"}, a);
        // Hands the argument back unchanged. The fixture keeps its requests, so a later
        // GetAllAppRequests reports the same ones.
        callBack(part, "nativeClearAppRequestCallBack", {a[0]});
        return JavaValue();
    });
    // A load: one response, one callback per request, then the end.
    r.on("GetAllAppRequests", "()V", [part](const Arguments& a) {
        appendToLog("GetAllAppRequests", {}, a);
        callBack(part, "nativeGetRequestResponseCallBack");
        for (const Json::Value& request : fixture()["requests"]) {
            Arguments fields;
            // The native method receives these by position, so the order of the keys matters. A
            // key missing from the request gives empty text.
            for (const char* key : {"name", "id", "message", "request_id"}) {
                fields.push_back(JavaValue::text(request[key].asString()));
            }
            callBack(part, "nativeGetRequestCallBack", fields);
        }
        // Posted last, also when there are no requests; it then comes straight after the response
        // callback.
        callBack(part, "nativeGotRequestsCallBack");
        return JavaValue();
    });
    r.on("GetAppRequestCount", "()I", [](const Arguments&) {
        // Counts the fixture's list as it stands, with or without a session; a missing list counts
        // as 0.
        return JavaValue::integer(static_cast<std::int32_t>(fixture()["requests"].size()));
    });
    r.on("GetUserPageLikes", "()V", [part](const Arguments&) {
        callBack(part, "nativeGetUserLikesRequestCallBack");
        return JavaValue();
    });
    r.on("GetUserLikeStatusOfPage", std::string("(") + kText + ")Z", [](const Arguments& a) {
        // Compares the whole text exactly. A missing list loops zero times and leads to false.
        for (const Json::Value& page : fixture()["likedPages"]) {
            if (page.asString() == a[0].asText())
                return JavaValue::boolean(true);
        }
        return JavaValue::boolean(false);
    });
    r.logged("ShowFBLikeButton", std::string("(") + kText + "II)V", {"pageLink", "x", "y"});
    r.logged("HideFBLikeButton", "()V", {});
}

void registerPublishing(Registry& r) {
    // Publishing asks for neither a session nor a permission: the call is logged and then reported
    // as published.
    for (const char* method : {"PublishToFeedInBackground", "PublishToFeed"}) {
        r.logged(method, texts(std::string(kTexts) + kTexts), {"keys", "values"}, "nativePublishedCallBack");
    }
    r.logged("KEPublishOpenGraphStory", texts(std::string(kText) + kText + kText),
             {"graphPath", "object", "link"}, "nativePublishedCallBack");
    r.logged("KEPublishOpenGraphStoryExplicit", texts(std::string(kText) + kText + kText + kText),
             {"graphPath", "object", "link", "message"}, "nativePublishedCallBack");
}

void registerEventsAndAds(Registry& r) {
    // The names must follow the order of the signature, because appendToLog pairs them by
    // position: the double is the amount, then come the two texts.
    r.logged("FbLogPurchase", texts(std::string("D") + kText + kText), {"amount", "currency", "contentId"});
    r.logged("FbLogEvent", texts(std::string(kTexts) + kTexts + kText + "D"),
             {"keys", "values", "name", "value"});
    // Nothing is fetched: the loaded callback is posted as soon as the call is logged.
    r.logged("InitializeFBAdBanner", texts(std::string(kText) + kText), {"first", "second"},
             "nativeBannerLoadedCallBack");
    r.logged("InitializeFBInterstitial", texts(std::string(kText) + kText), {"first", "second"},
             "nativeInterstitialAdLoadedCallBack");
    r.logged("ShowFBBanner", "(Z)V", {"flag"});
    r.logged("HideFBBanner", "()V", {});
    // Reports the advert as closed right away, so a game that waits for its end can go on.
    r.logged("ShowFBInterstitial", "()V", {}, "nativeInterstitialAdClosedCallBack");
}

}  // namespace

bool DesktopFacebookManager::setFixture(const std::string& json) {
    Json::Value read;
    // Parsed into a local and before the lock, so bad input returns false and leaves the fixture
    // in use as it was.
    if (!parse(json, read) || !read.isObject()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(state().mutex);
    // Replaces the whole fixture without merging: a section missing from the new text reads as
    // empty.
    state().fixture = read;
    return true;
}

void DesktopFacebookManager::setSession(Session session) {
    std::lock_guard<std::mutex> lock(state().mutex);
    SocialState& s = state();
    // Only Open marks the session as open. A value other than Open and None still writes a token
    // below, so the game can open the session from it without a dialog.
    s.open = session == Session::Open;
    s.granted.clear();
    if (session == Session::None) {
        removeToken();
        return;
    }
    s.granted = {"public_profile", "user_likes"};
    if (!s.emailRefused)
        s.granted.insert("email");
    writeToken(s.granted);
}

void DesktopFacebookManager::scriptLogin(Login outcome) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().login = outcome;
}

void DesktopFacebookManager::setLoginDelayMilliseconds(int milliseconds) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().loginDelayMilliseconds = milliseconds < 0 ? 0 : milliseconds;
}

void DesktopFacebookManager::setProfileAnswered(bool answered) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().profileAnswered = answered;
}

void DesktopFacebookManager::setFriendsAnswered(bool answered) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().friendsAnswered = answered;
}

void DesktopFacebookManager::setEmailRefused(bool refused) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().emailRefused = refused;
    // Takes the permission from the current session at once. Lifting the refusal does not give it
    // back, but GetUserPermission can.
    if (refused)
        state().granted.erase("email");
}

std::vector<RecordedCall> DesktopFacebookManager::calls() {
    return state().calls.calls();
}

std::vector<std::string> DesktopFacebookManager::callNames() {
    std::vector<std::string> names;
    for (const RecordedCall& call : calls()) names.push_back(call.method);
    return names;
}

std::vector<Json::Value> DesktopFacebookManager::logLines() {
    // appendToLog writes under the same mutex, so the file is not read in the middle of an append.
    std::lock_guard<std::mutex> lock(state().mutex);
    std::vector<Json::Value> lines;
    const std::string path = documentsPath(kLogFile);
    const auto text = path.empty() ? std::nullopt : engine::FileUtils::readFile(path);
    // A missing or unreadable file becomes empty text and so gives no lines.
    std::istringstream in(text ? *text : std::string());
    for (std::string line; std::getline(in, line);) {
        Json::Value value;
        // A line that does not parse is left out, so a position in the result counts readable
        // lines only.
        if (parse(line, value))
            lines.push_back(value);
    }
    return lines;
}

// Leaves the documents files alone: a kept token still lets OpenSessionWithAllowLoginUI open a
// session without the dialog, and logLines() still returns earlier calls. Use setSession() with
// None to remove the token.
void DesktopFacebookManager::reset() {
    std::lock_guard<std::mutex> lock(state().mutex);
    SocialState& s = state();
    s.calls.clear();
    s.fixture = Json::Value();
    s.open = false;
    s.granted.clear();
    s.requested.clear();
    s.login = Login::Succeeds;
    s.loginDelayMilliseconds = kDefaultLoginDelayMilliseconds;
    s.profileAnswered = true;
    s.friendsAnswered = true;
    s.emailRefused = false;
}

void DesktopFacebookManager::setTokenKeyFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Counts from the next GetAccessToken on, also for a session that is already open.
    state().tokenKeyFile = path;
}

void registerFacebookManager(DesktopJavaPart& javaPart) {
    Registry registry(javaPart);
    registerSession(registry);
    registerProfile(registry);
    registerFriends(registry);
    registerRequests(registry);
    registerPublishing(registry);
    registerEventsAndAds(registry);
}

}  // namespace desktop
