#!/usr/bin/env python3
"""Reference for MD5::digestString: one input text per line (without its line end) on standard
input, its MD5 in lower-case hex per line on standard output. With --file PATH, for
MD5::digestFile: the MD5 of the whole file."""
import hashlib
import sys

if len(sys.argv) == 3 and sys.argv[1] == "--file":
    with open(sys.argv[2], "rb") as f:
        print(hashlib.md5(f.read()).hexdigest())
    sys.exit(0)

data = sys.stdin.buffer.read()
for line in data.split(b"\n")[:-1]:
    print(hashlib.md5(line).hexdigest())
