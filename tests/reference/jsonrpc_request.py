#!/usr/bin/env python3
"""Reference for JSON-RPC request bodies and their signed parameters.

"parse": each input line is one request body; each output line is that body parsed by python's json
and written back compactly with sorted keys, a tab, then the JSON type of every "params" element
joined by "," (int, float, str, null, bool, object, array).
"md5": each input line is a text; each output line is its MD5 digest in lower-case hex.
"""
import hashlib
import json
import sys


def kind(value):
    if value is None:
        return "null"
    if isinstance(value, bool):
        return "bool"
    return {int: "int", float: "float", str: "str", dict: "object", list: "array"}[type(value)]


mode = sys.argv[1]
for line in sys.stdin.read().split("\n"):
    if not line:
        continue
    if mode == "parse":
        request = json.loads(line)
        canonical = json.dumps(request, sort_keys=True, separators=(",", ":"), ensure_ascii=False)
        print(canonical + "\t" + ",".join(kind(p) for p in request["params"]))
    elif mode == "md5":
        print(hashlib.md5(line.encode("utf-8")).hexdigest())
    else:
        sys.exit("unknown mode " + mode)
