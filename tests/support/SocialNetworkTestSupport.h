#pragma once

// The local social network (the desktop's "KEFacebookManager") as tests set it up and read it:
// the session, a profile of their own, and the stories and feed posts the game published, read
// back from the network's documents log.

#include <json/json.h>

#include <string>
#include <vector>

#include "app/desktop/DesktopFacebookManager.h"

namespace testing_support {

// Signed in (an open session with its token) or a guest (no session, no token).
inline void setSocialSession(bool open) {
    using Session = desktop::DesktopFacebookManager::Session;
    desktop::DesktopFacebookManager::setSession(open ? Session::Open : Session::None);
}

struct SocialProfileFixture {
    std::string id, firstName, lastName = "", name = "", gender = "", email = "";
};

// A fixture of this profile and no friends or requests.
inline void setSocialProfile(const SocialProfileFixture& profile) {
    Json::Value fixture(Json::objectValue);
    Json::Value& p = fixture["profile"];
    p["id"] = profile.id;
    p["first_name"] = profile.firstName;
    p["last_name"] = profile.lastName;
    p["name"] = profile.name;
    p["gender"] = profile.gender;
    p["email"] = profile.email;
    Json::StreamWriterBuilder builder;
    builder["emitUTF8"] = true;
    desktop::DesktopFacebookManager::setFixture(Json::writeString(builder, fixture));
}

// One published story or feed post: the story's graph path, object, link and message, or the
// feed post's keys and values.
struct PublishedPost {
    std::string method, graphPath, object, link, message;
    std::vector<std::string> keys, values;
};

inline std::vector<PublishedPost> publishedPosts() {
    std::vector<PublishedPost> posts;
    for (const Json::Value& line : desktop::DesktopFacebookManager::logLines()) {
        const std::string method = line["method"].asString();
        if (method.rfind("KEPublish", 0) != 0 && method.rfind("PublishToFeed", 0) != 0) {
            continue;
        }
        PublishedPost post{method,
                           line["graphPath"].asString(),
                           line["object"].asString(),
                           line["link"].asString(),
                           line["message"].asString(),
                           {},
                           {}};
        for (const Json::Value& key : line["keys"]) post.keys.push_back(key.asString());
        for (const Json::Value& value : line["values"]) post.values.push_back(value.asString());
        posts.push_back(post);
    }
    return posts;
}

}  // namespace testing_support
