#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/base/String.h"

namespace engine {
class Dictionary;
}

namespace kestrane {

// One drawable symbol part of a machine, made from a record of "Symbols" in the symbol definition:
// its sprite-frame name, texture, win animations and symbol id. This is its data side; the drawing
// (sprite frame, texture, position on screen) comes with the reel display.
class SlotSymbol : public engine::Object {
public:
    SlotSymbol() = default;

    // Takes the record's names, the folder's texture path and the id; position is the symbol's centre.
    virtual void LoadContent(const std::string& folder, const engine::Dictionary* record,
                             engine::Point position);

    // Drops the path extension, then every "-hd", then every "-ipad": symbols/Cherry-hd.png gives
    // symbols/Cherry. The string belongs to the current frame.
    static engine::String* ConvertToBasicEngineFormat(const engine::String* name);
    static std::string ConvertToBasicEngineFormat(const std::string& name);

    float GetInitialPositionY() const { return initialPositionY; }
    void ResetInitialPositionY() { initialPositionY = centre.y; }
    void Update() {}
    std::int32_t GetIconID() const { return iconId; }

    virtual std::string getPackerId() const { return packerId; }
    virtual void setPackerId(const std::string& value) { packerId = value; }
    virtual std::string getTextureName() const { return textureName; }
    virtual void setTextureName(const std::string& value) { textureName = value; }
    virtual std::string getWinAnim() const { return winAnim; }
    virtual void setWinAnim(const std::string& value) { winAnim = value; }
    virtual std::string getWinOuterAnim() const { return winOuterAnim; }
    virtual void setWinOuterAnim(const std::string& value) { winOuterAnim = value; }

    // Where the symbol is centred; the display object's position once the drawing comes.
    engine::Point centre;

protected:
    std::string packerId;
    std::string textureName;
    std::string winAnim;
    std::string winOuterAnim;
    std::int32_t iconId = 0;
    float initialPositionY = 0.0f;
};

}  // namespace kestrane
