#include "studio/services/platform/LeanplumAdapter.h"

namespace kestrane {
namespace {

struct State {
    bool giftingActive = false;
    int loadRequests = 0;
};

State& state() {
    static State instance;
    return instance;
}

}  // namespace

bool LeanplumAdapter::IsGiftingActive() {
    return state().giftingActive;
}

void LeanplumAdapter::SetGiftingActive(bool active) {
    state().giftingActive = active;
}

void LeanplumAdapter::LoadData() {
    ++state().loadRequests;
}

int LeanplumAdapter::loadRequests() {
    return state().loadRequests;
}

void LeanplumAdapter::Reset() {
    state() = State();
}

}  // namespace kestrane
