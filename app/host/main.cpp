#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/host/GameHost.h"
#include "app/host/HostOptions.h"
#include "game/loading/KELoadingScreen.h"
#include "game/machines/GameMachineFactory.h"
#include "game/machines/GenericGlimmerhallMachine.h"
#include "game/shell/app/GlimmerhallApplication.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const host::HostOptions options = host::HostOptions::parse(arguments);
    // The game runs unless a machine is to be shown on its own: that developer path keeps the
    // host's own application, without the splash and the loading.
    std::unique_ptr<oxb::GlimmerhallApplication> game;
    if (options.machine.empty()) {
        game = std::make_unique<oxb::GlimmerhallApplication>();
    }
    host::GameHost gameHost(options);
    gameHost.setMachineFactory(&oxb::GameMachineFactory::CreateForHost);
    gameHost.setCheatHook(&oxb::GameMachineFactory::SetCheatForHost);
    gameHost.setLoadingBarProbe([](const lumora::LMRGameScreen* screen, float& shown, float& target) {
        const auto* loading = dynamic_cast<const kestrane::KELoadingScreen*>(screen);
        if (loading == nullptr) {
            return false;
        }
        shown = loading->shownPercent();
        target = loading->targetPercent();
        return true;
    });
    const int code = gameHost.run(std::cout, std::cerr);
    game.reset();
    return code;
}
