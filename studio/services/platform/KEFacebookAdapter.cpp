#include "studio/services/platform/KEFacebookAdapter.h"

#include "LMREngine/Utils/LMRJSONParser.h"

namespace kestrane {

KEFacebookAdapter* KEFacebookAdapter::GetInstance() {
    static KEFacebookAdapter instance;
    return &instance;
}

bool KEFacebookAdapter::IsLoggedIn() const {
    ++loginQueries_;
    return loggedIn_;
}

void KEFacebookAdapter::PostCustomOpenGraphStoryBoardInFB(const std::string& storyNamespace,
                                                          const std::string& object,
                                                          const std::string& action,
                                                          const std::string& address) {
    posts_.push_back({"me/" + storyNamespace + ":" + action, object, address, "", ""});
}

void KEFacebookAdapter::PostOpenGraphStoryExplicit(const std::string& storyNamespace,
                                                   const std::string& object, const std::string& action,
                                                   const std::string& address, const std::string& message) {
    posts_.push_back({"me/" + storyNamespace + ":" + action, object, address, message, ""});
}

void KEFacebookAdapter::PublishToFeedInBackground(const engine::Dictionary* post) {
    posts_.push_back({"feed", "", "", "", post ? lumora::LMRJSONParser::GetJsonString(post) : "{}"});
}

void KEFacebookAdapter::Reset() {
    *this = KEFacebookAdapter();
}

}  // namespace kestrane
