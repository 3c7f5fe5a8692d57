#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "studio/slots/SlotEngineConstants.h"

namespace kestrane {

// A spin grid held reel by reel, so that "which rows of this reel show the symbol" is a vector
// compare and a mask instead of a branch per cell: which symbol a cell shows is as good as random,
// and branches on it are mispredicted on most spins.
class GridColumns {
public:
    static_assert(SlotLimits::kMaxRows <= 8, "a reel's rows fit two lanes of four");

    // Reads cols reels of rows rows from a grid stored row by row (reel c, row r at r * cols + c).
    // A shape above 0 fixes the reel or row count at compile time.
    template <int kCols = 0, int kRows = 0>
    void Fill(const std::int32_t* grid, int numCols, int numRows) {
        const int cols = kCols > 0 ? kCols : numCols;
        const int rows = kRows > 0 ? kRows : numRows;
        rowMask_ = (1u << rows) - 1;
        for (int reel = 0; reel < cols; ++reel) {
            const auto cell = [&](int row) { return row < rows ? grid[row * cols + reel] : 0; };
#if defined(__SSE2__)
            // Lanes gathered in registers: four cells stored and read back as one vector would wait
            // for the stores to leave the store buffer.
            low_[reel] = lanes(cell(0), cell(1), cell(2), cell(3));
            if (rows > 4) {
                // Otherwise rows 4 to 7 keep what they held, which the row mask hides.
                high_[reel] = lanes(cell(4), cell(5), cell(6), cell(7));
            }
#else
            for (int row = 0; row < 8; ++row) {
                cells_[reel][row] = cell(row);
            }
#endif
        }
    }

    // Bit r set when row r of the reel shows the symbol. kRows, when above 0, is the grid's row
    // count known at compile time.
    template <int kRows = 0>
    std::uint32_t RowsShowing(int reel, std::int32_t symbol) const {
        return RowsShowingOrPast<kRows>(reel, symbol) & rowMask_;
    }

    // The same with bits past the grid's rows left as they come (below 1 << kMaxRows), for callers
    // whose use of the bits gives rows past the grid no weight.
    template <int kRows = 0>
    std::uint32_t RowsShowingOrPast(int reel, std::int32_t symbol) const {
#if defined(__SSE2__)
        const __m128i wanted = _mm_set1_epi32(symbol);
        std::uint32_t rows = static_cast<std::uint32_t>(
            _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(low_[reel], wanted))));
        if (kRows == 0 || kRows > 4) {
            rows |= static_cast<std::uint32_t>(
                        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(high_[reel], wanted))))
                    << 4;
        }
#else
        std::uint32_t rows = 0;
        for (int row = 0; row < (kRows > 0 ? kRows : 8); ++row) {
            rows |= static_cast<std::uint32_t>(cells_[reel][row] == symbol) << row;
        }
#endif
        return kRows > 0 && kRows <= 4 ? rows : rows & ((1u << SlotLimits::kMaxRows) - 1);
    }

private:
#if defined(__SSE2__)
    static __m128i lanes(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
        return _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b)),
                                  _mm_unpacklo_epi32(_mm_cvtsi32_si128(c), _mm_cvtsi32_si128(d)));
    }

    __m128i low_[SlotLimits::kMaxCols] = {};   // rows 0 to 3
    __m128i high_[SlotLimits::kMaxCols] = {};  // rows 4 to 7
#else
    std::int32_t cells_[SlotLimits::kMaxCols][8] = {};
#endif
    std::uint32_t rowMask_ = 0;
};

}  // namespace kestrane
