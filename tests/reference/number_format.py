#!/usr/bin/env python3
"""Reference for the framework's big-number texts.

Each input line is a signed whole number; each output line is "COMMA<TAB>SIGNS":
COMMA is f"{n:,}"; SIGNS writes n from 10**9 on as its whole units of 10**9, 10**12 or 10**15 with
commas, a point, the next five digits cut (never rounded) and the letter B, T or Q, else COMMA.
Negative numbers are their magnitude's text with a leading minus sign.
With --display a third column DISPLAY follows: n from 10**6 on as its whole units of 10**6, 10**9,
10**12 or 10**15 with commas, a point, the next two digits cut and the letter M, B, T or Q.
"""
import sys

UNITS = [(10**15, "Q"), (10**12, "T"), (10**9, "B")]


def signs(n):
    if n < 0:
        return "-" + signs(-n)
    for unit, letter in UNITS:
        if n >= unit:
            fraction = (n % unit) * 100000 // unit
            return f"{n // unit:,}.{fraction:05d}{letter}"
    return f"{n:,}"


DISPLAY_UNITS = [(10**15, "Q"), (10**12, "T"), (10**9, "B"), (10**6, "M")]


def display(n):
    if n < 0:
        return "-" + display(-n)
    for unit, letter in DISPLAY_UNITS:
        if n >= unit:
            fraction = (n % unit) * 100 // unit
            return f"{n // unit:,}.{fraction:02d}{letter}"
    return f"{n:,}"


with_display = "--display" in sys.argv[1:]
for line in sys.stdin.read().split():
    n = int(line)
    print(f"{n:,}\t{signs(n)}" + (f"\t{display(n)}" if with_display else ""))
