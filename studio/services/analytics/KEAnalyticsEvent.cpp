/*
 * Makes the studio's tracker state on first use and never deletes it.
 */
#include "studio/services/analytics/KEAnalyticsEvent.h"

namespace kestrane {

LocalStorage* LocalStorage::GetInstance() {
    static LocalStorage* storage = new LocalStorage();
    return storage;
}

}  // namespace kestrane
