#pragma once

#include <cstdint>

#include "studio/widgets/buttons/KEInteractiveScreen.h"

namespace kestrane {

// The base of a host casino's HUD: a button screen that keeps the currencies it shows. How they are
// drawn is the host subclass's business.
class KECasinoHUD : public KEInteractiveScreen {
public:
    KECasinoHUD(std::int64_t primaryCurrency, std::int64_t xp, std::int64_t secondaryCurrency)
        : primaryCurrency(primaryCurrency), xp(xp), secondaryCurrency(secondaryCurrency) {}

    virtual void SetPrimaryCurrencyInHUD(std::int64_t value) { primaryCurrency = value; }
    virtual void SetXPInHUD(std::int64_t value) { xp = value; }
    virtual void SetSecondaryCurrencyInHUD(std::int64_t value) { secondaryCurrency = value; }
    virtual void BackButtonFuntion() {}

    std::int64_t GetPrimaryCurrency() const { return primaryCurrency; }
    std::int64_t GetXP() const { return xp; }
    std::int64_t GetSecondaryCurrency() const { return secondaryCurrency; }

protected:
    std::int64_t primaryCurrency;
    std::int64_t xp;
    std::int64_t secondaryCurrency;
};

}  // namespace kestrane
