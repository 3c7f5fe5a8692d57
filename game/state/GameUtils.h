#pragma once

namespace oxb {

// The session state of a run, never stored. So far only the social-network log-in flag.
class GameUtils {
public:
    static GameUtils* GetInstance();

    // Asks the social-network adapter; once a session has been seen the answer stays true for the
    // rest of the run.
    bool IsFBLoggedIn();

    int loginChecks() const { return loginChecks_; }
    void Reset();

private:
    GameUtils() = default;

    bool fbLoggedIn_ = false;
    int loginChecks_ = 0;
};

}  // namespace oxb
