#!/usr/bin/env python3
"""Reference for an in-house upload body on standard input, decoded as a standard form decoder does:
each field name on a line of its own; for "KestraneAnalyticsTracker", then each record of its JSON
array on a line as "N KEY=VALUE|KEY=VALUE..." with N the record's member count and each VALUE as
JSON writes it (strings quoted), in the record's own order. With --json, each record is instead one
line of a JSON object."""
import json
import sys
import urllib.parse

body = sys.stdin.buffer.read().decode("utf-8")
for key, value in urllib.parse.parse_qsl(body, keep_blank_values=True, strict_parsing=True):
    print(key)
    if key == "KestraneAnalyticsTracker":
        for record in json.loads(value, object_pairs_hook=list):
            if "--json" in sys.argv[1:]:
                print(json.dumps(dict(record), ensure_ascii=False))
                continue
            members = "|".join(f"{k}={json.dumps(v, ensure_ascii=False)}" for k, v in record)
            print(f"{len(record)} {members}")
    else:
        print(value)
