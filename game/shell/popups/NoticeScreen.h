#pragma once

#include <string>
#include <utility>

#include "game/shell/base/PopUp.h"

namespace oxb {

// A short notice the player closes with its button: a title and two lines, in the look of the
// connection-lost popup (its layout), for failures that are not the connection's.
class NoticeScreen : public PopUp {
public:
    NoticeScreen(std::string title, std::string line, std::string secondLine);

    void LoadContent() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;

    const std::string& GetTitle() const { return title_; }
    const std::string& GetLine() const { return line_; }

private:
    std::string title_;
    std::string line_;
    std::string secondLine_;
};

}  // namespace oxb
