/*
 * Works out the expected returns of slot machines from their reel strips by enumeration, without
 * random spins. Both entry points reduce the reels to symbol chances, have an evaluator score
 * every combination of symbols once on a single line, and then weigh those pays by the chances at
 * the cells of the lines played. FiveReels adds scatter and bonus-symbol chances, and OneCellReels
 * prices a bonus that respins while new symbols land. The scoring depends on the engine's shared
 * grid shape, which both set first and put back before they return, so no other grid may be
 * evaluated meanwhile.
 */
#include "game/machines/MachineMaths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>

#include "game/machines/CustomEvaluator.h"
#include "game/state/GameUtils.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotEngineConstants.h"

namespace oxb {

namespace {

namespace K = kestrane::SlotEngineConstants;

constexpr int kWild = 9;
constexpr int kScatter = 10;
constexpr int kBonusSymbols = 4;  // bonus symbols anywhere that start a bonus game
constexpr int kScoredRow = 1;     // the row of line 1, on which each combination is scored

// Reels count from 0 here, so these are the second and fourth from the left.
bool expands(int reel) {
    return reel == 1 || reel == 3;
}

// The game's evaluator with its bonus check left out: the enumeration scores lines only, and the
// check would mark bonus games pending in the session state.
class LineScorer : public CustomEvaluator {
public:
    void BonusModeCheck() override {}
};

// The engine's tunables the evaluation reads, put back when the figures are done.
class EngineShape {
public:
    // The initialisers copy the old values before the body overwrites them. The five-diamond flag
    // is saved but not set, so that its value from before the scoring can be written back.
    EngineShape()
        : cols_(K::numCols),
          rows_(K::numRows),
          wild_(K::symWild),
          freeSpin_(K::symFreeSpin),
          bonus_(K::symBonus),
          jackpot_(K::symJackpot),
          bonusSymbols_(K::numSymbolsForBonus),
          fiveDiamonds_(GameUtils::GetInstance()->getFiveDiamondWin()) {
        K::numCols = MachineMaths::kReels;
        K::numRows = MachineMaths::kRows;
        K::symWild = kWild;
        K::symFreeSpin = kScatter;
        // With no symbol standing for the bonus or the jackpot, no id on a strip can match either
        // one during the scoring.
        K::symBonus = kestrane::SlotSentinels::kNoSuchSymbol;
        K::symJackpot = kestrane::SlotSentinels::kNoSuchSymbol;
        K::numSymbolsForBonus = kBonusSymbols;
    }
    ~EngineShape() {
        K::numCols = cols_;
        K::numRows = rows_;
        K::symWild = wild_;
        K::symFreeSpin = freeSpin_;
        K::symBonus = bonus_;
        K::symJackpot = jackpot_;
        K::numSymbolsForBonus = bonusSymbols_;
        GameUtils::GetInstance()->setFiveDiamondWin(fiveDiamonds_);
    }
    // A copy would write the saved values back a second time, at the end of its own lifetime, over
    // whatever had been set since.
    EngineShape(const EngineShape&) = delete;
    EngineShape& operator=(const EngineShape&) = delete;

private:
    int cols_, rows_, wild_, freeSpin_, bonus_, jackpot_, bonusSymbols_;
    bool fiveDiamonds_;
};

// What one reel contributes: the outcomes its cells can show on the evaluated grid, the chance of
// each by row, and the chances of what the whole window shows.
struct ReelOutcomes {
    // The order of this list is the index used by byRow and by the combination numbers, so it must
    // not change once the combinations are scored.
    std::vector<int> symbols;                                    // distinct cell outcomes
    std::array<std::vector<double>, MachineMaths::kRows> byRow;  // chance of each outcome by row
    double showsScatter = 0;
    std::map<std::pair<int, int>, double> bonusCells;  // (fire cells, ice cells) -> chance
};

// Walks every stop of the strip as the top cell of the window, each with chance 1/n. The strip
// must not be empty. On a strip of 10 with a single wild, an ordinary reel shows the wild in a
// given row with chance 0.1; an expanding reel shows it in all rows with chance 0.4, since 4 of
// the 10 windows contain it.
ReelOutcomes outcomesOf(const std::vector<int>& strip, int reel) {
    ReelOutcomes out;
    const std::size_t n = strip.size();
    const double each = 1.0 / static_cast<double>(n);
    std::array<std::map<int, double>, MachineMaths::kRows> chances;
    for (std::size_t start = 0; start < n; ++start) {
        std::array<int, MachineMaths::kRows> window{};
        for (int row = 0; row < MachineMaths::kRows; ++row) {
            // The strip is a ring: with n = 10, a window starting at 8 shows stops 8, 9, 0 and 1.
            window[static_cast<std::size_t>(row)] = strip[(start + static_cast<std::size_t>(row)) % n];
        }
        // The expansion comes before any counting, so the cells it covers count as wilds below: a
        // scatter in the same window as a wild on these reels does not show.
        if (expands(reel) && std::find(window.begin(), window.end(), kWild) != window.end()) {
            window.fill(kWild);
        }
        for (int row = 0; row < MachineMaths::kRows; ++row) {
            chances[static_cast<std::size_t>(row)][window[static_cast<std::size_t>(row)]] += each;
        }
        // Adds the stop once however many scatters the window holds, because free spins go by
        // reels showing a scatter and not by scatter cells.
        if (std::find(window.begin(), window.end(), kScatter) != window.end()) {
            out.showsScatter += each;
        }
        const auto fire =
            static_cast<int>(std::count(window.begin(), window.end(), GameUtils::_symFireBonus));
        const auto ice = static_cast<int>(std::count(window.begin(), window.end(), GameUtils::_symIceBonus));
        // Fire and ice are counted as a pair, because they share the window's cells and their
        // counts are not independent within a reel.
        out.bonusCells[{fire, ice}] += each;
    }
    // Collects the outcomes of all rows into one list, as an expanding reel can show a symbol in
    // one row and not in another.
    for (const auto& row : chances) {
        for (const auto& entry : row) {
            if (std::find(out.symbols.begin(), out.symbols.end(), entry.first) == out.symbols.end()) {
                out.symbols.push_back(entry.first);
            }
        }
    }
    for (int row = 0; row < MachineMaths::kRows; ++row) {
        auto& values = out.byRow[static_cast<std::size_t>(row)];
        for (int symbol : out.symbols) {
            const auto found = chances[static_cast<std::size_t>(row)].find(symbol);
            // A symbol that never shows in this row still gets an entry of 0, so that every row's
            // list is as long as the symbol list and has the same order.
            values.push_back(found == chances[static_cast<std::size_t>(row)].end() ? 0.0 : found->second);
        }
    }
    return out;
}

// The pay, in bets per line, of every combination of per-reel outcomes on one line out of `lines`
// played, indexed reel by reel with the left reel most significant.
std::vector<double> scoreCombinations(const std::vector<ReelOutcomes>& reels, int lines) {
    // The work depends on the distinct symbols and not on the strip lengths: five reels of 10
    // outcomes each make 100,000 evaluations.
    std::size_t total = 1;
    for (const ReelOutcomes& reel : reels) {
        total *= reel.symbols.size();
    }
    std::vector<double> pays(total, 0.0);
    auto* scorer = new LineScorer();
    kestrane::ResultData result;
    std::int32_t grid[MachineMaths::kReels * MachineMaths::kRows];
    std::fill(std::begin(grid), std::end(grid), -1);  // no symbol outside the scored line
    std::array<std::size_t, MachineMaths::kReels> index{};
    for (std::size_t combination = 0; combination < total; ++combination) {
        for (int reel = 0; reel < MachineMaths::kReels; ++reel) {
            // The grid is stored row by row, so with 5 reels the scored cells are 5 to 9.
            grid[kScoredRow * MachineMaths::kReels + reel] =
                reels[static_cast<std::size_t>(reel)].symbols[index[static_cast<std::size_t>(reel)]];
        }
        // The same result object serves every combination, so the loop below reads no further than
        // numWinningLines.
        scorer->EvaluateGrid(grid, 1, 1, result);
        double pay = 0;
        for (int k = 0; k < result.numWinningLines; ++k) {
            // With one line at a bet of 1 the evaluator sees a total bet of 1. With 20 lines
            // played the total bet is 20 line bets, so a scatter run of 3, scored as 15, counts as
            // 300 here.
            const kestrane::WinningLine& line = result.winningLines[k];
            // A scatter run pays 5 x its length times the total bet, so with every line played.
            pay += static_cast<double>(line.win) * (line.symbol == kScatter ? lines : 1);
        }
        pays[combination] = pay;
        // Counts up like an odometer with the right reel fastest: with 3 outcomes on the last
        // reel, index 0,0,0,0,2 is followed by 0,0,0,1,0. linePay relies on this order to find the
        // pays.
        for (int reel = MachineMaths::kReels - 1; reel >= 0; --reel) {
            auto& at = index[static_cast<std::size_t>(reel)];
            if (++at < reels[static_cast<std::size_t>(reel)].symbols.size()) {
                break;
            }
            at = 0;
        }
    }
    scorer->release();
    return pays;
}

// Expected pay of a line passing `rows`, from the scored combinations.
double linePay(const std::vector<ReelOutcomes>& reels, const std::vector<double>& pays,
               const std::array<int, MachineMaths::kReels>& rows) {
    std::array<const std::vector<double>*, MachineMaths::kReels> chance{};
    for (int reel = 0; reel < MachineMaths::kReels; ++reel) {
        chance[static_cast<std::size_t>(reel)] =
            &reels[static_cast<std::size_t>(reel)]
                 .byRow[static_cast<std::size_t>(rows[static_cast<std::size_t>(reel)])];
    }
    const std::size_t n1 = chance[1]->size(), n2 = chance[2]->size(), n3 = chance[3]->size(),
                      n4 = chance[4]->size();
    double sum = 0;
    std::size_t combination = 0;
    // The nesting must stay left reel outermost and right reel innermost: `combination` simply
    // counts up and has to meet the pays in the order in which scoreCombinations stored them.
    for (double p0 : *chance[0]) {
        for (std::size_t a = 0; a < n1; ++a) {
            const double p01 = p0 * (*chance[1])[a];
            for (std::size_t b = 0; b < n2; ++b) {
                const double p012 = p01 * (*chance[2])[b];
                for (std::size_t c = 0; c < n3; ++c) {
                    const double p0123 = p012 * (*chance[3])[c];
                    for (std::size_t d = 0; d < n4; ++d, ++combination) {
                        sum += p0123 * (*chance[4])[d] * pays[combination];
                    }
                }
            }
        }
    }
    return sum;
}

// The chances of each number of successes among independent trials of the given chances.
std::vector<double> successes(const std::vector<double>& chances) {
    std::vector<double> count{1.0};
    for (double p : chances) {
        std::vector<double> next(count.size() + 1, 0.0);
        for (std::size_t k = 0; k < count.size(); ++k) {
            next[k] += count[k] * (1.0 - p);
            next[k + 1] += count[k] * p;
        }
        count.swap(next);
    }
    return count;
}

}  // namespace

MachineMaths::OneCellFigures MachineMaths::OneCellReels(const std::vector<std::vector<int>>& strips,
                                                        kestrane::SlotStateEvaluator& evaluator,
                                                        int cellsPerLine, int lines,
                                                        const HoldAndRespin& bonus) {
    OneCellFigures figures;
    const int reels = static_cast<int>(strips.size());
    // Bad input returns figures of zero before the shared grid shape is touched.
    if (reels < 1 || reels > kestrane::SlotLimits::kMaxCols || cellsPerLine < 1 || cellsPerLine > reels ||
        lines < 1 || lines > kestrane::SlotLimits::kMaxLines ||
        std::any_of(strips.begin(), strips.end(),
                    [](const std::vector<int>& strip) { return strip.empty(); })) {
        return figures;
    }
    const int savedCols = K::numCols;
    const int savedRows = K::numRows;
    // With a single row, a cell number in the line table is also the reel number, which is why the
    // chances can be looked up by cell further down.
    K::numCols = reels;
    K::numRows = 1;

    // Symbol chances by reel, over the symbols any strip holds.
    std::vector<int> symbols;
    for (const auto& strip : strips) {
        for (int id : strip) {
            if (std::find(symbols.begin(), symbols.end(), id) == symbols.end()) {
                symbols.push_back(id);
            }
        }
    }
    std::vector<std::vector<double>> chance(static_cast<std::size_t>(reels),
                                            std::vector<double>(symbols.size(), 0.0));
    for (int reel = 0; reel < reels; ++reel) {
        const auto& strip = strips[static_cast<std::size_t>(reel)];
        for (int id : strip) {
            const auto at =
                static_cast<std::size_t>(std::find(symbols.begin(), symbols.end(), id) - symbols.begin());
            // Adds up per occurrence: a symbol found twice on a strip of 20 stops gets 0.1.
            chance[static_cast<std::size_t>(reel)][at] += 1.0 / static_cast<double>(strip.size());
        }
    }

    // Every combination of symbols on the first line, scored with one line played.
    std::size_t total = 1;
    // The table grows as symbols to the power of cells: 6 symbols on lines of 3 cells make 216
    // combinations.
    for (int k = 0; k < cellsPerLine; ++k) total *= symbols.size();
    std::vector<double> pays(total, 0.0);
    std::vector<int> index(static_cast<std::size_t>(cellsPerLine), 0);
    std::int32_t grid[kestrane::SlotLimits::kMaxCols];
    std::fill(std::begin(grid), std::end(grid), -1);
    kestrane::ResultData result;
    for (std::size_t combination = 0; combination < total; ++combination) {
        for (int k = 0; k < cellsPerLine; ++k) {
            // The cells off the first line keep the -1 they were filled with, so just the symbols
            // placed here vary between evaluations.
            grid[kestrane::SlotStateEvaluator::_lines[0][k]] =
                symbols[static_cast<std::size_t>(index[static_cast<std::size_t>(k)])];
        }
        evaluator.EvaluateGrid(grid, 1, 1, result);
        pays[combination] = static_cast<double>(result.totalWin);
        for (int k = cellsPerLine - 1; k >= 0; --k) {
            if (++index[static_cast<std::size_t>(k)] < static_cast<int>(symbols.size()))
                break;
            index[static_cast<std::size_t>(k)] = 0;
        }
    }
    // Each line weighs the combinations by the chances of its own cells.
    double linePays = 0;
    for (int line = 0; line < lines; ++line) {
        // The counter must start at zeros for each line, so that its symbols match the numbering
        // used when the pays were stored.
        std::fill(index.begin(), index.end(), 0);
        for (std::size_t combination = 0; combination < total; ++combination) {
            double p = pays[combination];
            // Starting from the pay lets the loop stop at once for combinations that pay nothing,
            // and as soon as one chance is 0.
            for (int k = 0; k < cellsPerLine && p != 0.0; ++k) {
                const int cell = kestrane::SlotStateEvaluator::_lines[line][k];
                p *= chance[static_cast<std::size_t>(cell)]
                           [static_cast<std::size_t>(index[static_cast<std::size_t>(k)])];
            }
            linePays += p;
            for (int k = cellsPerLine - 1; k >= 0; --k) {
                if (++index[static_cast<std::size_t>(k)] < static_cast<int>(symbols.size()))
                    break;
                index[static_cast<std::size_t>(k)] = 0;
            }
        }
    }
    // The sum is in bets per line, and the total bet is `lines` of these.
    figures.lineReturn = linePays / lines;
    // The last evaluation is behind us, and the shape has to be put back ahead of both returns
    // below.
    K::numCols = savedCols;
    K::numRows = savedRows;

    // The bonus symbols of a paid spin, reel by reel independent.
    const auto bonusAt = std::find(symbols.begin(), symbols.end(), bonus.bonusSymbol);
    std::vector<double> bonusChances(static_cast<std::size_t>(reels), 0.0);
    if (bonusAt != symbols.end()) {
        for (int reel = 0; reel < reels; ++reel) {
            bonusChances[static_cast<std::size_t>(reel)] =
                chance[static_cast<std::size_t>(reel)][static_cast<std::size_t>(bonusAt - symbols.begin())];
        }
    }
    const std::vector<double> landed = successes(bonusChances);
    // `landed` has reels + 1 entries, so a full grid is included. A minimum above the reel count
    // leaves the chance at 0; a negative one would index outside the list.
    for (int count = bonus.minimum; count <= reels; ++count)
        figures.bonusChance += landed[static_cast<std::size_t>(count)];

    const double p = bonusChances[0];
    // The chances are sums of fractions in floating point, so 2 stops of 20 and 1 of 10 may differ
    // in the last bits; the tolerance treats them as equal. With unequal chances the outcome would
    // depend on which reels are held, and the prize figures stay 0.
    figures.bonusPriced = std::all_of(bonusChances.begin(), bonusChances.end(),
                                      [p](double q) { return std::abs(q - p) < 1e-12; });
    if (!figures.bonusPriced) {
        return figures;
    }
    // With a minimum of 5, a held count of 7 pays multipliers[2]. Counts past the end of the list
    // pay 0, and so does a count below the minimum, whose negative step becomes a huge unsigned
    // one.
    const auto prizeOf = [&bonus](int held) {
        const auto step = static_cast<std::size_t>(held - bonus.minimum);
        return step < bonus.multipliers.size() ? static_cast<double>(bonus.multipliers[step]) : 0.0;
    };
    // From a held count: the expected prize and respins still to come. A respin that lands nothing
    // new, or fills the grid, ends the bonus at the count it reached.
    std::vector<double> prize(static_cast<std::size_t>(reels) + 1, 0.0);
    std::vector<double> respins(static_cast<std::size_t>(reels) + 1, 0.0);
    // A full grid has its prize and no respin to come, so its entry in `respins` stays 0.
    prize[static_cast<std::size_t>(reels)] = prizeOf(reels);
    // Runs downwards because each count needs the finished values of the higher counts. With p =
    // 0.1 and two cells open, `more` is {0.81, 0.18, 0.01}: 0.81 ends the bonus here, 0.18 goes on
    // from one more held symbol and 0.01 fills the grid. With one cell open a single respin
    // remains, so the respins here come to 1 + 0.18 x 1 = 1.18.
    for (int held = reels - 1; held >= bonus.minimum; --held) {
        const std::vector<double> more =
            successes(std::vector<double>(static_cast<std::size_t>(reels - held), p));
        double value = 0;
        double spins = 1;  // this respin
        for (int k = 0; k < static_cast<int>(more.size()); ++k) {
            const int reached = held + k;
            if (k == 0 || reached == reels) {
                value += more[static_cast<std::size_t>(k)] * prizeOf(reached);
            } else {
                value += more[static_cast<std::size_t>(k)] * prize[static_cast<std::size_t>(reached)];
                spins += more[static_cast<std::size_t>(k)] * respins[static_cast<std::size_t>(reached)];
            }
        }
        prize[static_cast<std::size_t>(held)] = value;
        respins[static_cast<std::size_t>(held)] = spins;
    }
    // Weighs each starting count by its chance in a paid spin, so both figures are averages over
    // all paid spins, including those that start no bonus.
    for (int count = bonus.minimum; count <= reels; ++count) {
        figures.prizeReturn +=
            landed[static_cast<std::size_t>(count)] * prize[static_cast<std::size_t>(count)];
        figures.expectedRespins +=
            landed[static_cast<std::size_t>(count)] * respins[static_cast<std::size_t>(count)];
    }
    return figures;
}

MachineMaths::Figures MachineMaths::FiveReels(const std::vector<std::vector<int>>& strips, int machineType,
                                              int lines) {
    Figures figures;
    if (strips.size() != static_cast<std::size_t>(kReels) || lines < 1 ||
        lines > CustomEvaluator::kLineCount ||
        std::any_of(strips.begin(), strips.end(),
                    [](const std::vector<int>& strip) { return strip.empty(); })) {
        return figures;
    }
    // Created after the checks, so rejected input leaves the engine's settings alone. It must
    // outlive the scoring; its destructor puts the settings back on return.
    const EngineShape shape;
    std::vector<ReelOutcomes> reels;
    for (int reel = 0; reel < kReels; ++reel) {
        reels.push_back(outcomesOf(strips[static_cast<std::size_t>(reel)], reel));
    }

    // Scored once for all lines: the lines differ in the rows they pass, which changes the chances
    // and not the pays.
    const std::vector<double> pays = scoreCombinations(reels, lines);
    double linePays = 0;
    for (int line = 0; line < lines; ++line) {
        std::array<int, kReels> rows{};
        for (int reel = 0; reel < kReels; ++reel) {
            // The line table holds cell numbers counted row by row, so dividing by the reel count
            // gives the row: cell 13 on reel 3 is in row 2.
            rows[static_cast<std::size_t>(reel)] = CustomEvaluator::kWinLines[line][reel] / kReels;
        }
        linePays += linePay(reels, pays, rows);
    }
    figures.lineReturn = linePays / lines;

    // Reels showing the scatter, counted as the engine's free-spin check counts them.
    std::vector<double> showing{1.0};
    // Builds the distribution reel by reel; after five reels `showing` has entries for 0 to 5
    // reels, matching the indexes of `spins` below.
    for (const ReelOutcomes& reel : reels) {
        std::vector<double> next(showing.size() + 1, 0.0);
        for (std::size_t k = 0; k < showing.size(); ++k) {
            next[k] += showing[k] * (1.0 - reel.showsScatter);
            next[k + 1] += showing[k] * reel.showsScatter;
        }
        showing = next;
    }
    const double spins[] = {0, 0, 0, 5, 10, 15};
    // A chance of 0.02 for exactly three reels adds 0.02 x 5 = 0.1 expected free spins.
    for (std::size_t k = 3; k < showing.size(); ++k) {
        figures.freeSpinChance += showing[k];
        figures.expectedFreeSpins += showing[k] * spins[k];
    }
    // A free spin pays one line bet, so the award is divided by the total bet in lines: 0.1
    // expected free spins on 20 lines return 0.005.
    figures.awardReturn = figures.expectedFreeSpins / lines;

    // For lower types the bonus figures stay at 0.
    if (machineType >= 3) {
        // Combines the reels into the chances of each pair of fire and ice totals, starting from
        // the certain pair (0, 0). Different reel outcomes that reach the same pair add up in one
        // entry.
        std::map<std::pair<int, int>, double> cells{{{0, 0}, 1.0}};
        for (const ReelOutcomes& reel : reels) {
            std::map<std::pair<int, int>, double> next;
            for (const auto& sofar : cells) {
                for (const auto& more : reel.bonusCells) {
                    next[{sofar.first.first + more.first.first, sofar.first.second + more.first.second}] +=
                        sofar.second * more.second;
                }
            }
            cells.swap(next);
        }
        for (const auto& entry : cells) {
            const int fire = entry.first.first;
            const int ice = entry.first.second;
            // The spins depend on the exact number of cells, so the awards are weighed pair by
            // pair and not by the overall chance.
            if (fire >= kBonusSymbols) {
                figures.fireBonusChance += entry.second;
                figures.fireBonusSpins +=
                    entry.second * CustomEvaluator::GetNumberOfFreeSpinsToGenerate(fire);
            }
            if (ice >= kBonusSymbols) {
                figures.iceBonusChance += entry.second;
                figures.iceBonusSpins += entry.second * CustomEvaluator::GetNumberOfFreeSpinsToGenerate(ice);
            }
            // The grid's 20 cells have room for four of both kinds, so one spin can meet both
            // conditions. Such a pair counts once here, and this chance can be less than the sum
            // of the other two.
            if (fire >= kBonusSymbols || ice >= kBonusSymbols) {
                figures.bonusChance += entry.second;
            }
        }
    }
    return figures;
}

}  // namespace oxb
