#pragma once

#include "game/shell/base/PopUp.h"

namespace oxb {

// Shown instead of the club's status while the club is not running: the club knows a member by the
// social network, so "Connect" signs the player in (or asks a signed-in player for the e-mail
// permission and, on the answer, reloads the game so that the club starts). Closing it lets its
// caller go on (the HUD then opens the status in its record-points form).
class KRCFBReminder : public PopUp {
public:
    static constexpr const char* kLayout = "KRCFBReminder";
    static constexpr const char* kLoggedInKey = "FBLoggedIn";

    ~KRCFBReminder() override;

    void LoadContent() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void ClosePopUp() override;

    void FacebookLogin();
    void HasGotEmailPermission(engine::Object* unused);

    bool IsWaitingForPermission() const { return waiting_; }

private:
    void stopWaiting();

    bool waiting_ = false;
};

}  // namespace oxb
