/*
 * Builds each rewards club notification name once, on first call, from its function's own name, so
 * OnTierUpgrade() keeps returning a reference to the same "KRCEvents::OnTierUpgrade" text.
 */
#include "studio/services/rewards/KRCEvents.h"

namespace kestrane {

#define KRC_EVENT(name)                                      \
    const std::string& KRCEvents::name() {                   \
        static const std::string text = "KRCEvents::" #name; \
        return text;                                         \
    }

KRC_EVENT(OnInitialize)
KRC_EVENT(OnInitializeFailed)
KRC_EVENT(OnTierUpgrade)
KRC_EVENT(OnPointUpdateSuccess)
KRC_EVENT(OnPointUpdateFailed)
KRC_EVENT(OnPurchaseUpdateSuccess)
KRC_EVENT(OnPurchaseUpdateFailed)

#undef KRC_EVENT

}  // namespace kestrane
