/*
 * Draws the symbol grids of spins: a reel's column is the window of its strip that begins at a
 * drawn stop. An entry point checks the grid's shape, wraps its strips in PlainStrips or
 * EngineStrips, and runs a spin routine chosen by mode or by method. The routines write plain
 * ints, and the array forms then box them through Cell. Random numbers come from the shared
 * SlotMachineUtils instance, so changing the number or order of draws changes the grids that
 * follow.
 */
#include "studio/slots/SpinGenerator.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/Log.h"
#include "studio/slots/SlotMachineUtils.h"

namespace kestrane {

namespace {

constexpr const char* kTag = "SpinGenerator";

// Strip access for the core: plain integers.
class PlainStrips {
public:
    // Keeps only a reference, so the ReelStrips must outlive the spin.
    explicit PlainStrips(const ReelStrips& strips) : strips_(strips) {}
    // Reels past numReels report length 0. The templated spins test for that before they call at
    // or drawStop, which index the strip without a check.
    int length(int reel) const { return reel < strips_.numReels ? strips_.lengths[reel] : 0; }
    std::int32_t at(int reel, int position) const { return strips_.ids[reel][position]; }
    int drawStop(ReelStopGenerator& generator, int reel) const {
        return generator.IRandomXBelow(strips_.lengths[reel], strips_.rejectionLimits[reel],
                                       strips_.remainderFactors[reel]);
    }
    const ReelStrips& strips() const { return strips_; }

private:
    const ReelStrips& strips_;
};

// Strip access for the engine form: the arrays under "reel_%d", looked up once per spin.
class EngineStrips {
public:
    // numCols must not exceed kMaxCols, the size of both member arrays; callers get it from
    // readShape. A missing dictionary, a missing key or a value that is not an Array leaves length
    // 0, which the spins treat as a reel without a strip.
    EngineStrips(const engine::Dictionary* strips, int numCols) {
        for (int reel = 0; reel < numCols; ++reel) {
            arrays_[reel] =
                strips ? dynamic_cast<const engine::Array*>(strips->objectForKey(ReelKey(reel))) : nullptr;
            lengths_[reel] = arrays_[reel] ? static_cast<int>(arrays_[reel]->count()) : 0;
        }
    }
    int length(int reel) const { return lengths_[reel]; }
    // Strip entries are strings holding the symbol id; an entry of another type reads as -1, no
    // symbol. The array pointer is not tested here, so the reel's length must be above 0.
    std::int32_t at(int reel, int position) const {
        const auto* id =
            dynamic_cast<const engine::String*>(arrays_[reel]->objectAt(static_cast<std::size_t>(position)));
        return id ? id->intValue() : -1;
    }
    int drawStop(ReelStopGenerator& generator, int reel) const {
        return generator.IRandomX(0, lengths_[reel] - 1);
    }

private:
    const engine::Array* arrays_[SlotLimits::kMaxCols] = {};
    int lengths_[SlotLimits::kMaxCols] = {};
};

struct Shape {
    int cols;
    int rows;
};

// Copies the global grid size once, so that one spin works with one shape throughout. The limits
// also protect the fixed arrays sized by kMaxCols and kMaxCells, so this must succeed before
// strips are wrapped or a cell is written.
bool readShape(Shape& shape) {
    shape.cols = SlotEngineConstants::numCols;
    shape.rows = SlotEngineConstants::numRows;
    if (shape.cols < 1 || shape.cols > SlotLimits::kMaxCols || shape.rows < 1 ||
        shape.rows > SlotLimits::kMaxRows) {
        engine::log(engine::LogPriority::Error, kTag,
                    "grid of %d reels and %d rows is outside 16 x 5, no spin drawn", shape.cols, shape.rows);
        return false;
    }
    return true;
}

// Writes one reel's column. The grid is stored row by row, so the column begins at index reel and
// steps by cols: with 5 reels, row 2 of reel 3 is cell 13. The length must be above 0.
template <typename Strips>
void fillColumn(std::int32_t* grid, const Strips& strips, Shape shape, int reel, int start, int length) {
    // A start at or past the strip's end is brought back into it: 20 on a strip of 20 becomes 0.
    int position = start < length ? start : start % length;
    std::int32_t* cell = grid + reel;
    // With 20 positions and 3 rows, starts 0 to 17 fit. Start 18 takes the loop below and reads
    // 18, 19, 0. A strip shorter than the window also goes there and repeats: length 2 from
    // position 1 reads 1, 0, 1.
    if (position <= length - shape.rows) {
        // Most stops: the window does not wrap.
        for (int row = 0; row < shape.rows; ++row, cell += shape.cols) {
            *cell = strips.at(reel, position + row);
        }
        return;
    }
    for (int row = 0; row < shape.rows; ++row, cell += shape.cols) {
        *cell = strips.at(reel, position);
        if (++position == length) {
            position = 0;
        }
    }
}

// A reel without a strip shows no symbol (-1) in its column.
void emptyColumn(std::int32_t* grid, Shape shape, int reel) {
    engine::log(engine::LogPriority::Error, kTag, "no strip for %s, its column stays empty",
                ReelKey(reel).c_str());
    for (int row = 0; row < shape.rows; ++row) {
        grid[row * shape.cols + reel] = -1;
    }
}

// The grid to the debug log, laid out as rows of "%d   " (see printGrid).
[[gnu::noinline]] void logGrid(const std::int32_t* grid, Shape shape) {
    std::string text = "\n\n\n";
    // The longest int, -2147483648, takes 11 characters; with three spaces and the terminator that
    // is 15, so 16 is enough.
    char cell[16];
    for (int row = 0; row < shape.rows; ++row) {
        for (int reel = 0; reel < shape.cols; ++reel) {
            std::snprintf(cell, sizeof cell, "%d   ", grid[row * shape.cols + reel]);
            text += cell;
        }
        text += '\n';
    }
    text += "\n\n\n";
    engine::log(engine::LogPriority::Debug, kTag, "%s", text.c_str());
}

// The grid to the debug log unless the engine is quiet or the log leaves debug lines out; the
// test is inline, as it runs for every spin.
inline void printGrid(const std::int32_t* grid, Shape shape) {
    if (!SlotMachineUtils::GetInstance()->isQuiet &&
        static_cast<int>(engine::LogPriority::Debug) >= static_cast<int>(engine::minimumLogPriority())) {
        logGrid(grid, shape);
    }
}

// The general form, used for engine strips and for plain strips that lack some reels. Stops are
// drawn in reel order, and a reel without a strip uses up no draw.
template <typename Strips>
std::int32_t* normalSpin(std::int32_t* grid, const Strips& strips, Shape shape) {
    ReelStopGenerator& generator = SlotMachineUtils::GetInstance()->reelStopGenerator;
    for (int reel = 0; reel < shape.cols; ++reel) {
        const int length = strips.length(reel);
        if (length == 0) {
            emptyColumn(grid, shape, reel);
            continue;
        }
        fillColumn(grid, strips, shape, reel, strips.drawStop(generator, reel), length);
    }
    printGrid(grid, shape);
    return grid;
}

// fillColumn for every reel from its stop; a shape above 0 fixes the reel or row count.
template <int kCols, int kRows>
void fillColumns(std::int32_t* grid, const ReelStrips& strips, Shape shape, const std::int32_t* stops) {
    const int cols = kCols > 0 ? kCols : shape.cols;
    const int rows = kRows > 0 ? kRows : shape.rows;
    for (int reel = 0; reel < cols; ++reel) {
        const int length = strips.lengths[reel];
        const std::int32_t* strip = strips.ids[reel];
        // The remainder divides by the length, so each reel handled here needs a strip that is not
        // empty.
        int position = stops[reel] < length ? stops[reel] : stops[reel] % length;
        std::int32_t* cell = grid + reel;
        if (position <= length - rows) {
            for (int row = 0; row < rows; ++row) {
                cell[row * cols] = strip[position + row];
            }
            continue;
        }
        for (int row = 0; row < rows; ++row) {
            cell[row * cols] = strip[position];
            if (++position == length) {
                position = 0;
            }
        }
    }
}

// The simulations' spin: every stop drawn first, then the columns filled, with no per-reel tests
// beyond the window's wrap. Same draws and grid as the general form.
std::int32_t* normalSpin(std::int32_t* grid, const PlainStrips& plain, Shape shape) {
    const ReelStrips& strips = plain.strips();
    // Naming the template argument selects the general form; a plain call with PlainStrips would
    // pick this overload again and never end.
    if (strips.numReels < shape.cols) {
        return normalSpin<PlainStrips>(grid, plain, shape);  // reels without a strip
    }
    std::int32_t stops[SlotLimits::kMaxCols];
    SlotMachineUtils::GetInstance()->reelStopGenerator.DrawStopsBelow(
        strips.lengths, strips.rejectionLimits, strips.remainderFactors, shape.cols, stops);
    if (shape.cols == 5 && shape.rows == 3) {
        fillColumns<5, 3>(grid, strips, shape, stops);  // the common layouts get loops of known length
    } else if (shape.cols == 5 && shape.rows == 4) {
        fillColumns<5, 4>(grid, strips, shape, stops);
    } else {
        fillColumns<0, 0>(grid, strips, shape, stops);
    }
    printGrid(grid, shape);
    return grid;
}

// Draws one stop per reel, then slides the window forward until it shows no bonus symbol. With the
// bonus at position 4 of 20 and 3 rows, a stop of 2 moves through 3 and 4 and settles at 5. The
// search itself makes no further draws.
template <typename Strips>
std::int32_t* freeSpinModeSpin(std::int32_t* grid, const Strips& strips, Shape shape) {
    ReelStopGenerator& generator = SlotMachineUtils::GetInstance()->reelStopGenerator;
    const int bonus = SlotEngineConstants::symBonus;
    for (int reel = 0; reel < shape.cols; ++reel) {
        const int length = strips.length(reel);
        if (length == 0) {
            emptyColumn(grid, shape, reel);
            continue;
        }
        int start = strips.drawStop(generator, reel);
        // After `length` moves the window is back where it began: a strip without a bonus-free
        // window is invalid data, and the search ends there instead of running for ever.
        bool accepted = false;
        // The column is written before it is tested, so a failed search leaves the last window
        // tried in the grid, bonus symbol included.
        for (int moves = 0; moves <= length && !accepted; ++moves) {
            fillColumn(grid, strips, shape, reel, start, length);
            accepted = true;
            for (int row = 0; row < shape.rows; ++row) {
                if (grid[row * shape.cols + reel] == bonus) {
                    accepted = false;
                    start = (start + 1) % length;
                    break;
                }
            }
        }
        if (!accepted) {
            engine::log(engine::LogPriority::Error, kTag,
                        "%s has no %d positions in a row without the bonus symbol", ReelKey(reel).c_str(),
                        shape.rows);
        }
    }
    printGrid(grid, shape);
    return grid;
}

template <typename Strips>
std::int32_t* freeSpin(std::int32_t* grid, const Strips& strips, Shape shape) {
    SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    const int symbol = SlotEngineConstants::symFreeSpin;
    bool picked[SlotLimits::kMaxCols] = {};
    // Three distinct reels, or every reel of a machine with fewer.
    const int picks = shape.cols < 3 ? shape.cols : 3;
    // A reel already picked passes the choice to the next free one, wrapping at the end: on 5
    // reels, draws of 4, 4 and 0 pick reels 4, 0 and 1. The inner loop ends because there are
    // never more picks than reels.
    for (int i = 0; i < picks; ++i) {
        int reel = static_cast<int>(utils->Lrand48() % shape.cols);
        while (picked[reel]) {
            reel = (reel + 1) % shape.cols;
        }
        picked[reel] = true;
    }
    for (int reel = 0; reel < shape.cols; ++reel) {
        const int length = strips.length(reel);
        if (length == 0) {
            emptyColumn(grid, shape, reel);
            continue;
        }
        // Picked reels draw a stop too, and keep it when their strip does not hold the symbol.
        int start = strips.drawStop(utils->reelStopGenerator, reel);
        if (picked[reel]) {
            for (int i = 0; i < length; ++i) {
                if (strips.at(reel, i) == symbol) {
                    start = static_cast<int>((length + i + utils->Lrand48() % shape.rows) % length);
                }
            }
        }
        fillColumn(grid, strips, shape, reel, start, length);
    }
    printGrid(grid, shape);
    return grid;
}

template <typename Strips>
std::int32_t* wildStreak(std::int32_t* grid, const Strips& strips, Shape shape) {
    SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    const int wild = SlotEngineConstants::symWild;
    for (int reel = 0; reel < shape.cols; ++reel) {
        const int length = strips.length(reel);
        if (length == 0) {
            emptyColumn(grid, shape, reel);
            continue;
        }
        // This stop stands for reels from index 4 on, and for earlier reels whose strip holds no
        // wild.
        int start = strips.drawStop(utils->reelStopGenerator, reel);
        if (reel < 4) {
            for (int i = 0; i < length; ++i) {
                if (strips.at(reel, i) == wild) {
                    start = i + static_cast<int>(utils->Lrand48() % shape.rows) / 2;
                }
            }
        }
        fillColumn(grid, strips, shape, reel, start, length);
    }
    printGrid(grid, shape);
    return grid;
}

// Every mode fills every cell; any other mode value leaves every cell -1.
template <typename Strips>
std::int32_t* byMode(std::int32_t* grid, const Strips& strips, Shape shape, int mode) {
    // The unqualified normalSpin call resolves to the PlainStrips overload for plain strips and to
    // the template for engine strips. The other modes have a single template for both.
    switch (mode) {
        case SpinGenerator::FreeSpin:
            return freeSpin(grid, strips, shape);
        case SpinGenerator::FreeSpinMode:
            return freeSpinModeSpin(grid, strips, shape);
        case SpinGenerator::WildStreak:
            return wildStreak(grid, strips, shape);
        case SpinGenerator::NormalSpin:
            return normalSpin(grid, strips, shape);
        default:
            std::fill(grid, grid + shape.cols * shape.rows, -1);
            return grid;
    }
}

// The engine form of a spin: the grid drawn from `strips` into `output` as shared cells.
template <typename Strips, typename Make>
void spinIntoArray(int mode, engine::Array* output, Make&& makeStrips) {
    // The strips come from a callable because EngineStrips needs the reel count, which is known to
    // be in range only after readShape. An invalid shape empties the output, so that no earlier
    // grid is taken for the new spin.
    if (!output) {
        return;
    }
    Shape shape{};
    if (!readShape(shape)) {
        output->removeAllObjects();
        return;
    }
    const int cells = shape.cols * shape.rows;
    std::int32_t grid[SlotLimits::kMaxCells];
    // The wrapper made here is a temporary that lives until byMode returns; the routines must not
    // keep a reference to it.
    byMode(grid, static_cast<const Strips&>(makeStrips(shape)), shape, mode);
    // Only the number of cells matters, not the layout: going from 5 x 3 to 3 x 5 still overwrites
    // all 15 entries. Any other count rebuilds the array.
    if (output->count() == static_cast<std::size_t>(cells)) {
        // The last spin's grid: each cell replaced where it changed.
        for (int i = 0; i < cells; ++i) {
            output->replaceObjectAt(static_cast<std::size_t>(i), SpinGenerator::Cell(grid[i]));
        }
        return;
    }
    output->removeAllObjects();
    output->reserve(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i) {
        output->addObject(SpinGenerator::Cell(grid[i]));
    }
}

}  // namespace

void SpinGenerator::GenerateSpin(const engine::Dictionary* strips, int mode, engine::Array* output) {
    spinIntoArray<EngineStrips>(mode, output,
                                [strips](Shape shape) { return EngineStrips(strips, shape.cols); });
}

void SpinGenerator::GenerateSpin(const ReelStrips& strips, int mode, engine::Array* output) {
    spinIntoArray<PlainStrips>(mode, output, [&strips](Shape) { return PlainStrips(strips); });
}

namespace {

using CellBox = lumora::BoxedNumber<int>;
// Together these two cover ids -1 to 255, with -1 included because it marks an empty cell.
constexpr int kFirstSharedCell = -1;
constexpr int kSharedCells = 257;
// The shared cells side by side, so that a cell is known for one by its address; never destroyed
// (grids anywhere may hold them to the process's end).
alignas(CellBox) unsigned char sharedCellStorage[kSharedCells * sizeof(CellBox)];

// Builds all the boxes on the first call; the static's initialisation runs once even when threads
// arrive together. Box i holds i - 1, and CellId relies on that, so a shared box must never be
// given another value.
CellBox* sharedCells() {
    static CellBox* const cells = [] {
        auto* boxes = reinterpret_cast<CellBox*>(sharedCellStorage);
        for (int i = 0; i < kSharedCells; ++i) {
            ::new (static_cast<void*>(boxes + i)) CellBox();
            boxes[i].initWithValue(kFirstSharedCell + i);
        }
        return boxes;
    }();
    return cells;
}

}  // namespace

// Id 7 is the shared box at index 8. Ids outside the shared range get a box from numberWithValue,
// which CellId reads by type instead of by address.
lumora::BoxedNumber<int>* SpinGenerator::Cell(int id) {
    if (id < kFirstSharedCell || id >= kFirstSharedCell + kSharedCells) {
        return CellBox::numberWithValue(id);
    }
    return sharedCells() + (id - kFirstSharedCell);
}

// The reverse of Cell. Null and objects that are not int boxes give the missing value.
int SpinGenerator::CellId(const engine::Object* cell, int missing) {
    // Addresses are compared as integers because ordering pointers to unrelated objects is not
    // defined by the language. The storage need not be built yet: until it is, no cell can point
    // into it.
    const auto address = reinterpret_cast<std::uintptr_t>(cell);
    const auto first = reinterpret_cast<std::uintptr_t>(sharedCellStorage);
    if (address >= first && address < first + sizeof sharedCellStorage) {
        // The whole-number division gives the box's index even if the Object part does not sit at
        // the very start of the box.
        return kFirstSharedCell + static_cast<int>((address - first) / sizeof(CellBox));
    }
    const auto* box = dynamic_cast<const CellBox*>(cell);
    return box != nullptr ? box->getValue() : missing;
}

// The caller's grid needs room for cols * rows cells. With an invalid shape it is returned
// untouched, unlike the array forms, which empty their output.
std::int32_t* SpinGenerator::GenerateSpin(const ReelStrips& strips, int mode, std::int32_t* grid) {
    Shape shape{};
    return readShape(shape) ? byMode(grid, PlainStrips(strips), shape, mode) : grid;
}

// Defines a method's engine and plain overloads around one routine. The routine is pasted in as a
// name, so overload resolution happens at each call and the plain GenerateNormalSpin gets the
// faster normalSpin. As in the plain GenerateSpin, an invalid shape leaves the grid as it was.
#define KESTRANE_SPIN_OPERATION(Name, core)                                                   \
    std::int32_t* SpinGenerator::Name(std::int32_t* grid, const engine::Dictionary* strips) { \
        Shape shape{};                                                                        \
        return readShape(shape) ? core(grid, EngineStrips(strips, shape.cols), shape) : grid; \
    }                                                                                         \
    std::int32_t* SpinGenerator::Name(std::int32_t* grid, const ReelStrips& strips) {         \
        Shape shape{};                                                                        \
        return readShape(shape) ? core(grid, PlainStrips(strips), shape) : grid;              \
    }

// These run the same routines that byMode selects, so a change to one affects both ways in.
KESTRANE_SPIN_OPERATION(GenerateNormalSpin, normalSpin)
KESTRANE_SPIN_OPERATION(GenerateSpinForFreeSpinMode, freeSpinModeSpin)
KESTRANE_SPIN_OPERATION(GenerateFreeSpin, freeSpin)
KESTRANE_SPIN_OPERATION(GenerateWildStreak, wildStreak)

#undef KESTRANE_SPIN_OPERATION

}  // namespace kestrane
