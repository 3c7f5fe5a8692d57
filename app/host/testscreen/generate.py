#!/usr/bin/env python3
"""Writes the host test screen's sheet (PNG and "-hd.json" description) and its layout file."""
import json
import struct
import zlib

# Frames of the sheet, HD pixels: name, x, y, w, h, RGBA.
FRAMES = [
    ("Background", 0, 0, 960, 640, (90, 120, 160, 255)),
    ("Title", 0, 640, 600, 80, (40, 110, 150, 255)),
    ("Button", 600, 640, 240, 100, (230, 140, 30, 255)),
    ("Coin", 840, 640, 40, 40, (250, 220, 40, 255)),
]
# Layout objects, design points (480 x 320, y up): name, type, centre x, centre y.
OBJECTS = [("Background", 240, 160), ("Title", 240, 280), ("Button", 240, 120), ("Coin", 60, 60)]
SHEET, WIDTH, HEIGHT = "HostTestScreen_00", 960, 740


def write_png(path, width, height, rects):
    rows = [bytearray(width * 4) for _ in range(height)]
    for _, x, y, w, h, colour in rects:
        for j in range(y, y + h):
            rows[j][x * 4:(x + w) * 4] = bytes(colour) * w
    raw = b"".join(b"\0" + bytes(row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    write_png(SHEET + "-hd.png", WIDTH, HEIGHT, FRAMES)
    frames = [{"filename": "%s/%s.png" % (SHEET, n), "frame": {"x": x, "y": y, "w": w, "h": h},
               "rotated": False, "trimmed": False, "spriteSourceSize": {"x": 0, "y": 0, "w": w, "h": h},
               "sourceSize": {"w": w, "h": h}} for n, x, y, w, h, _ in FRAMES]
    with open(SHEET + "-hd.json", "w") as out:
        json.dump({"frames": frames, "meta": {"app": "generate.py", "image": SHEET + "-hd.png",
                                              "size": {"w": WIDTH, "h": HEIGHT}, "scale": "1"}}, out, indent=1)
    with open("HostTestScreen_layout_iPhone4.json", "w") as out:
        json.dump({"screenName": "HostTestScreen",
                   "objects": [{"name": n, "type": "bo", "x": x, "y": y, "w": 0, "h": 0} for n, x, y in OBJECTS]},
                  out, indent=1)
