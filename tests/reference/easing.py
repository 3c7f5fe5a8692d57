#!/usr/bin/env python3
"""Reference for the easing curves, written from their formulas independently of the C++ code.

Each input line is "NAME B C D T" (NAME as easeInQuad); each output line is the curve's value at T,
printed so that it reads back exactly. Only 0 <= T <= D with D > 0 is defined here.
"""
import math
import struct
import sys


def f32(x):
    """x rounded to single precision, as a C float holds it."""
    return struct.unpack("f", struct.pack("f", x))[0]


HALF_PI = 1.5707963267948966
TWO_PI = 6.283185307179586


def power_curve(n):
    """The in, out and in-out curves of u to the power n."""
    even = n % 2 == 0

    def ease_in(t, b, c, d):
        return c * (t / d) ** n + b

    def ease_out(t, b, c, d):
        v = t / d - 1
        if even:
            return -c * (v ** n - 1) + b
        return c * (v ** n + 1) + b

    def ease_in_out(t, b, c, d):
        h = t / (d / 2)
        if h < 1:
            return c / 2 * h ** n + b
        k = h - 2
        if even:
            return -c / 2 * (k ** n - 2) + b
        return c / 2 * (k ** n + 2) + b

    return ease_in, ease_out, ease_in_out


def in_out_quad(t, b, c, d):
    h = t / (d / 2)
    if h < 1:
        return c / 2 * h * h + b
    k = h - 1
    return -c / 2 * (k * (k - 2) - 1) + b


def ease_out_quad(t, b, c, d):
    u = t / d
    return -c * u * (u - 2) + b


def elastic_shape(d, factor):
    p = f32(d * factor)
    s = f32(p / 4)
    return p, s


def in_elastic(t, b, c, d):
    if t == 0:
        return b
    u = t / d
    if u == 1:
        return b + c
    if c == 0:
        return b
    p, s = elastic_shape(d, 0.3)
    v = u - 1
    return -(c * math.pow(2, 10 * v) * math.sin((v * d - s) * TWO_PI / p)) + b


def out_elastic(t, b, c, d):
    if t == 0:
        return b
    u = t / d
    if u == 1:
        return b + c
    if c == 0:
        return b
    p, s = elastic_shape(d, 0.3)
    return c * math.pow(2, -10 * u) * math.sin((u * d - s) * TWO_PI / p) + c + b


def in_out_elastic(t, b, c, d):
    if t == 0:
        return b
    h = t / (d / 2)
    if h == 2:
        return b + c
    if c == 0:
        return b
    p, s = elastic_shape(d, 0.3 * 1.5)
    k = h - 1
    wave = math.sin((k * d - s) * TWO_PI / p)
    if h < 1:
        return -0.5 * c * math.pow(2, 10 * k) * wave + b
    return 0.5 * c * math.pow(2, -10 * k) * wave + c + b


def out_bounce(t, b, c, d):
    u = t / d
    pieces = [(1 / 2.75, 0.0, 0.0), (2 / 2.75, 1.5 / 2.75, 0.75), (2.5 / 2.75, 2.25 / 2.75, 0.9375)]
    for limit, offset, lift in pieces:
        if u < limit:
            k = u - offset
            return c * (7.5625 * k * k + lift) + b
    k = u - 2.625 / 2.75
    return c * (7.5625 * k * k + 0.984375) + b


def in_bounce(t, b, c, d):
    return c - out_bounce(d - t, 0, c, d) + b


def in_out_bounce(t, b, c, d):
    if t < d / 2:
        return in_bounce(2 * t, 0, c, d) * 0.5 + b
    return out_bounce(2 * t - d, 0, c, d) * 0.5 + c * 0.5 + b


def in_expo(t, b, c, d):
    if t == 0:
        return b
    return c * math.pow(2, 10 * (t / d - 1)) + b - 0.001 * c


def out_expo(t, b, c, d):
    if t == d:
        return b + c
    return 1.001 * c * (1 - math.pow(2, -10 * (t / d))) + b


def in_out_expo(t, b, c, d):
    if t == 0:
        return b
    if t == d:
        return b + c
    h = t / (d / 2)
    if h < 1:
        return c / 2 * math.pow(2, 10 * (h - 1)) + b - 0.0005 * c
    return c / 2 * 1.0005 * (2 - math.pow(2, -10 * (h - 1))) + b


def in_circ(t, b, c, d):
    u = t / d
    return -c * (math.sqrt(1 - u * u) - 1) + b


def out_circ(t, b, c, d):
    v = t / d - 1
    return c * math.sqrt(1 - v * v) + b


def in_out_circ(t, b, c, d):
    h = t / (d / 2)
    if h < 1:
        return -c / 2 * (math.sqrt(1 - h * h) - 1) + b
    k = h - 2
    return c / 2 * (math.sqrt(1 - k * k) + 1) + b


def in_back(t, b, c, d):
    u = t / d
    return c * u * u * (2 * u - 1) + b


def out_back(t, b, c, d):
    v = t / d - 1
    return c * (v * v * (2 * v + 1) + 1) + b


def in_out_back(t, b, c, d):
    h = t / (d / 2)
    if h < 1:
        return c / 2 * (h * h * (2 * h - 1)) + b
    k = h - 2
    return c / 2 * (k * k * (2 * k + 1) + 2) + b


CURVES = {
    "easeNone": lambda t, b, c, d: c * t / d + b,
    "easeOutQuad": ease_out_quad,
    "easeInOutQuad": in_out_quad,
    "easeInSine": lambda t, b, c, d: -c * math.cos(t / d * HALF_PI) + c + b,
    "easeOutSine": lambda t, b, c, d: c * math.sin(t / d * HALF_PI) + b,
    "easeInOutSine": lambda t, b, c, d: -c / 2 * (math.cos(math.pi * t / d) - 1) + b,
    "easeInExpo": in_expo,
    "easeOutExpo": out_expo,
    "easeInOutExpo": in_out_expo,
    "easeInCirc": in_circ,
    "easeOutCirc": out_circ,
    "easeInOutCirc": in_out_circ,
    "easeInElastic": in_elastic,
    "easeOutElastic": out_elastic,
    "easeInOutElastic": in_out_elastic,
    "easeInBack": in_back,
    "easeOutBack": out_back,
    "easeInOutBack": in_out_back,
    "easeInBounce": in_bounce,
    "easeOutBounce": out_bounce,
    "easeInOutBounce": in_out_bounce,
}
for power, family in ((2, "Quad"), (3, "Cubic"), (4, "Quart"), (5, "Quint")):
    ease_in, ease_out, ease_in_out = power_curve(power)
    # the quadratic out and in-out forms are written differently and stand above
    CURVES.setdefault("easeIn" + family, ease_in)
    CURVES.setdefault("easeOut" + family, ease_out)
    CURVES.setdefault("easeInOut" + family, ease_in_out)

for line in sys.stdin.read().split("\n"):
    if not line.strip():
        continue
    name, *numbers = line.split()
    b, c, d, t = (float(x) for x in numbers)
    print(repr(CURVES[name](t, b, c, d)))
