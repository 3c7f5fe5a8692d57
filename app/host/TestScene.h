#pragma once

#include "engine/scene/Layer.h"

namespace host {

// What the host shows until the game's start-up exists: textured, tinted and rotated quads,
// primitives and a clipped area, so that a screenshot proves the drawing path. A touch leaves a
// marker where it went down; the back key switches the background colour.
class TestLayer : public engine::Layer {
public:
    TestLayer();
    ~TestLayer() override;
    static engine::Scene* createScene();

    void draw() override;
    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onBackKey() override;

private:
    void showTouch(const engine::Touch& touch);

    engine::Node* spinner_ = nullptr;
    engine::Node* marker_ = nullptr;
    bool alternateBackground_ = false;
    unsigned frame_ = 0;
};

}  // namespace host
