#pragma once

#include <cstdint>
#include <string>

namespace oxb {

class GenericGlimmerhallMachine;

// The game's machine class for each machine type, shared by the lobby and the host: one row per
// type in GameMachineFactory.cpp, with the lobby name the type stands for.
class GameMachineFactory {
public:
    // The type whose lobby name this is ("CREATION" is TypeCreation); -1 for any other name.
    static int TypeForName(const std::string& machineName);
    // A new machine of the type's class for the machine folder, or null for a type without one.
    // The session state's machine type must already be the type: the classes read it when made.
    static GenericGlimmerhallMachine* Create(int type, const std::string& machineName);

    // The host's --machine path: the type (or, when negative, the name's type) becomes the session
    // state's machine type as the lobby sets it, a player record with the given coins is made when
    // none exists, the sheets file or folder (when given) becomes the configuration, and the
    // machine is made, with the machine loading screen ("Loading...") attached to the loading
    // transition. Null, with nothing changed, when the name has no type and none is given.
    static GenericGlimmerhallMachine* CreateForHost(const std::string& machineName, int type,
                                                    std::int64_t coins, const std::string& sheets);
    // The host script's "cheat NAME": the test cheat the next spin lands ("firewild", "icewild",
    // "bothwilds", "firebonus", "icebonus", "scatter", "jackpot"); false for another name.
    static bool SetCheatForHost(const std::string& name);
};

}  // namespace oxb
