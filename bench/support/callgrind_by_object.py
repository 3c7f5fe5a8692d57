#!/usr/bin/env python3
"""Sums a callgrind output's self instruction counts by object (the executable, libc, the GL
driver's libraries, ...), largest first, with each one's share: the game's own instructions are
the executable's, the driver's those of its libraries.

    bench/support/callgrind_by_object.py callgrind.out.PID [FRAMES]

With FRAMES, each sum is also given per frame.
"""
import collections
import re
import sys

# "ob=(3) /lib/x.so" names object 3, "ob=(3)" uses it again; costs follow as "POSITION COST".
NAMED = re.compile(r"^(c?ob)=\((\d+)\)(?: (.*))?$")


def self_costs(path):
    names = {}
    totals = collections.Counter()
    current = "???"
    skip_next = False  # the cost line after "calls=" is the callee's inclusive cost
    with open(path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            line = line.rstrip("\n")
            match = NAMED.match(line)
            if match:
                kind, number, name = match.groups()
                if name is not None:
                    names[number] = name
                if kind == "ob":
                    current = names.get(number, "???")
                continue
            if line.startswith("ob="):
                current = line[3:]
                continue
            if line.startswith("calls="):
                skip_next = True
                continue
            if line[:1].isdigit() or line[:1] in "+-*":
                if skip_next:
                    skip_next = False
                    continue
                parts = line.split()
                if len(parts) >= 2:
                    totals[current] += int(parts[1])
    return totals


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    totals = self_costs(sys.argv[1])
    frames = int(sys.argv[2]) if len(sys.argv) == 3 else 0
    grand = sum(totals.values()) or 1
    for name, cost in totals.most_common():
        per_frame = f"  {cost / frames:>14,.0f} a frame" if frames else ""
        print(f"{cost:>16,} {100.0 * cost / grand:5.1f}%{per_frame}  {name}")
    print(f"{grand:>16,} total" + (f"  {grand / frames:>14,.0f} a frame" if frames else ""))


if __name__ == "__main__":
    main()
