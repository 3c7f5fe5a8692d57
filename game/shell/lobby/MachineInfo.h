#pragma once

#include <string>
#include <type_traits>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/base/String.h"
#include "game/shell/lobby/MachineState.h"

namespace lumora {
class LMRBasicObject;
class LMRBMFontLabel;
}  // namespace lumora

namespace oxb {

// What a tile calls once a tap found its machine ready: a member taking the machine name.
using MachineReadyCallback = void (engine::Object::*)(engine::String*);

// The lobby's record of one configured machine and the tile that shows it: identity, unlock price,
// required game version and downloadable archives read from one "machines" row; the tile's state;
// its pictures and labels made from the lobby layout's "machine" objects; one step a frame that
// follows the machine's asset job and a late icon; the painting. A download that failed is started
// again when the network comes back while the tile still offers it. Names that reach documents paths
// come from the server and must be single plain path segments: a machine whose name or archive
// names are not is shown as incoming and never downloads or opens. GL thread only.
class MachineInfo : public engine::Object {
public:
    static constexpr const char* kErrorTag = "Machine_Config_Error";
    // The tile's reels paint inside this band (world units, screen space).
    static constexpr float kReelClipX = -50.0f;
    static constexpr float kReelClipY = 125.0f;
    static constexpr float kReelClipWidth = 900.0f;
    static constexpr float kReelClipHeight = 37.0f;

    explicit MachineInfo(engine::Dictionary* row);
    ~MachineInfo() override;

    virtual std::string getMachineDisplayName() const { return displayName_; }
    virtual void setMachineDisplayName(std::string name) { displayName_ = std::move(name); }
    virtual int getMachineNumber() const { return machineNumber_; }
    virtual void setMachineNumber(int number) { machineNumber_ = number; }
    virtual engine::String* getMachineName() const { return machineName_; }
    virtual void setMachineName(engine::String* name) { engine::assignRetained(machineName_, name); }
    virtual engine::String* getMachineDescription() const { return description_; }
    virtual void setMachineDescription(engine::String* text) { engine::assignRetained(description_, text); }
    virtual float getMachineAvailableVersion() const { return availableVersion_; }
    virtual void setMachineAvailableVersion(float version) { availableVersion_ = version; }
    virtual int getMachineUnlockCost() const { return unlockCost_; }
    virtual void setMachineUnlockCost(int cost) { unlockCost_ = cost; }
    virtual engine::String* getMachineSkinURL() const { return skinURL_; }
    virtual void setMachineSkinURL(engine::String* url) { engine::assignRetained(skinURL_, url); }
    virtual engine::String* getMachineSkinMD5CheckSum() const { return skinChecksum_; }
    virtual void setMachineSkinMD5CheckSum(engine::String* sum) {
        engine::assignRetained(skinChecksum_, sum);
    }
    virtual float getMachineSkinVersion() const { return skinVersion_; }
    virtual void setMachineSkinVersion(float version) { skinVersion_ = version; }
    virtual float getBundledMachineSkinVersion() const { return bundledSkinVersion_; }
    virtual void setBundledMachineSkinVersion(float version) { bundledSkinVersion_ = version; }
    virtual engine::String* getSymbolDefinitionURL() const { return symbolURL_; }
    virtual void setSymbolDefinitionURL(engine::String* url) { engine::assignRetained(symbolURL_, url); }
    virtual engine::String* getSymbolDefinitionMD5CheckSum() const { return symbolChecksum_; }
    virtual void setSymbolDefinitionMD5CheckSum(engine::String* sum) {
        engine::assignRetained(symbolChecksum_, sum);
    }
    virtual float getSymbolDefinitionVersion() const { return symbolVersion_; }
    virtual void setSymbolDefinitionVersion(float version) { symbolVersion_ = version; }
    virtual float getBundledSymbolDefinitionVersion() const { return bundledSymbolVersion_; }
    virtual void setBundledSymbolDefinitionVersion(float version) { bundledSymbolVersion_ = version; }
    virtual bool getIconAvailable() const { return iconAvailable_; }
    virtual void setIconAvailable(bool available) { iconAvailable_ = available; }
    virtual engine::String* getMachineSkinName() const { return skinName_; }
    virtual void setMachineSkinName(engine::String* name) { engine::assignRetained(skinName_, name); }
    virtual engine::String* getSymbolDefinitionName() const { return symbolName_; }
    virtual void setSymbolDefinitionName(engine::String* name) { engine::assignRetained(symbolName_, name); }
    virtual engine::String* getSymbolAnimationSheetName() const { return symbolSheet_; }
    virtual void setSymbolAnimationSheetName(engine::String* name) {
        engine::assignRetained(symbolSheet_, name);
    }
    virtual engine::String* getWildAnimationSheetName() const { return wildSheet_; }
    virtual void setWildAnimationSheetName(engine::String* name) { engine::assignRetained(wildSheet_, name); }
    virtual bool getPlayReelAnim() const { return playReelAnim_; }
    // Also shows or hides the glow and runs or stops it from its first frame.
    virtual void setPlayReelAnim(bool play);

    // The tile object a lobby layout object of type "machine" names.
    void LoadObjects(engine::String* name, int x, int y, int w, int h);
    void SetStatus(MachineState state);
    // Follows the asset job while downloading; looks for a late icon.
    void Update();
    void DrawIcon();
    // World coordinates.
    bool ContainsPoint(int x, int y);
    // From locked to "DOWNLOAD"; an incoming tile stays as it is.
    void Unlock();
    MachineState GetMachineState() const { return state_; }
    void SetTargetFunction(engine::Object* target, MachineReadyCallback function);
    template <typename Target, typename Class>
    void SetTargetFunction(Target* target, void (Class::*function)(engine::String*)) {
        static_assert(std::is_base_of_v<engine::Object, Class> && std::is_base_of_v<Class, Target>,
                      "the callback must be a member of the target, an engine object");
        SetTargetFunction(static_cast<engine::Object*>(target), static_cast<MachineReadyCallback>(function));
    }
    // The downloaded lobby icon; an empty path shows none.
    void SetImage(const std::string& path);
    void SetDownloadLevel(float percent);

    // Assets: the status query (it starts this machine's download when no job runs), the tap, and
    // the unpacking of the archives the app package carries.
    int GetSlotEngineAssetStatus();
    void InitiateDownload();
    void StartDownload();
    void ResumeDownloadIfActive();
    void ExtractAssets();
    void ExtractDefaultAssets();

    // The additional archives' descriptors, in sheet order.
    engine::Array* GetAdditionalAssets() const { return additionalAssets_; }
    // Whether a name from the row was not a plain path segment.
    bool IsRefused() const { return refused_; }
    const engine::Point& GetIconCenter() const { return iconCentre_; }
    lumora::LMRBasicObject* GetIcon() const { return icon_; }
    lumora::LMRBMFontLabel* GetStatusLabel() const { return statusLabel_; }
    lumora::LMRBMFontLabel* GetUnlockLabel() const { return unlockLabel_; }
    lumora::LMRBasicObject* GetTitle() const { return title_; }
    lumora::LMRBasicObject* GetProgressBar() const { return progressBar_; }
    lumora::LMRBasicObject* GetRidingToken() const { return ridingToken_; }
    float GetProgressBarLeft() const { return barLeft_; }
    engine::Array* GetReels() const { return reels_; }

private:
    std::string text(engine::Dictionary* row, const char* key, bool required);
    engine::String* string(engine::Dictionary* row, const char* key, bool required);
    void report(const std::string& key);
    bool checkSegment(const std::string& name, const std::string& key);
    void addSheetRows(const std::string& sheetName, const std::string& folder, bool folderFromRow);
    engine::Dictionary* describe(engine::String* fileName, engine::String* url, float version,
                                 engine::String* checksum);
    void pushNoNetworkScreen();
    // A download that gave up while the network was out starts again once it is back.
    void retryWhenConnected();
    void OnNetworkConnectionGain(engine::Object* object);
    lumora::LMRBasicObject* stillFrame(const std::string& frame, float x, float y);
    lumora::LMRBasicObject* animation(const std::string& name, float x, float y, float speed, int repeat);
    lumora::LMRBMFontLabel* label(const char* font, const std::string& text, float x, float y, float width);
    static void drawIfMade(lumora::LMRBasicObject* object);

    std::string displayName_;
    int machineNumber_ = 0;
    engine::String* machineName_ = nullptr;
    engine::String* description_ = nullptr;
    float availableVersion_ = 0.0f;
    int unlockCost_ = 0;
    engine::String* skinURL_ = nullptr;
    engine::String* skinChecksum_ = nullptr;
    float skinVersion_ = 0.0f;
    float bundledSkinVersion_ = 0.0f;
    engine::String* symbolURL_ = nullptr;
    engine::String* symbolChecksum_ = nullptr;
    float symbolVersion_ = 0.0f;
    float bundledSymbolVersion_ = 0.0f;
    bool iconAvailable_ = false;
    engine::String* skinName_ = nullptr;
    engine::String* symbolName_ = nullptr;
    engine::String* symbolSheet_ = nullptr;
    engine::String* wildSheet_ = nullptr;
    bool playReelAnim_ = false;

    std::string activateBanner_;
    bool unlockedMachine_ = false;
    std::string bonusGames_;
    bool refused_ = false;
    bool waitingForConnection_ = false;
    engine::Array* additionalAssets_;
    MachineState state_ = MachineLocked;

    // The tile's objects, owned; null until the layout names them.
    lumora::LMRBasicObject* placeholder_ = nullptr;
    lumora::LMRBasicObject* loader_ = nullptr;
    lumora::LMRBasicObject* frame_ = nullptr;
    lumora::LMRBasicObject* screen_ = nullptr;
    lumora::LMRBasicObject* glow_ = nullptr;
    lumora::LMRBasicObject* title_ = nullptr;
    lumora::LMRBMFontLabel* descriptionLabel_ = nullptr;
    lumora::LMRBMFontLabel* statusLabel_ = nullptr;
    lumora::LMRBMFontLabel* unlockLabel_ = nullptr;
    lumora::LMRBasicObject* tokenIcon_ = nullptr;
    lumora::LMRBasicObject* banner_ = nullptr;
    lumora::LMRBasicObject* progressBar_ = nullptr;
    lumora::LMRBasicObject* barBackground_ = nullptr;
    lumora::LMRBasicObject* ridingToken_ = nullptr;
    lumora::LMRBasicObject* icon_;
    std::string iconTexture_;  // one texture-cache reference while set
    engine::Array* reels_;

    engine::Point iconCentre_;
    engine::Point statusBase_;
    float statusOffset_ = 0.0f;
    float barLeft_ = 0.0f;

    engine::Object* readyTarget_ = nullptr;  // not retained: the lobby outlives its tiles
    MachineReadyCallback readyFunction_ = nullptr;
};

}  // namespace oxb
