#!/usr/bin/env python3
"""Reference reader of BMFont text descriptions (".fnt").

Usage:
  bmfont.py check <file.fnt>
      Checks the description against its page image: the page exists beside it and its PNG size
      is scaleW x scaleH, every glyph rectangle lies inside the page, no two rectangles overlap.
      Prints "ok <glyph count> <lineHeight> <base>" or "bad <reason>" (exit 1).
  bmfont.py width <file.fnt>
      For each input line (UTF-8), prints the width in pixels of that text laid out on one line:
      the pen moves by each glyph's xadvance plus the kerning of each pair; the width is the
      farthest of the pen and each glyph's right edge (pen + xoffset + width). Unknown glyphs are
      skipped.
"""
import os
import struct
import sys


def read_pairs(line):
    tag, _, rest = line.partition(" ")
    pairs = {}
    i = 0
    while i < len(rest):
        while i < len(rest) and rest[i] in " \t\r":
            i += 1
        eq = rest.find("=", i)
        if eq < 0:
            break
        key = rest[i:eq].strip()
        i = eq + 1
        if i < len(rest) and rest[i] == '"':
            close = rest.find('"', i + 1)
            close = len(rest) if close < 0 else close
            value = rest[i + 1:close]
            i = close + 1
        else:
            end = i
            while end < len(rest) and rest[end] not in " \t\r":
                end += 1
            value = rest[i:end]
            i = end
        pairs[key] = value
    return tag, pairs


def parse(path):
    font = {"chars": {}, "kernings": {}, "pages": {}}
    with open(path, encoding="utf-8") as f:
        for line in f:
            tag, pairs = read_pairs(line.rstrip("\n"))
            if tag == "common":
                font["common"] = {k: int(v) for k, v in pairs.items()}
            elif tag == "page":
                font["pages"][int(pairs["id"])] = pairs["file"]
            elif tag == "char":
                font["chars"][int(pairs["id"])] = {k: int(v) for k, v in pairs.items()}
            elif tag == "kerning":
                font["kernings"][(int(pairs["first"]), int(pairs["second"]))] = int(pairs["amount"])
    return font


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def check(path):
    font = parse(path)
    common = font["common"]
    page = os.path.join(os.path.dirname(path), font["pages"][0])
    size = png_size(page)
    if size != (common["scaleW"], common["scaleH"]):
        return f"page {page} is {size}, not {common['scaleW']}x{common['scaleH']}"
    rects = []
    for cid, c in font["chars"].items():
        x, y, w, h = c["x"], c["y"], c["width"], c["height"]
        if x < 0 or y < 0 or x + w > common["scaleW"] or y + h > common["scaleH"]:
            return f"glyph {cid} lies outside the page"
        if w > 0 and h > 0:
            rects.append((cid, x, y, w, h))
    for i in range(len(rects)):
        a = rects[i]
        for b in rects[i + 1:]:
            if a[1] < b[1] + b[3] and b[1] < a[1] + a[3] and a[2] < b[2] + b[4] and b[2] < a[2] + a[4]:
                return f"glyphs {a[0]} and {b[0]} overlap"
    print(f"ok {len(font['chars'])} {common['lineHeight']} {common['base']}")
    return None


def width(path, text):
    font = parse(path)
    pen = 0
    right = 0
    previous = None
    for ch in text:
        c = font["chars"].get(ord(ch))
        if c is None:
            continue
        if previous is not None:
            pen += font["kernings"].get((previous, ord(ch)), 0)
        right = max(right, pen + c["xadvance"], pen + c["xoffset"] + c["width"])
        pen += c["xadvance"]
        previous = ord(ch)
    return right


if __name__ == "__main__":
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "check":
        problem = check(path)
        if problem:
            print(f"bad {problem}")
            sys.exit(1)
    elif mode == "width":
        for line in sys.stdin.buffer.read().decode("utf-8").split("\n"):
            if line:
                print(width(path, line))
    else:
        sys.exit(f"unknown mode {mode}")
