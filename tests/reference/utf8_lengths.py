#!/usr/bin/env python3
"""Reference for UTF-8 character counts and deleting backward.

Each input line is UTF-8 text. For each, prints "<len> <bytes of the last character>": the number
of characters Python decodes (len() of the decoded text) and the byte length of the last one
(0 for an empty line).
"""
import sys

for line in sys.stdin.buffer.read().split(b"\n"):
    if not line:
        continue
    text = line.decode("utf-8")
    last = len(text[-1].encode("utf-8")) if text else 0
    print(f"{len(text)} {last}")
