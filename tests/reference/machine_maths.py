#!/usr/bin/env python3
"""Exact figures of a machine's base game, worked out from its strips and pay table alone.

usage:
  machine_maths.py reels5 FILE TYPE LINES...
      a 5-reel, 4-row machine of machine type TYPE (0 to 5), for each line count played
  machine_maths.py transformation FILE BONUS_SHEET LINES...
      the sixteen one-cell reels, with the prize sheet ("id", "bonusMultiplierValue" rows)
  machine_maths.py table FOLDER BONUS_SHEET BENCH_JSON [--check PAGE]
      the returns table of the lobby machines at 30 (40) lines: the exact parts worked out here
      from the machine folders under FOLDER (NAME/SymbolDefinition.json or NAME/NAME.json), the
      simulated ones read from bench_machine_maths' JSON output; with --check, compares the table
      with the one in PAGE and fails when they differ or a total leaves the 85-98% band

FILE is a symbol definition ("Reels", "PayTable") or a machine source ("reels", "pays", with //
comments). Output: one "NAME VALUE" line per figure, figures of a line count after "lines N".
Returns are in units of the total bet of a paid spin.

The rules, as read here (they are written out apart from the game's evaluator on purpose):
- 5-reel machines: a wild (9) in the window of reel 2 or 4 turns the whole column wild for the
  evaluation, and the column then shows neither scatter (10) nor bonus symbols (15 ice, 16 fire).
  A line's symbol is its first cell that is not wild (the fifth cell when the first four are); the
  run is the longest prefix of cells that are the symbol or wild. A run of scatters pays only from
  reel 1 without wilds: 5 x its length x the total bet. Reels showing the scatter, 3, 4 or 5 of
  them, award 5, 10 or 15 free spins, paid as spins x the bet per line. From machine type 3 on,
  4, 5, or 6 and more fire (or ice) symbols anywhere start that bonus with 8, 10 or 12 spins.
- Transformation: a line pays four of a kind, or four of the low group (1-3) or of the high group
  (4-6) that are not all alike, as symbol 9 or 10; no line through a bonus symbol (0) pays. Five or
  more bonus symbols start the respins: the bonus cells are held, each respin that lands a new one
  goes on, and the bonus pays the total bet x the multiplier of the step the held count reached
  (count - 4 is the row id), or of the full grid at 16 (at once when the first spin fills it). Respins are priced only when every strip
  holds the bonus symbol equally often, so that the held count alone carries the chances.
"""
import json
import math
import re
import sys
from collections import defaultdict

WILD, SCATTER, ICE, FIRE = 9, 10, 15, 16
COLS, ROWS = 5, 4
EXPANDING_REELS = (1, 3)

LINES_5X4 = [
    (1, 1, 1, 1, 1), (2, 2, 2, 2, 2), (0, 0, 0, 0, 0), (3, 3, 3, 3, 3), (0, 1, 2, 1, 0), (3, 2, 1, 2, 3),
    (1, 2, 3, 2, 1), (2, 1, 0, 1, 2), (1, 0, 0, 0, 1), (2, 3, 3, 3, 2), (3, 2, 2, 2, 3), (0, 1, 1, 1, 0),
    (0, 0, 1, 0, 0), (3, 3, 2, 3, 3), (1, 1, 2, 1, 1), (2, 2, 1, 2, 2), (0, 0, 3, 0, 0), (3, 3, 0, 3, 3),
    (2, 1, 1, 1, 2), (1, 2, 2, 2, 1), (3, 1, 1, 1, 3), (0, 2, 2, 2, 0), (2, 0, 0, 0, 2), (1, 3, 3, 3, 1),
    (1, 0, 1, 0, 1), (2, 3, 2, 3, 2), (0, 1, 0, 1, 0), (3, 2, 3, 2, 3), (2, 1, 2, 1, 2), (1, 2, 1, 2, 1),
]  # the row each line passes on each reel

LINES_TRANSFORMATION = [
    (0, 4, 8, 12), (3, 7, 11, 15), (1, 5, 9, 13), (2, 6, 10, 14), (0, 1, 2, 3), (12, 13, 14, 15),
    (4, 5, 6, 7), (8, 9, 10, 11), (0, 5, 10, 15), (3, 6, 9, 12), (0, 5, 10, 14), (3, 6, 9, 13),
    (1, 6, 11, 15), (2, 5, 8, 12), (2, 6, 9, 12), (1, 5, 10, 15), (3, 7, 10, 13), (0, 4, 9, 14),
    (0, 5, 10, 11), (7, 6, 9, 12), (4, 9, 14, 15), (3, 2, 5, 8), (3, 6, 9, 8), (4, 5, 10, 15),
    (7, 10, 13, 12), (0, 1, 6, 11), (0, 5, 9, 12), (3, 6, 10, 15), (1, 6, 10, 13), (2, 5, 9, 14),
    (1, 4, 8, 13), (2, 7, 11, 14), (0, 5, 6, 3), (12, 9, 10, 15), (4, 9, 10, 7), (8, 5, 6, 11),
    (8, 13, 14, 11), (4, 1, 2, 7), (2, 6, 9, 8), (7, 6, 9, 13),
]  # the reels (cells) of each line in order


def load(path):
    with open(path) as f:
        text = re.sub(r"^\s*//.*$", "", f.read(), flags=re.M)
    data = json.loads(text)
    strips = data.get("Reels", data.get("reels"))
    pays = {}
    for row in data.get("PayTable", data.get("pays", [])):
        pays[int(row["id"])] = {int(k[1:]): int(v) for k, v in row.items() if k != "id"}
    return [[int(s) for s in strip] for strip in strips], pays


def pay(pays, symbol, count):
    return pays.get(symbol, {}).get(count, 0)


def add_scaled(target, source, weight):
    for key, value in source.items():
        target[key] += value * weight


def convolve(distributions):
    """Distribution of the sum of independent counts, each given as {count: chance}."""
    total = {0: 1.0}
    for dist in distributions:
        out = defaultdict(float)
        for a, pa in total.items():
            for b, pb in dist.items():
                out[a + b] += pa * pb
        total = out
    return total


def reel_outcomes(strips):
    """Per reel: the cell's outcome chances by row, and the chances of what the reel shows."""
    cells, scatter, bonus = [], [], []
    for reel, strip in enumerate(strips):
        n = len(strip)
        by_row = [defaultdict(float) for _ in range(ROWS)]
        shows_scatter = 0.0
        counts = defaultdict(float)  # (fire cells, ice cells) -> chance
        for start in range(n):
            window = [strip[(start + row) % n] for row in range(ROWS)]
            if reel in EXPANDING_REELS and WILD in window:
                window = [WILD] * ROWS
            for row in range(ROWS):
                by_row[row][window[row]] += 1.0 / n
            if SCATTER in window:
                shows_scatter += 1.0 / n
            counts[(window.count(FIRE), window.count(ICE))] += 1.0 / n
        cells.append(by_row)
        scatter.append({1: shows_scatter, 0: 1.0 - shows_scatter})
        bonus.append(counts)
    return cells, scatter, bonus


def line_pays(cells, pays, rows):
    """Expected pay of one line in bet units, apart for plain symbols and for scatter runs (in
    units of 5 x the total bet per scatter counted)."""
    p = [cells[reel][rows[reel]] for reel in range(COLS)]
    plain = 0.0
    scatter = 0.0
    leading = 1.0  # chance that cells 0 .. m - 1 are all wild
    for m in range(COLS + 1):
        if m == COLS:
            plain += leading * pay(pays, WILD, COLS)
            break
        for symbol, chance in p[m].items():
            if symbol == WILD:
                continue
            start = leading * chance
            if symbol == SCATTER:
                if m == 0:
                    run = start
                    for k in range(2, COLS + 1):
                        run_on = run * p[k - 1].get(SCATTER, 0.0)
                        stop = 1.0 - (p[k].get(SCATTER, 0.0) if k < COLS else 0.0)
                        scatter += run_on * stop * k
                        run = run_on
                continue
            if m == COLS - 1:
                plain += start * pay(pays, symbol, COLS)
                continue
            run = start
            for k in range(m + 1, COLS + 1):
                stop = 1.0 - (p[k].get(symbol, 0.0) + p[k].get(WILD, 0.0) if k < COLS else 0.0)
                plain += run * stop * pay(pays, symbol, k)
                if k < COLS:
                    run *= p[k].get(symbol, 0.0) + p[k].get(WILD, 0.0)
        leading *= p[m].get(WILD, 0.0)
        if leading == 0.0:
            break
    return plain, scatter


def reels5(path, machine_type, line_counts, out=print):
    strips, pays = load(path)
    cells, scatter, bonus = reel_outcomes(strips)
    shows = convolve(scatter)
    spins = 5 * shows.get(3, 0.0) + 10 * shows.get(4, 0.0) + 15 * shows.get(5, 0.0)
    out("freespin_chance", repr(shows.get(3, 0.0) + shows.get(4, 0.0) + shows.get(5, 0.0)))
    out("expected_spins", repr(spins))
    fire = ice = either = fire_spins = ice_spins = 0.0
    if machine_type >= 3:
        joint = {(0, 0): 1.0}
        for dist in bonus:
            summed = defaultdict(float)
            for (f, i), pa in joint.items():
                for (g, j), pb in dist.items():
                    summed[(f + g, i + j)] += pa * pb
            joint = summed
        free_spins = {4: 8, 5: 10}
        for (f, i), chance in joint.items():
            if f >= 4:
                fire += chance
                fire_spins += chance * free_spins.get(f, 12)
            if i >= 4:
                ice += chance
                ice_spins += chance * free_spins.get(i, 12)
            if f >= 4 or i >= 4:
                either += chance
    out("fire_chance", repr(fire))
    out("ice_chance", repr(ice))
    out("bonus_chance", repr(either))
    out("fire_spins", repr(fire_spins))
    out("ice_spins", repr(ice_spins))
    per_line = [line_pays(cells, pays, rows) for rows in LINES_5X4]
    for lines in line_counts:
        plain = sum(p for p, _ in per_line[:lines])
        scatter_runs = sum(s for _, s in per_line[:lines])
        line_return = plain / lines + 5 * scatter_runs
        award = spins / lines
        out("lines", lines)
        out("line_return", repr(line_return))
        out("scatter_line_return", repr(5 * scatter_runs))
        out("award_return", repr(award))
        # Free spins play like paid spins and award more: each spin starts expected_spins more.
        out("chain_return", repr((line_return + award) / (1.0 - spins)))


def transformation(path, sheet_path, line_counts, out=print):
    strips, pays = load(path)
    freq = []
    for strip in strips:
        f = defaultdict(float)
        for s in strip:
            f[s] += 1.0 / len(strip)
        freq.append(f)
    low, high = (1, 2, 3), (4, 5, 6)
    per_line = []
    for cells in LINES_TRANSFORMATION:
        total = 0.0
        for symbol in range(1, 9):
            alike = 1.0
            for c in cells:
                alike *= freq[c].get(symbol, 0.0)
            total += alike * pay(pays, symbol, 4)
        for group, mixed in ((low, 9), (high, 10)):
            anyof = 1.0
            for c in cells:
                anyof *= sum(freq[c].get(s, 0.0) for s in group)
            for s in group:
                alike = 1.0
                for c in cells:
                    alike *= freq[c].get(s, 0.0)
                anyof -= alike
            total += anyof * pay(pays, mixed, 4)
        per_line.append(total)
    bonus_cells = convolve([{1: f.get(0, 0.0), 0: 1.0 - f.get(0, 0.0)} for f in freq])
    out("bonus_chance", repr(sum(p for c, p in bonus_cells.items() if c >= 5)))
    densities = {round(f.get(0, 0.0), 12) for f in freq}
    if len(densities) == 1:
        with open(sheet_path) as f:
            rows = json.load(f)
        multiplier = {int(r["id"]) + 4: int(r["bonusMultiplierValue"]) for r in rows}
        p = freq[0].get(0, 0.0)
        prize = {}  # expected prize and respins from a held count, in total bets
        respins = {}
        for held in range(15, 4, -1):
            free = 16 - held
            value = spins = 0.0
            for landed in range(free + 1):
                chance = binomial(free, landed, p)
                if landed == 0:
                    value += chance * multiplier.get(held, 0)
                elif held + landed == 16:
                    value += chance * multiplier.get(16, 0)
                else:
                    value += chance * prize[held + landed]
                    spins += chance * respins[held + landed]
            prize[held] = value
            respins[held] = 1.0 + spins
        # A first spin with 16 bonus symbols pays the last step at once, without a respin.
        prize[16], respins[16] = multiplier.get(16, 0), 0.0
        out("prize_return", repr(sum(bonus_cells.get(c, 0.0) * prize[c] for c in range(5, 17))))
        out("expected_respins", repr(sum(bonus_cells.get(c, 0.0) * respins[c] for c in range(5, 17))))
    for lines in line_counts:
        out("lines", lines)
        out("line_return", repr(sum(per_line[:lines]) / lines))

LOBBY = [  # name, machine type; the order of the lobby
    ("CREATION", 0), ("COOLDOWN", 1), ("THEBATTLE", 2), ("RUVIROZUV", 3), ("ICEAGE", 4), ("HARMONY", 5),
    ("TRANSFORMATION", 6),
]
BAND = (85.0, 98.0)


def figures_of(run, *arguments):
    """A figures function's output as {section: {name: value}}, the common section under ""."""
    figures, section = {"": {}}, ""

    def out(name, value):
        nonlocal section
        if name == "lines":
            section = str(value)
            figures[section] = {}
        else:
            figures[section][name] = float(value)

    run(*arguments, out=out)
    return figures


def definition(folder, name):
    import os

    for path in (os.path.join(folder, name, "SymbolDefinition.json"), os.path.join(folder, name, name + ".json")):
        if os.path.exists(path):
            return path
    sys.exit(f"no symbol definition of {name} under {folder}")


def simulated(bench_path):
    """The bench's counters by "family/machine", the family without its "BM_"."""
    with open(bench_path) as f:
        runs = json.load(f)["benchmarks"]
    out = {}
    for run in runs:
        parts = run["name"].split("/")
        if len(parts) > 1:
            out[parts[0][3:] + "/" + parts[1]] = run
    return out


FAMILIES = {0: "ExpandingWildsMachine", 1: "ExpandingWildsMachine", 6: "TransformationMachine"}


def returns_table(folder, sheet_path, bench_path):
    """The table's text and, per machine, the test mode's total with its bound and the figures it is
    held against: (what, test mode's value, its bound, the other value, the other's bound)."""
    sims = simulated(bench_path)
    exact = lambda v: f"{100 * v:.2f}"
    rows, checks = [], {}
    for name, machine_type in LOBBY:
        family = FAMILIES.get(machine_type, "ColdWildsMachine")
        sim = sims.get(family + "/" + name)
        if sim is None:
            sys.exit(f"no simulated figures of {name} in {bench_path}")
        bound = lambda part, run=sim: f"{run[part + '_pct']:.2f} ± {run[part + '_3sigma_pct']:.2f}"
        path = definition(folder, name)
        total_sim = (sim["RTP_pct"], sim["RTP_3sigma_pct"])
        if machine_type == 6:
            f = figures_of(transformation, path, sheet_path, [40])
            lines, prize = f["40"]["line_return"], f[""]["prize_return"]
            cells = [exact(lines), "–", "–", bound("free") + " (respins)", "–", "–", exact(prize)]
            total, check = bound("RTP"), bound("paid") + " (lines and prize)"
            checks[name] = [("lines and prize", sim["paid_pct"], sim["paid_3sigma_pct"], 100 * (lines + prize), 0.0)]
        else:
            f = figures_of(reels5, path, machine_type, [30])
            at = f["30"]
            scatter = at["scatter_line_return"]
            plain, award = at["line_return"] - scatter, at["award_return"]
            drawn = plain + scatter + award
            if machine_type <= 1:
                # Free spins play and award as paid spins do: the chain is exact.
                chain = at["chain_return"]
                cells = [exact(plain), exact(scatter), exact(award), exact(chain - drawn), "–", "–", "–"]
                total, check = exact(chain), bound("RTP")
                checks[name] = [("total", *total_sim, 100 * chain, 0.0)]
            else:
                play = sims.get("ColdWildsPlay/" + name)
                if play is None:
                    sys.exit(f"no figures of {name} by the rules of play in {bench_path}")
                birds = sim["paid_pct"] - 100 * drawn
                cells = [exact(plain), exact(scatter), exact(award), bound("free") + " (with respins)",
                         f"{birds:.2f} ± {sim['paid_3sigma_pct']:.2f}",
                         bound("bonus") if machine_type >= 3 else "–", "–"]
                total, check = bound("RTP"), bound("RTP", play) + " (rules of play)"
                checks[name] = [(part, sim[part + "_pct"], sim[part + "_3sigma_pct"], play[part + "_pct"],
                                 play[part + "_3sigma_pct"]) for part in ("RTP", "paid", "free", "bonus")]
        checks[name].append(("band", *total_sim, None, None))
        rows.append([name] + cells + [total, check, f"{sim['hit_pct']:.1f}", f"{sim['volatility']:.1f}"])
    head = ["Machine", "Line pays", "Scatter pays", "Free-spin award", "Free spins", "Birds",
            "Bonus games", "Bonus prize", "Total", "Test mode, against", "Hit rate", "Volatility"]
    text = "| " + " | ".join(head) + " |\n|" + "---|" * len(head) + "\n"
    for row in rows:
        text += "| " + " | ".join(row) + " |\n"
    return text, checks


def table(folder, sheet_path, bench_path, check=None):
    text, checks = returns_table(folder, sheet_path, bench_path)
    if check is None:
        sys.stdout.write(text)
        return
    with open(check) as f:
        page = f.read()
    failed = False
    if text not in page:
        print(f"the table in {check} is not the one the data gives; it should read:\n{text}")
        failed = True
    for name, rows in checks.items():
        for what, value, bound, other, other_bound in rows:
            if other is None:
                if value - bound < BAND[0] or value + bound > BAND[1]:
                    print(f"{name}: {value:.2f} +- {bound:.2f} leaves the {BAND[0]:.0f}-{BAND[1]:.0f}% band")
                    failed = True
            elif abs(value - other) > math.hypot(bound, other_bound):
                print(f"{name}, {what}: the test mode's {value:.3f} is more than three standard errors "
                      f"({math.hypot(bound, other_bound):.3f}) from {other:.3f}")
                failed = True
    sys.exit(1 if failed else 0)


def binomial(n, k, p):
    from math import comb

    return comb(n, k) * p**k * (1.0 - p) ** (n - k)


if __name__ == "__main__":
    kind = sys.argv[1]
    if kind == "reels5":
        reels5(sys.argv[2], int(sys.argv[3]), [int(v) for v in sys.argv[4:]])
    elif kind == "transformation":
        transformation(sys.argv[2], sys.argv[3], [int(v) for v in sys.argv[4:]])
    elif kind == "table":
        check = sys.argv[6] if len(sys.argv) > 6 and sys.argv[5] == "--check" else None
        table(sys.argv[2], sys.argv[3], sys.argv[4], check)
    else:
        sys.exit(f"unknown kind {kind}")
