#!/usr/bin/env python3
"""Reference for the prize shuffles of the instant-money pick and the daily bonus.

Arguments: [--places M] SEED VALUE... (M is 12 unless given). The 48-bit generator is seeded as srand48(SEED) does (the high 32 bits
of the state are SEED, the low 16 bits 0x330E) and each draw is lrand48's: the state times
0x5DEECE66D plus 11, modulo 2**48, shifted right by 17. The first min(M, n) values are shuffled:
for c from 0, j = c + draw % (m - c), and values c and j change places. Prints the values, one a
line, then the draws used, one a line after a line "draws".
"""
import sys


def main():
    arguments = sys.argv[1:]
    places = 12
    if arguments[:1] == ["--places"]:
        places = int(arguments[1])
        arguments = arguments[2:]
    seed = int(arguments[0])
    values = [int(v) for v in arguments[1:]]
    state = ((seed & 0xFFFFFFFF) << 16) | 0x330E
    draws = []
    m = min(places, len(values))
    for c in range(m):
        state = (state * 0x5DEECE66D + 11) % (1 << 48)
        draw = state >> 17
        draws.append(draw)
        j = c + draw % (m - c)
        values[c], values[j] = values[j], values[c]
    print("\n".join(str(v) for v in values))
    print("draws")
    print("\n".join(str(d) for d in draws))


if __name__ == "__main__":
    main()
