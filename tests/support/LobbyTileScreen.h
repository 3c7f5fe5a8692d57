#pragma once

// A screen that lays lobby tiles out from the lobby layout as the lobby does, for the shell tests
// and the tiles' benchmark. Header only: its users link the game.

#include <functional>
#include <vector>

#include "LMREngine/Screens/LMRGameScreen.h"
#include "game/shell/lobby/MachineInfo.h"

namespace testing_support {

// Tiles laid out from the lobby layout as the lobby does it (each next tile 155 to the right),
// updated and painted in order. Holds its tiles.
class TileScreen : public lumora::LMRGameScreen {
public:
    static constexpr int kTileSpacing = 155;

    explicit TileScreen(std::vector<oxb::MachineInfo*> tiles) : tiles_(std::move(tiles)) {
        for (oxb::MachineInfo* tile : tiles_) {
            tile->retain();
        }
    }
    ~TileScreen() override {
        for (oxb::MachineInfo* tile : tiles_) {
            tile->release();
        }
    }
    void LoadContent() override {
        LayoutScreen("MachineSelectionScreen", 1);
        RevealScreen();
    }
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override {
        if (type->text() == "machine") {
            for (std::size_t i = 0; i < tiles_.size(); ++i) {
                tiles_[i]->LoadObjects(name, x + kTileSpacing * static_cast<int>(i), y, w, h);
            }
        }
        return nullptr;
    }
    void Update(std::int64_t milliseconds) override {
        (void)milliseconds;
        for (oxb::MachineInfo* tile : tiles_) {
            tile->Update();
        }
        if (onUpdate) {
            onUpdate();
        }
    }
    void Draw() override {
        for (oxb::MachineInfo* tile : tiles_) {
            tile->DrawIcon();
        }
    }
    oxb::MachineInfo* tile(std::size_t i) const { return tiles_[i]; }

    std::function<void()> onUpdate;

private:
    std::vector<oxb::MachineInfo*> tiles_;
};

}  // namespace testing_support
