#!/usr/bin/env python3
"""Draws the achievement icons into assets/ui/achievements/ (standard library only).

    tools/make_achievement_icons.py

Each icon is a round badge of the game's colours with the picture of what unlocks it: a reverse
arrow (the first reverse park), a truck (the truck delivery), a crane's hook (under the swinging
crane), the helicopter pad's H and a star (the last six levels). Drawn at 4x4 samples per pixel
and written as RGBA PNGs of 128x128. Run it again after changing a shape here.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_level_icons import draw, png, rounded, star  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "ui", "achievements")
SIZE = 128
DARK = (0x14 / 255, 0x21 / 255, 0x3D / 255, 1)
RING = (0xFF / 255, 0xC8 / 255, 0x3D / 255, 1)
WHITE = (1, 1, 1, 1)


def badge(picture):
    def shade(x, y):
        d = math.hypot(x - 0.5, y - 0.5)
        if d > 0.48:
            return None
        if d > 0.42:
            return RING
        return WHITE if picture(x, y) else DARK
    return shade


def reverse(x, y):
    # an arrow pointing left: shaft and head
    shaft = 0.40 <= x <= 0.72 and 0.45 <= y <= 0.55
    head = x >= 0.24 and x <= 0.42 and abs(y - 0.5) <= (x - 0.24) * 0.9
    tail = 0.64 <= x <= 0.74 and 0.36 <= y <= 0.55
    return shaft or head or tail


def truck(x, y):
    cab = rounded(x, y, 0.60, 0.40, 0.76, 0.62, 0.03)
    box = rounded(x, y, 0.24, 0.32, 0.58, 0.62, 0.02)
    wheel = any(math.hypot(x - cx, y - 0.66) <= 0.06 for cx in (0.34, 0.50, 0.68))
    return cab or box or wheel


def crane(x, y):
    mast = 0.30 <= x <= 0.36 and 0.22 <= y <= 0.78
    jib = 0.26 <= x <= 0.76 and 0.22 <= y <= 0.28
    rope = 0.64 <= x <= 0.66 and 0.28 <= y <= 0.52
    hook = math.hypot(x - 0.62, y - 0.60) <= 0.08 and math.hypot(x - 0.62, y - 0.60) >= 0.045 \
        and not (x < 0.62 and y < 0.60)
    base = 0.22 <= x <= 0.46 and 0.74 <= y <= 0.80
    return mast or jib or rope or hook or base


def helipad(x, y):
    d = math.hypot(x - 0.5, y - 0.5)
    ring = 0.28 <= d <= 0.33
    h = (0.38 <= x <= 0.44 or 0.56 <= x <= 0.62) and 0.36 <= y <= 0.64
    bar = 0.38 <= x <= 0.62 and 0.47 <= y <= 0.53
    return ring or h or bar


def veteran(x, y):
    return star(x, y, 0.5, 0.52, 0.30, 0.13)


ICONS = {
    "reverse_gear.png": reverse,
    "heavy_load.png": truck,
    "crane_dodger.png": crane,
    "pad_perfect.png": helipad,
    "baypark_veteran.png": veteran,
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, picture in ICONS.items():
        png(os.path.join(OUT, name), SIZE, SIZE, draw(SIZE, SIZE, badge(picture)))
        print(name)
