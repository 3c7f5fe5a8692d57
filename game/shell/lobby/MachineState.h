#pragma once

namespace oxb {

// What a lobby tile shows and what a tap on it does.
enum MachineState : int {
    MachinePlay = 0,
    MachineDownload = 1,
    MachineDownloading = 2,
    MachineLocked = 3,
    MachineIncoming = 4,
};

}  // namespace oxb
