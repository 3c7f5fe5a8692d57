"""Computes a motion file's channels independently with xml.etree.

Usage: motion_channels.py FILE HD HEIGHT. Prints "count N", "symbol NAME", "spf SECONDS", then one
line "frame F x y scaleX scaleY rotation alpha" for each frame 0 .. 999 that differs from zero.
Numbers are printed with repr, so the reader gets full precision. Durations and keyframe indexes
outside 0..999 are ignored, as the reader ignores them.
"""
import sys
import xml.etree.ElementTree as ET

FRAMES = 1000


def local(tag: str) -> str:
    return tag.rsplit("}", 1)[-1]


def num(text):
    try:
        return float(text) if text else 0.0
    except ValueError:
        return 0.0


def whole(text):
    try:
        return int(float(text)) if text else 0
    except ValueError:
        return 0


def main() -> None:
    path, hd, height = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    ch = {k: [0.0] * FRAMES for k in ("x", "y", "sx", "sy", "rot", "a")}
    count, symbol, spf, current = 0, "", 0.0, -1
    for el in ET.parse(path).getroot().iter():
        tag, at = local(el.tag), el.attrib
        if tag == "Motion":
            d = whole(at.get("duration"))
            if 0 <= d < FRAMES:
                count = d
        elif tag == "Source":
            ch["x"][0] = num(at.get("x")) / hd
            ch["y"][0] = height - num(at.get("y")) / hd
            ch["rot"][0] = -num(at.get("rotation"))
            ch["sx"][0] = num(at.get("scaleX"))
            ch["sy"][0] = num(at.get("scaleY"))
            ch["a"][0] = 1.0
            symbol = at.get("symbolName", "")
            spf = 1.0 / num(at.get("frameRate")) if num(at.get("frameRate")) else float("inf")
        elif tag == "Keyframe":
            k = whole(at.get("index"))
            if not 0 <= k < FRAMES:
                current = -1
                continue
            current = k
            if k == 0:
                continue
            g = lambda n: at.get(n, "") != ""
            ch["x"][k] = ch["x"][0] + num(at["x"]) / hd if g("x") else ch["x"][k - 1]
            ch["y"][k] = ch["y"][0] - num(at["y"]) / hd if g("y") else ch["y"][k - 1]
            ch["rot"][k] = ch["rot"][0] - num(at["rotation"]) if g("rotation") else ch["rot"][k - 1]
            ch["sx"][k] = num(at["scaleX"]) if g("scaleX") else ch["sx"][k - 1]
            ch["sy"][k] = num(at["scaleY"]) if g("scaleY") else ch["sy"][k - 1]
            ch["a"][k] = ch["a"][k - 1]
        elif tag == "Color" and current >= 0:
            if at.get("alphaMultiplier", "") != "":
                ch["a"][current] = num(at["alphaMultiplier"])
            elif current > 0:
                ch["a"][current] = ch["a"][current - 1]
    print("count", count)
    print("symbol", symbol)
    print("spf", repr(spf))
    for f in range(FRAMES):
        row = [ch[k][f] for k in ("x", "y", "sx", "sy", "rot", "a")]
        if any(row):
            print("frame", f, " ".join(repr(v) for v in row))


if __name__ == "__main__":
    main()
