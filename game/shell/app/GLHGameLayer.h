#pragma once

#include <string>

#include "LMREngine/Screens/LMRGameLayer.h"

namespace engine {
class Dictionary;
}

namespace oxb {

// The game's root layer. After the framework's frame it moves at most one downloaded icon into the
// lobby's icon lists, runs the icon download steps whose flags are set (each flag read just before
// its step, so a step may set a later one for the same frame) and polls connectivity. Touches reach
// the screens only while the session's global touch flag is on; a cancel always passes. A lost
// connection brings the connection-lost popup, and the gain that follows lets a loading step that
// waits for the network start again. A loading transition empties the whole stack, the popup with
// it: while the network is still gone, the popup comes back once the transition is over, so the
// player is never left at a loading bar that waits without saying why. GL thread only.
class GLHGameLayer : public lumora::LMRGameLayer {
public:
    GLHGameLayer() = default;
    ~GLHGameLayer() override;

    void draw() override;
    void onEnter() override;
    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;
    void onTouchesCancelled(const engine::TouchSet& touches) override;

    void LoadDownloadedImages();
    void AddListenersForNetWorkIssues();
    // Pushes a connection-lost popup unless one is already the top screen and not closing (a
    // flapping connection must not grow the stack), and observes the gain.
    void OnNetworkLost(engine::Object* object);
    void OnNetworkGained(engine::Object* object);

    // The texture name of a downloaded icon: the path without its extension (from the last "."
    // on) and with every "-hd" of its file name removed; a folder's name keeps its "-hd".
    static std::string TextureNameOfIconPath(const std::string& path);

private:
    // Registers the first path of the list that has no icon yet.
    static void RegisterNextIcon(const engine::Dictionary* paths, engine::Dictionary* icons);
    static bool TopScreenIsOpenConnectionLost();
    static bool StackHoldsOpenConnectionLost();
    // After the frame: a popup again when a transition ended while the network is still lost.
    void KeepConnectionLostPopup();

    bool networkLost_ = false;  // from a lost notification to the gain after it
    bool transitionRunning_ = false;
};

}  // namespace oxb
