#pragma once

#include <string>

#include "game/shell/base/GHButton.h"

namespace oxb {

// What a tile calls on its screen when pressed: a member taking the link as an engine string.
using CrossPromoCallback = void (engine::Object::*)(engine::Object*);

// One tile of the more-games screen: the board frame with the game's icon on it once the game state
// has downloaded it, a placeholder animation until then (it never goes back). A press hands the
// game's store link to the screen. GL thread only.
class CrossPromo : public GHButton {
public:
    CrossPromo(engine::Object* target, CrossPromoCallback callback);
    ~CrossPromo() override;

    virtual lumora::LMRBasicObject* getImage() const { return image_; }
    virtual void setImage(lumora::LMRBasicObject* image);
    virtual const std::string& getURL() const { return url_; }
    virtual void setURL(const std::string& url) { url_ = url; }
    virtual const std::string& getImageName() const { return imageName_; }
    virtual void setImageName(const std::string& name) { imageName_ = name; }
    virtual bool getImageAvailable() const { return imageAvailable_; }
    virtual void setImageAvailable(bool available) { imageAvailable_ = available; }
    virtual lumora::LMRBasicObject* getDummy() const { return dummy_; }
    virtual void setDummy(lumora::LMRBasicObject* dummy);

    void Draw() override;
    void ProcessButton() override;
    void HoldGHButton() override;
    void EnableGHButton() override;

    // Looks for the icon while it is not shown yet.
    void Update();
    // The icon of the texture name, half its pixel size, on the placeholder's centre.
    void SetImage(const std::string& textureName);
    void SetCPCenterX(float x);

private:
    engine::Object* callbackTarget_;  // not retained: the screen owns the tile
    CrossPromoCallback callback_;
    std::string url_;
    std::string imageName_;
    bool imageAvailable_ = false;
    lumora::LMRBasicObject* image_;
    lumora::LMRBasicObject* dummy_;
    std::string imageTexture_;  // the held texture of the icon, empty before it is shown
};

}  // namespace oxb
