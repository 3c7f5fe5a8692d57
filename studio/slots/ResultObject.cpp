#include "studio/slots/ResultObject.h"

#include "LMREngine/Utils/BoxedNumber.h"

namespace kestrane {

ResultObject::ResultObject()
    : lineWins(new engine::Array()),
      winningLineIds(new engine::Array()),
      lineMultipliers(new engine::Array()),
      lineSymbols(new engine::Array()),
      lineSymbolCounts(new engine::Array()),
      lineSymbolMultipliers(new engine::Array()) {}

ResultObject::~ResultObject() {
    for (engine::Array* array :
         {lineWins, winningLineIds, lineMultipliers, lineSymbols, lineSymbolCounts, lineSymbolMultipliers}) {
        array->removeAllObjects();
        array->release();
    }
}

void ResultObject::FillArraysFromWinningLines() {
    for (engine::Array* array :
         {lineWins, winningLineIds, lineMultipliers, lineSymbols, lineSymbolCounts, lineSymbolMultipliers}) {
        array->removeAllObjects();
        array->reserve(static_cast<std::size_t>(numWinningLines));
    }
    using Int = lumora::BoxedNumber<int>;
    for (int n = 0; n < numWinningLines; ++n) {
        const WinningLine& line = winningLines[n];
        lineWins->addObject(lumora::BoxedNumber<std::int64_t>::numberWithValue(line.win));
        winningLineIds->addObject(Int::numberWithValue(line.lineId));
        lineMultipliers->addObject(Int::numberWithValue(line.lineMultiplier));
        lineSymbols->addObject(Int::numberWithValue(line.symbol));
        lineSymbolCounts->addObject(Int::numberWithValue(line.count));
        lineSymbolMultipliers->addObject(Int::numberWithValue(line.symbolMultiplier));
    }
}

}  // namespace kestrane
