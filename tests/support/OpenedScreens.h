#pragma once

// The screens handed to the screen stack while one of these lives, in order, each as a line: the
// offers and the store with what they were opened with ("OutOfCoinsScreen 1", "PurchaseScreen 0
// DDC", "DDPopUp name|pack|coins|tokens|text1|text2", "PurchaseConfirmationScreen 55000 2 10
// coins_2"), any other screen by its class name. A screen that leaves at once (an offer without
// its art) is seen too. Header-only: the suites that use it link the game.

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "game/offers/DDPopUp.h"
#include "game/offers/OutOfCoinsScreen.h"
#include "game/offers/PurchaseConfirmationScreen.h"
#include "game/offers/PurchaseScreen.h"

namespace testing_support {

class OpenedScreens {
public:
    OpenedScreens() {
        lumora::LMRScreenManager::SetPushWatcherForTesting(
            [this](const lumora::LMRGameScreen& screen) { opened_.push_back(describe(screen)); });
    }
    ~OpenedScreens() { lumora::LMRScreenManager::SetPushWatcherForTesting(nullptr); }
    OpenedScreens(const OpenedScreens&) = delete;
    OpenedScreens& operator=(const OpenedScreens&) = delete;

    const std::vector<std::string>& all() const { return opened_; }
    // The lines that start with the prefix, in order.
    std::vector<std::string> startingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : opened_) {
            if (line.compare(0, prefix.size(), prefix) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }
    void clear() { opened_.clear(); }

    static std::string describe(const lumora::LMRGameScreen& screen) {
        if (const auto* ooc = dynamic_cast<const oxb::OutOfCoinsScreen*>(&screen)) {
            return "OutOfCoinsScreen " + std::to_string(static_cast<int>(ooc->getType()));
        }
        if (const auto* store = dynamic_cast<const oxb::PurchaseScreen*>(&screen)) {
            return "PurchaseScreen " + std::to_string(static_cast<int>(store->getPanel())) + " " +
                   store->getTag();
        }
        if (const auto* deal = dynamic_cast<const oxb::DDPopUp*>(&screen)) {
            std::string line = "DDPopUp ";
            for (std::size_t i = 0; i < deal->getTexts().size(); ++i) {
                line += (i == 0 ? "" : "|") + deal->getTexts()[i];
            }
            return line;
        }
        if (const auto* confirmation = dynamic_cast<const oxb::PurchaseConfirmationScreen*>(&screen)) {
            return "PurchaseConfirmationScreen " + std::to_string(confirmation->getCoins()) + " " +
                   std::to_string(confirmation->getTokens()) + " " +
                   std::to_string(confirmation->getPoints()) + " " + confirmation->getName();
        }
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(screen).name(), nullptr, nullptr, &status);
        std::string text = status == 0 && name != nullptr ? name : typeid(screen).name();
        std::free(name);
        const std::size_t colons = text.rfind("::");
        return colons == std::string::npos ? text : text.substr(colons + 2);
    }

private:
    std::vector<std::string> opened_;
};

}  // namespace testing_support
