#!/usr/bin/env python3
"""Reference for MD5::digestString: one input text per line (without its line end) on standard
input, its MD5 in lower-case hex per line on standard output."""
import hashlib
import sys

data = sys.stdin.buffer.read()
for line in data.split(b"\n")[:-1]:
    print(hashlib.md5(line).hexdigest())
