#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace oxb {

// The game's analytics facade. So far it keeps the events it is asked, each as its name and
// argument ("TrackMachineUnlock:ICEAGE"); the analytics services come with it.
class AnalyticManager : public engine::Object {
public:
    static AnalyticManager* GetInstance();

    // Sets up the analytics services at launch.
    static void Initialize();

    void TrackMachineUnlock(const std::string& machineName);

    const std::vector<std::string>& calls() const { return calls_; }
    void Reset() { calls_.clear(); }

private:
    AnalyticManager() = default;
    ~AnalyticManager() override = default;

    std::vector<std::string> calls_;
};

}  // namespace oxb
