/*
 * Builds the engine-array view of a spin's winning lines and owns the six arrays behind it. An
 * evaluation writes the plain winningLines and marks them changed; the first getter called after
 * that runs the rebuild here, and later getters return the same arrays until the next mark.
 */
#include "studio/slots/ResultObject.h"

#include "LMREngine/Utils/BoxedNumber.h"
#include "studio/slots/SpinGenerator.h"

namespace kestrane {

ResultObject::ResultObject()
    : lineWins_(new engine::Array()),
      winningLineIds_(new engine::Array()),
      lineMultipliers_(new engine::Array()),
      lineSymbols_(new engine::Array()),
      lineSymbolCounts_(new engine::Array()),
      lineSymbolMultipliers_(new engine::Array()) {}

ResultObject::~ResultObject() {
    // Gives back the one reference each array got from new in the constructor.
    for (engine::Array* array : {lineWins_, winningLineIds_, lineMultipliers_, lineSymbols_,
                                 lineSymbolCounts_, lineSymbolMultipliers_}) {
        array->removeAllObjects();
        array->release();
    }
}

void ResultObject::FillArraysFromWinningLines() {
    arraysBuilt_ = true;
    for (engine::Array* array : {lineWins_, winningLineIds_, lineMultipliers_, lineSymbols_,
                                 lineSymbolCounts_, lineSymbolMultipliers_}) {
        // The arrays are emptied and refilled, not replaced, so a pointer kept from an earlier
        // getter shows the new lines after a rebuild.
        array->removeAllObjects();
        array->reserve(static_cast<std::size_t>(numWinningLines));
    }
    // Small whole numbers share the grid's boxes.
    const auto box = [](int value) { return SpinGenerator::Cell(value); };
    for (int n = 0; n < numWinningLines; ++n) {
        const WinningLine& line = winningLines[n];
        // The win is 64-bit and gets a box of that width; the other values are 32-bit and go
        // through the int box.
        lineWins_->addObject(lumora::BoxedNumber<std::int64_t>::numberWithValue(line.win));
        winningLineIds_->addObject(box(line.lineId));
        lineMultipliers_->addObject(box(line.lineMultiplier));
        lineSymbols_->addObject(box(line.symbol));
        lineSymbolCounts_->addObject(box(line.count));
        lineSymbolMultipliers_->addObject(box(line.symbolMultiplier));
    }
}

}  // namespace kestrane
