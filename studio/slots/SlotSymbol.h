#pragma once

#include <cstdint>
#include <string>

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/Geometry.h"
#include "engine/base/String.h"

namespace engine {
class Dictionary;
}

namespace kestrane {

// One drawable symbol part of a machine, made from a record of "Symbols" in the symbol definition:
// a display object showing its sprite frame and texture, with its win animations and symbol id.
class SlotSymbol : public lumora::LMRBasicObject {
public:
    SlotSymbol() = default;

    // Takes the record's names, the folder's texture path and the id, shows the record's frame with
    // that texture (taken from the texture cache, not counted: whoever loaded the texture owns its
    // count) and centres the symbol on position.
    virtual void LoadContent(const std::string& folder, const engine::Dictionary* record,
                             engine::Point position);

    // Drops the path extension, then every "-hd", then every "-ipad": symbols/Cherry-hd.png gives
    // symbols/Cherry. The string belongs to the current frame.
    static engine::String* ConvertToBasicEngineFormat(const engine::String* name);
    static std::string ConvertToBasicEngineFormat(const std::string& name);

    float GetInitialPositionY() const { return initialPositionY; }
    void ResetInitialPositionY() { initialPositionY = GetCenterY(); }
    void Update() {}
    std::int32_t GetIconID() const { return iconId; }

    virtual std::string getPackerId() const { return packerId; }
    virtual void setPackerId(const std::string& value) { packerId = value; }
    virtual std::string getTextureName() const { return textureName; }
    virtual void setTextureName(const std::string& value) { textureName = value; }
    virtual std::string getWinAnim() const { return winAnim; }
    virtual void setWinAnim(const std::string& value) { winAnim = value; }
    virtual std::string getWinOuterAnim() const { return winOuterAnim; }
    // The win animation's name without a copy, for the per-frame paths.
    const std::string& WinAnimName() const { return winAnim; }
    virtual void setWinOuterAnim(const std::string& value) { winOuterAnim = value; }

protected:
    std::string packerId;
    std::string textureName;
    std::string winAnim;
    std::string winOuterAnim;
    std::int32_t iconId = 0;
    float initialPositionY = 0.0f;
};

}  // namespace kestrane
