#!/usr/bin/env python3
"""Reads assetgen's sounds and archives with python's own readers.

usage:
  assetgen_outputs.py waves FILE...   one line per file: "name channels rate sample-bytes frames"
  assetgen_outputs.py zip ARCHIVE     one line per entry: "name Y-M-D h:m:s", then "md5 HEX"
"""
import hashlib
import os
import sys
import wave
import zipfile

if sys.argv[1] == "waves":
    for path in sys.argv[2:]:
        with wave.open(path, "rb") as sound:
            print(os.path.basename(path), sound.getnchannels(), sound.getframerate(), sound.getsampwidth(),
                  sound.getnframes())
elif sys.argv[1] == "zip":
    with zipfile.ZipFile(sys.argv[2]) as archive:
        for info in archive.infolist():
            print(info.filename, "%04d-%02d-%02d %02d:%02d:%02d" % info.date_time)
    with open(sys.argv[2], "rb") as f:
        print("md5", hashlib.md5(f.read()).hexdigest())
