#!/usr/bin/env python3
"""Reads a settings file with python's json module, as an outside reader would.

usage: json_settings.py FILE

Prints "object N" and then one line per member in sorted key order, "key<TAB>value" with the value as
json.dumps writes it (strings decoded, so a stored text shows as the text itself); prints "invalid"
when the file is not JSON and "not-object" when its top level is not an object.
"""
import json
import sys

try:
    with open(sys.argv[1], "rb") as source:
        value = json.loads(source.read().decode("utf-8"))
except (ValueError, OSError):
    print("invalid")
    sys.exit(0)
if not isinstance(value, dict):
    print("not-object")
    sys.exit(0)
print("object %d" % len(value))
for key in sorted(value):
    print("%s\t%s" % (key, json.dumps(value[key], ensure_ascii=False)))
