#pragma once

#include "studio/services/gamedata/sheets/DailyScratcherValuesVO.h"

namespace kestrane {

// A row of "dailyFreeScratcherValues": the free daily bonus prizes of a level. The accessors read
// that sheet's rows directly.
class DailyFreeScratcherValuesVO : public DailyScratcherValuesVO {};

}  // namespace kestrane
