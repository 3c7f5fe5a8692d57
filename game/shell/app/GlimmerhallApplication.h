#pragma once

#include "engine/app/Application.h"
#include "engine/base/Object.h"

namespace oxb {

// The game's application object. At launch it sets up the director, the game layer in the
// framework scene, the launch callback, analytics, the player record with the user-data manager
// and the loading stub, and runs the scene; the launch callback migrates the old unique-id setting,
// shows the splash screen and applies the sound setting. Around background periods it schedules
// the local notifications, writes the settings, pauses and resumes the frame loop, audio and timers,
// saves the record's offsets and lets the loading stub resume or reload. It holds no game state;
// it is an engine object only to be the launch callback's target, never released (it lives for the
// process). The object base comes first, so the callback's member pointer needs no adjustment.
class GlimmerhallApplication : public engine::Object, public engine::Application {
public:
    GlimmerhallApplication() = default;
    // Ends the audio player.
    ~GlimmerhallApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The launch callback, fired when the game layer enters the scene.
    void LaunchGame();
};

}  // namespace oxb
