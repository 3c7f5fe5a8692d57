#pragma once

#include "studio/services/gamedata/sheets/DailyScratcherValuesVO.h"

namespace kestrane {

// A row of "dailyPaidScratcherValues": the bought daily bonus prizes. The accessors read that
// sheet's rows directly.
class DailyPaidScratcherValuesVO : public DailyScratcherValuesVO {};

}  // namespace kestrane
