#pragma once

#include <cstdint>

namespace kestrane {

// Limits of the slot engine's data: every table below is sized by them, and machine data that
// breaks them is refused when it loads.
namespace SlotLimits {
constexpr int kMaxCols = 16;
constexpr int kMaxRows = 5;
constexpr int kMaxCells = kMaxCols * kMaxRows;
constexpr int kMaxStripLength = 512;
constexpr int kMaxLines = 50;
constexpr int kPayTableSymbols = 32;
constexpr int kPayTableColumns = 16;
constexpr int kMaxSymbolMultipliers = 50;
}  // namespace SlotLimits

// Sentinel values shared by the slot engine and the game's machines.
namespace SlotSentinels {
constexpr int kNoWinLine = -651;
constexpr int kNoSuchSymbol = -654;
constexpr int kNoTarget = -6054;
constexpr int kAnimatingCell = -9099;
constexpr int kHiddenCell = -9098;
}  // namespace SlotSentinels

// Process-wide tunables of the slot engine. Machines overwrite them when they load; every part of
// the engine reads them at the moment it needs them.
namespace SlotEngineConstants {
inline int lineAnimDuration = 60;
inline int winAnimDuration = 1;
inline int numSymbolsForBonus = 3;
inline int minSymbolsForFreespin = 3;
inline float lineWidth = 6.0f;
inline int componentVariance = 100;
inline float componentEmphasis = 0.4f;
inline int bonusPayoutFactor = 4;
inline int symWild = 9;
inline int symFreeSpin = 10;
inline int symBonus = 11;
inline int symJackpot = 0;
inline int numRows = 3;
inline int numCols = 5;
}  // namespace SlotEngineConstants

}  // namespace kestrane
