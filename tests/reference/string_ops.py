#!/usr/bin/env python3
"""Reference for the framework string's replace and split.

Each input line is tab-separated: "replace<TAB>s<TAB>find<TAB>with" or "split<TAB>s<TAB>separator".
Each output line is the result: the replaced text, or the piece count and the pieces joined by "|".
Python's str.replace and str.split(sep) have exactly the semantics the game relies on.
"""
import sys

for line in sys.stdin.read().split("\n"):
    if not line:
        continue
    fields = line.split("\t")
    if fields[0] == "replace":
        s, find, with_ = fields[1], fields[2], fields[3]
        print(s if find == "" else s.replace(find, with_))
    elif fields[0] == "split":
        pieces = fields[1].split(fields[2])
        print(f"{len(pieces)}:" + "|".join(pieces))
    else:
        sys.exit(f"unknown operation {fields[0]}")
