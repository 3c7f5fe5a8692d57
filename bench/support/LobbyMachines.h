#pragma once

// Header only, as the game scene: the support library links the engine alone.

#include <fstream>
#include <sstream>
#include <string>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "game/state/GameData.h"

namespace bench_support {

// The shell fixtures' seven machines (the server's) repeated to `count` as the game's machine
// configuration, each unlocked. With `ownNames` the copies beyond the seventh are named EXTRA7,
// EXTRA8, ..., so that the lobby tells their tiles apart.
inline void configureLobbyMachines(const std::string& fixturesFolder, int count, bool ownNames) {
    std::ifstream in(fixturesFolder + "/LobbyMachines.json");
    std::stringstream text;
    text << in.rdbuf();
    auto* fixture = dynamic_cast<engine::Dictionary*>(lumora::LMRJSONParser::ParseData(text.str()));
    auto* rows = static_cast<engine::Array*>(fixture->objectForKey("machines"));
    auto* machines = new engine::Array();
    for (int i = 0; i < count; ++i) {
        auto* row = static_cast<engine::Dictionary*>(rows->objectAt(static_cast<std::size_t>(i % 7))->copy());
        if (ownNames && i >= 7) {
            row->setObject(engine::String::create("EXTRA" + std::to_string(i)), "machineName");
        }
        row->setObject(engine::String::create("true"), "unlockedMachine");
        machines->addObject(row);
        row->release();
    }
    auto* config = new engine::Dictionary();
    config->setObject(machines, "machines");
    machines->release();
    oxb::GameData::GetInstance()->setMachineConfig(config);
    config->release();
}

}  // namespace bench_support
