#!/usr/bin/env python3
"""Reference for the JSON text <-> engine container round trip.

Input: pairs of records, each record "<byte length>\\n<bytes>": the original JSON text, then the text
the framework wrote after reading it. For each pair one line is printed: "ok", or "mismatch" with
both values. The original is read by python's json module and brought into the forms the framework
documents: null reads as an empty object; integers of the signed and unsigned 32-bit ranges stay
integers; other integers below 2**53 in magnitude and every real become the "%f" text read back as a
float; larger integers stay exact.
"""
import json
import sys


def normalise(value):
    if value is None:
        return {}
    if isinstance(value, bool):
        return value
    if isinstance(value, int):
        if -2**31 <= value <= 2**32 - 1 or abs(value) >= 2**53:
            return value
        return float("%f" % value)
    if isinstance(value, float):
        return float("%f" % value)
    if isinstance(value, list):
        return [normalise(v) for v in value]
    if isinstance(value, dict):
        return {k: normalise(v) for k, v in value.items()}
    return value


def same(a, b):
    if type(a) is not type(b):
        return False
    if isinstance(a, dict):
        return a.keys() == b.keys() and all(same(a[k], b[k]) for k in a)
    if isinstance(a, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b


def records(data):
    at = 0
    while at < len(data):
        newline = data.index(b"\n", at)
        length = int(data[at:newline])
        start = newline + 1
        yield data[start:start + length]
        at = start + length


items = list(records(sys.stdin.buffer.read()))
for original, written in zip(items[0::2], items[1::2]):
    # The original may hold raw control characters in strings, which the reader accepts.
    expected = normalise(json.loads(original, strict=False))
    try:
        actual = json.loads(written)
    except ValueError as error:
        print("mismatch: unreadable output (%s)" % error)
        continue
    if same(expected, actual):
        print("ok")
    else:
        print("mismatch: expected %r got %r" % (expected, actual))
