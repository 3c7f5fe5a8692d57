#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "studio/slots/SlotInteractiveScreen.h"

namespace lumora {
class LMRBasicObject;
class LMRTTFLabel;
}  // namespace lumora

namespace kestrane {

class ReelStripSimulator;
class SlotMachineDataManager;
class SlotsButton;

// A machine folder's skin: reads "SkinDefinition.json", loads its textures and sheets, builds its
// buttons, text fields, decorations and reel placement, and writes the bet, line and win texts. It
// owns the machine's reel display and bet data. A machine whose name, skin file or symbol
// definition is refused is marked so (GetRefusal) and builds nothing; the machine screen reports
// it and leaves the stack.
class SlotMachineSkinLoader : public SlotInteractiveScreen {
public:
    static constexpr const char* kSkinFileName = "SkinDefinition.json";
    static constexpr const char* kFontName = "BatmanForeverAlternate";
    // Bounds of a downloaded skin, far above what any machine uses (25 elements on a 960 x 640
    // canvas): past them the skin is refused rather than built.
    static constexpr std::size_t kMaxDisplayElements = 1000;
    static constexpr double kMaxCanvasSide = 8192.0;
    static constexpr double kMaxPlacement = 20000.0;  // |x|, |y|, width, height
    static constexpr double kMaxScale = 100.0;
    static constexpr double kMaxRotation = 3600.0;
    static constexpr double kMaxAlpha = 1000.0;

    // Why the skin's numbers or elements are out of bounds; empty when they are within them.
    static std::string BoundsRefusal(const engine::Dictionary* skin);

    // Reads and parses the skin file at once.
    explicit SlotMachineSkinLoader(const std::string& machineName);
    ~SlotMachineSkinLoader() override;

    virtual std::string getSlotMachineName() const { return slotMachineName; }
    virtual void setSlotMachineName(const std::string& name) { slotMachineName = name; }
    virtual std::string getSkinFolder() const { return skinFolder; }
    virtual void setSkinFolder(const std::string& folder) { skinFolder = folder; }
    // Not retained: the button list holds it.
    virtual SlotsButton* getSpinButton() const { return spinButton; }
    virtual void setSpinButton(SlotsButton* button) { spinButton = button; }
    virtual engine::Dictionary* getParsedData() const { return parsedData; }
    // Holds the new dictionary and lets go of the old one.
    virtual void setParsedData(engine::Dictionary* data);

    // The buttons' actions; GenericSlotMachine gives them their meaning.
    virtual void BetUpButtonAction() {}
    virtual void BetDownButtonAction() {}
    virtual void BetButtonAction() {}
    virtual void BetMaxButtonAction() {}
    virtual void LineButtonAction() {}
    virtual void MaxLineButtonAction() {}
    virtual void SpinButtonAction() {}
    virtual void PayTableButtonAction() {}
    // The total bet, lines and bet per line into their fields.
    virtual void UpdateBetValues();
    virtual void Spin(engine::Object* object) { (void)object; }
    virtual void GetDataForSpin() {}
    virtual void LoadMachineElements();
    // Sets the Line Win Field's text; a text equal to the shown one changes nothing, so a frame that
    // sets the same text renders nothing.
    virtual void SetLineWinText(const std::string& text);
    virtual void UpdateWinAmount();

    void LoadContent() override;
    void UnloadContent() override;
    void Update(std::int64_t milliseconds) override;

    // Why the machine cannot be played (a name that is not one path segment, a missing or invalid
    // skin file, a symbol definition the reel display refused); empty when it can.
    const std::string& GetRefusal() const { return refusal; }
    bool IsRefused() const { return !refusal.empty(); }

    // Where an element's centre goes: the canvas, at half its size in the file, centred on the design
    // screen.
    engine::Point PlacedPoint(float x, float y) const;
    // A texture entry's cache name: the last path component without its extension and without
    // every "-hd" and "-ipad", under the skin folder.
    std::string TextureNameInFolder(const std::string& entry) const;

    ReelStripSimulator* getReelStripSimulator() const { return reelStripSimulator; }
    SlotMachineDataManager* getSlotMachineDataManager() const { return slotMachineDataManager; }
    lumora::LMRTTFLabel* getWinField() const { return winField; }
    lumora::LMRTTFLabel* getLineField() const { return lineField; }
    lumora::LMRTTFLabel* getLineWinField() const { return lineWinField; }
    lumora::LMRTTFLabel* getBetPerLineField() const { return betPerLineField; }
    lumora::LMRTTFLabel* getBetAmountField() const { return betAmountField; }
    engine::Size getCanvasSize() const { return canvasSize; }

    // An element's values as the file gives them: a missing number reads 0, a missing flag false.
    static float ElementNumber(const engine::Dictionary* element, const char* key);
    static bool ElementFlag(const engine::Dictionary* element, const char* key);
    static std::string ElementText(const engine::Dictionary* element, const char* key);
    static bool HasElementKey(const engine::Dictionary* element, const char* key);
    // "folder/frame.png" -> "folder": the animation a sprite reference belongs to.
    static std::string WithoutLastPathComponent(const std::string& path);

protected:
    // An element of the reel display itself (a placing icon, an anticipation animation, the machine
    // holder) given to it; false for any other type.
    bool PlaceReelElement(const std::string& typeName, const engine::Dictionary* element);
    // Gives an element's picture its look: the animation (animated) or still frame its "packerId" names,
    // the texture of its "textureName" under the skin folder, its place, rotation, alpha and
    // scales (a look key the file leaves out keeps the object's own value).
    void DressElementObject(const engine::Dictionary* element, lumora::LMRBasicObject* object,
                            bool animated) const;
    // Marks the machine refused (the first reason stays) and logs it.
    void Refuse(const std::string& reason);
    // Takes down what LoadContent built: elements, buttons, texts, textures.
    void TearDownElements();

    lumora::LMRTTFLabel* winField = nullptr;
    lumora::LMRTTFLabel* lineField = nullptr;
    lumora::LMRTTFLabel* lineWinField = nullptr;
    lumora::LMRTTFLabel* betPerLineField = nullptr;
    lumora::LMRTTFLabel* betAmountField = nullptr;
    engine::Size canvasSize;
    bool isHD = false;
    std::string slotMachineName;
    std::string skinFolder;
    SlotsButton* spinButton = nullptr;
    engine::Dictionary* parsedData = nullptr;
    // Owned; a game machine may put its own in its place.
    ReelStripSimulator* reelStripSimulator = nullptr;
    SlotMachineDataManager* slotMachineDataManager = nullptr;

private:
    void LoadElement(engine::Dictionary* element);
    lumora::LMRTTFLabel* MakeField(engine::Dictionary* element, float fontSize);

    std::string refusal;
    // The textures and sheets LoadContent loaded, given back by UnloadContent.
    engine::Array* loadedTextures;
    bool contentLoaded = false;
};

}  // namespace kestrane
