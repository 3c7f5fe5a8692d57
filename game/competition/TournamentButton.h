#pragma once

#include <cstdint>
#include <string>

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/String.h"

namespace lumora {
class LMRBMFontLabel;
}

namespace oxb {

// The lobby's tournament tile. From the lobby summary the tournaments manager holds it shows, in one
// line turning every 9 seconds, the time left to join the open round and the third prize; or the
// countdown to the next round and the last round's three winners with their prizes; or "Play Now",
// asking for a new summary every 10 seconds while it knows nothing. Its icon and header change
// frames with the line. A tap on it is the lobby's business. GL thread.
class TournamentButton : public lumora::LMRBasicObject {
public:
    TournamentButton();
    ~TournamentButton() override;

    // One layout object of type "tournament" by the word in its name: "Button", "Header", "Icon",
    // "Text".
    void LoadObjects(engine::String* name, int x, int y, int w, int h);
    void Update();
    void Draw() override;
    // "LobbyDataSuccess": the manager's winner list.
    void UpdateDetails(engine::Object* list);
    // Design points, against the "Button" part; false until it is laid out.
    bool ContainsPoint(int x, int y) override;

    // What tests read.
    int mode() const { return mode_; }
    int lineIndex() const { return lineIndex_; }
    const std::string& line(int i) const { return lines_[i]; }
    const std::string& shownText() const { return shownText_; }
    std::int64_t joinDeadline() const { return joinDeadline_; }
    std::int64_t nextStart() const { return nextStart_; }
    std::int64_t nextRequestTime() const { return nextRequestTime_; }
    lumora::LMRBasicObject* icon() const { return icon_; }
    lumora::LMRBasicObject* header() const { return header_; }
    lumora::LMRBMFontLabel* text() const { return text_; }

    static constexpr int kRotationSeconds = 9;
    static constexpr int kRequestSeconds = 10;

private:
    void show(const char* text);
    void showPlayNow(double now);

    lumora::LMRBasicObject* icon_ = nullptr;
    lumora::LMRBasicObject* header_ = nullptr;
    lumora::LMRBMFontLabel* text_ = nullptr;
    std::int64_t roundEnd_ = 0;
    std::int64_t joinDeadline_ = 0;
    std::int64_t rotationTime_ = 0;
    std::int64_t nextRequestTime_ = 0;
    std::int64_t nextStart_ = 0;
    std::int64_t prizePool_ = 0;
    int mode_ = 0;
    std::string lines_[4];
    int lineIndex_ = 0;
    lumora::LMRBasicObject* button_ = nullptr;
    std::string shownText_;  // the label is set only when this changes
    float left_ = 0.0f;      // the "Button" part's rectangle
    float bottom_ = 0.0f;
    float width_ = 0.0f;
    float height_ = 0.0f;
};

}  // namespace oxb
