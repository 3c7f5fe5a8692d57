#pragma once

#include <cstdint>

#include "studio/slots/ReelStrips.h"

namespace engine {
class Array;
class Dictionary;
class Object;
}  // namespace engine
namespace lumora {
template <typename T>
class BoxedNumber;
}  // namespace lumora

namespace kestrane {

// Picks the symbols a spin lands on: a stop on each reel's strip from the reel-stop generator of
// SlotMachineUtils, and the numRows strip symbols from there down, into a grid stored row by row
// (reel c, row r at r * numCols + c). Grid size and symbol ids come from SlotEngineConstants.
//
// Each operation exists twice: over the engine dictionary of "reel_%d" strips (the machine screen's
// form) and over plain ReelStrips (the allocation-free core for simulations). Both draw the same
// numbers in the same order, so one seed gives one grid either way.
class SpinGenerator {
public:
    enum _spinModes {
        FreeSpin = 0,      // steered to show the free-spin symbol on three reels
        FreeSpinMode = 1,  // during free spins: no bonus symbol can land
        WildStreak = 2,    // steered to show wilds on the first four reels
        NormalSpin = 3,
    };

    // The box of a grid cell showing `id`. Ids from -1 to 255 share one box each for the process
    // (grids hold them and never change them), so refilling a grid allocates nothing; any other
    // value gets a new box of the current frame.
    static lumora::BoxedNumber<int>* Cell(int id);
    // The id a grid cell shows: a shared cell's from its address, another box's through its type,
    // `missing` for a null or anything that is no BoxedNumber<int>.
    static int CellId(const engine::Object* cell, int missing = -1);

    // Empties the output and fills it with numCols * numRows boxed ints (Cell) in grid order; an
    // unknown mode gives -1 in every cell.
    static void GenerateSpin(const engine::Dictionary* strips, int mode, engine::Array* output);
    // The same from plain strips (the same draws, so the same grid as from the dictionary they
    // were read from).
    static void GenerateSpin(const ReelStrips& strips, int mode, engine::Array* output);
    // The same into a plain grid of at least numCols * numRows cells.
    static std::int32_t* GenerateSpin(const ReelStrips& strips, int mode, std::int32_t* grid);

    static std::int32_t* GenerateNormalSpin(std::int32_t* grid, const engine::Dictionary* strips);
    static std::int32_t* GenerateSpinForFreeSpinMode(std::int32_t* grid, const engine::Dictionary* strips);
    static std::int32_t* GenerateFreeSpin(std::int32_t* grid, const engine::Dictionary* strips);
    static std::int32_t* GenerateWildStreak(std::int32_t* grid, const engine::Dictionary* strips);

    static std::int32_t* GenerateNormalSpin(std::int32_t* grid, const ReelStrips& strips);
    static std::int32_t* GenerateSpinForFreeSpinMode(std::int32_t* grid, const ReelStrips& strips);
    static std::int32_t* GenerateFreeSpin(std::int32_t* grid, const ReelStrips& strips);
    static std::int32_t* GenerateWildStreak(std::int32_t* grid, const ReelStrips& strips);
};

}  // namespace kestrane
