#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"

namespace kestrane {

const std::string& KEInhouseErrorEvents::AddToQueue() {
    static const std::string name = "KEInhouseErrorEvents::AddToQueue";
    return name;
}

}  // namespace kestrane
