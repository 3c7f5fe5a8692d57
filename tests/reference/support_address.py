#!/usr/bin/env python3
"""Reference for the support-ticket address: the address on standard input; its scheme, host and
path, then each query value as KEY=VALUE in the order they come, as urllib parses them, with "info"
decoded from base64 (RFC 4648)."""
import base64
import sys
import urllib.parse

address = sys.stdin.read()
parts = urllib.parse.urlsplit(address)
print(f"{parts.scheme}://{parts.netloc}{parts.path}")
for key, value in urllib.parse.parse_qsl(parts.query, keep_blank_values=True, strict_parsing=True):
    if key == "info":
        value = base64.b64decode(value, validate=True).decode("utf-8")
    print(f"{key}={value}")
