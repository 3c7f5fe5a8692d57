#!/usr/bin/env python3
"""Reference for the framework's JSON value tree, using python's json module.

Modes (first argument):
  strings  each input line is a JSON string literal; each output line is the hexadecimal of its
           decoded text encoded as UTF-8.
  same     the input is NUL-separated pairs of JSON texts (an original and our printout); each output
           line is "same" when both decode to the same value, else "different: " and both values.
           Numbers compare within a relative 2e-15, since the printout keeps 16 significant digits.
"""
import json
import math
import sys


def same(a, b):
    if isinstance(a, bool) or isinstance(b, bool):
        return type(a) is type(b) and a == b
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        if a == b:
            return True
        return math.isclose(float(a), float(b), rel_tol=2e-15, abs_tol=0.0)
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(a, dict) and isinstance(b, dict):
        return list(a.keys()) == list(b.keys()) and all(same(a[k], b[k]) for k in a)
    return type(a) is type(b) and a == b


def pairs_hook(pairs):
    # Our tree keeps duplicate names; python keeps the last. Compare the order of first appearances.
    result = {}
    for key, value in pairs:
        result.setdefault(key, value)
    return result


mode = sys.argv[1]
data = sys.stdin.buffer.read()
if mode == "strings":
    for line in data.decode("utf-8").split("\n"):
        if line:
            print(json.loads(line).encode("utf-8").hex())
elif mode == "same":
    records = data.split(b"\0")
    if records and records[-1] == b"":
        records.pop()
    for i in range(0, len(records) - 1, 2):
        a = json.loads(records[i].decode("utf-8"), object_pairs_hook=pairs_hook)
        b = json.loads(records[i + 1].decode("utf-8"), object_pairs_hook=pairs_hook)
        print("same" if same(a, b) else f"different: {a!r} {b!r}")
else:
    sys.exit(f"unknown mode {mode}")
