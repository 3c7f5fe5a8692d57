#!/usr/bin/env python3
"""Reference for the framework's date values, from python's time module (the C library underneath).

Usage: dates.py ZONE FORMAT... ; each input line is a count of seconds since 1970.
Each output line is tab-separated:
  the local calendar fields "year month day hour minute second weekday yearday gmtoff" in the C
  library's conventions (month 1-12, weekday 0 = Sunday, yearday from 0),
  the ctime text without its line end,
  each FORMAT applied to the local time, then each FORMAT applied to UTC.
"""
import os
import sys
import time

zone, formats = sys.argv[1], sys.argv[2:]
os.environ["TZ"] = zone
time.tzset()

for line in sys.stdin.read().split("\n"):
    if not line:
        continue
    seconds = int(line)
    local = time.localtime(seconds)
    utc = time.gmtime(seconds)
    fields = [
        local.tm_year,
        local.tm_mon,
        local.tm_mday,
        local.tm_hour,
        local.tm_min,
        local.tm_sec,
        (local.tm_wday + 1) % 7,  # python counts from Monday
        local.tm_yday - 1,  # python counts from 1
        local.tm_gmtoff,
    ]
    out = [" ".join(str(f) for f in fields), time.ctime(seconds)]
    out += [time.strftime(f, local) for f in formats]
    out += [time.strftime(f, utc) for f in formats]
    print("\t".join(out))
