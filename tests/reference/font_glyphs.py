"""Reads an XML bitmap-font description with xml.etree, as the font manager should.

Usage: font_glyphs.py FILE DIVISOR. Prints "line H" for the "common" element (the whole part of
lineHeight over the divisor), one line "char id x y width height xoffset yoffset xadvance" for each
of the first 200 "char" elements (metrics over the divisor, the id as it stands), "ignored N" for
the ones beyond, and "kerning first second amount" for each "kerning" element. Numbers with repr.
"""
import sys
import xml.etree.ElementTree as ET

LIMIT = 200


def real(el, name):
    try:
        return float(el.get(name, "0") or 0)
    except ValueError:
        return 0.0


def whole(el, name):
    try:
        return int(el.get(name, "0") or 0)
    except ValueError:
        return 0


def main() -> None:
    path, divisor = sys.argv[1], float(sys.argv[2])
    chars = 0
    for el in ET.parse(path).getroot().iter():
        if el.tag == "common":
            print("line", repr(int(real(el, "lineHeight")) / divisor))
        elif el.tag == "char":
            chars += 1
            if chars > LIMIT:
                continue
            metrics = [real(el, n) / divisor for n in ("x", "y", "width", "height", "xoffset", "yoffset", "xadvance")]
            print("char", whole(el, "id"), " ".join(repr(v) for v in metrics))
        elif el.tag == "kerning":
            print("kerning", whole(el, "first"), whole(el, "second"), repr(real(el, "amount") / divisor))
    print("ignored", max(0, chars - LIMIT))


if __name__ == "__main__":
    main()
