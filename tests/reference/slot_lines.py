#!/usr/bin/env python3
"""Reference for the slot engine's line evaluator.

Input lines:
  machine COLS ROWS WILD FREESPIN BONUS JACKPOT REELS_FOR_BONUS
  line CELL... (one per pay line, in order; cell = row * COLS + reel)
  pay SYMBOL VALUE... (VALUE k is the pay for a run of k, from 1)
  grid LINES_PLAYED BET CELL... (row by row)
For each grid one output line: "TOTAL FREESPINS BONUS LONGEST" followed by " LINE:SYMBOL:COUNT:PAY" for each
paying line in line order.

Rules as read here: the line symbol is the first cell that is not wild, or the last cell when every
cell before it is wild. Wilds are the line symbol for any symbol but free-spin, bonus and jackpot;
those must run unbroken from the first reel. Free-spin symbols pay nothing on a line; three, four and
five reels showing them award 5, 10 and 15 free spins, paid as spins times the bet.
"""
import sys

machine = None
lines = []
pays = {}
out = []
for raw in sys.stdin.read().split("\n"):
    if not raw:
        continue
    fields = raw.split()
    kind, values = fields[0], [int(v) for v in fields[1:]]
    if kind == "machine":
        machine = dict(zip(("cols", "rows", "wild", "free", "bonus", "jackpot", "bonus_reels"), values))
    elif kind == "line":
        lines.append(values)
    elif kind == "pay":
        pays[values[0]] = values[1:]
    elif kind == "grid":
        played, bet, grid = values[0], values[1], values[2:]
        cols, rows, wild = machine["cols"], machine["rows"], machine["wild"]
        specials = {machine["free"], machine["bonus"], machine["jackpot"]}

        def reels_showing(symbol):
            return sum(1 for reel in range(cols) if any(grid[row * cols + reel] == symbol for row in range(rows)))

        spins = {3: 5, 4: 10, 5: 15}.get(reels_showing(machine["free"]), 0)
        total = spins * bet
        longest = 0
        wins = []
        for index in range(played):
            cells = [grid[c] for c in lines[index]]
            non_wild = [c for c in cells[:-1] if c != wild]
            symbol = non_wild[0] if non_wild else cells[-1]
            if symbol in specials:
                substituted = cells
            else:
                substituted = [symbol if c == wild else c for c in cells]
            count = 0
            for c in substituted:
                if c != symbol:
                    break
                count += 1
            count = max(count, 1)
            if count < 2 or symbol == machine["free"]:
                continue
            row = pays.get(symbol, [])
            pay = (row[count - 1] if count - 1 < len(row) else 0) * bet
            total += pay
            if pay > 0:
                wins.append(f"{index}:{symbol}:{count}:{pay}")
                if symbol != wild:
                    longest = max(longest, count)
        bonus = 1 if reels_showing(machine["bonus"]) >= machine["bonus_reels"] else 0
        out.append(" ".join([str(total), str(spins), str(bonus), str(longest)] + wins))
    else:
        sys.exit(f"unknown line kind {kind}")
print("\n".join(out))
