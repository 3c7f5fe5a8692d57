#include "studio/services/platform/LeanplumAdapter.h"

#include <utility>

namespace kestrane {
namespace {

struct State {
    bool giftingActive = false;
    int loadRequests = 0;
    bool dailyDealActive = false;
    std::string dailyDealText;
    std::string dailyDealValues;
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

bool LeanplumAdapter::IsDailyDealActive() {
    return state().dailyDealActive;
}

std::string LeanplumAdapter::GetDailyDealButtonText() {
    return state().dailyDealText;
}

void LeanplumAdapter::SetDailyDeal(bool active, std::string buttonText) {
    state().dailyDealActive = active;
    state().dailyDealText = std::move(buttonText);
}

std::string LeanplumAdapter::GetDDValues() {
    return state().dailyDealValues;
}

void LeanplumAdapter::SetDDValues(std::string json) {
    state().dailyDealValues = std::move(json);
}

int LeanplumAdapter::loadRequests() {
    return state().loadRequests;
}

void LeanplumAdapter::Reset() {
    state() = State();
}

}  // namespace kestrane
