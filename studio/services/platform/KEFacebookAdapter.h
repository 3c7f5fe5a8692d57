#pragma once

namespace kestrane {

// The social-network adapter. So far only the login state, which the host (or a test) reports until
// the social network's bridge to the app's Java part exists.
class KEFacebookAdapter {
public:
    static KEFacebookAdapter* GetInstance();

    bool IsLoggedIn() const;
    void SetLoggedIn(bool loggedIn) { loggedIn_ = loggedIn; }

    int loginQueries() const { return loginQueries_; }
    void Reset();

private:
    KEFacebookAdapter() = default;

    bool loggedIn_ = false;
    mutable int loginQueries_ = 0;
};

}  // namespace kestrane
