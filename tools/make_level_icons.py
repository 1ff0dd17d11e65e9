#!/usr/bin/env python3
"""Draws the level screens' pictures into assets/ui/levels/ (standard library only).

    tools/make_level_icons.py

Every picture is drawn at 4x4 samples per pixel and written as an RGBA PNG: the lock, the three
medals, the play triangle, the video panel of a locked level, the rows of 0 to 3 stars and the
coin of the cash counter (the cards of the levels are tools/make_level_cards.py's). Run it again after changing a shape here.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "ui", "levels")
SS = 4  # samples per pixel along each axis


def png(path, w, h, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def draw(w, h, shade):
    """shade(x, y) -> (r, g, b, a) floats 0..1 or None, x and y in 0..1 (y down)."""
    px = [0] * (w * h * 4)
    for j in range(h):
        for i in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(SS):
                for si in range(SS):
                    c = shade((i + (si + 0.5) / SS) / w, (j + (sj + 0.5) / SS) / h)
                    if c:
                        a = c[3]
                        acc[0] += c[0] * a
                        acc[1] += c[1] * a
                        acc[2] += c[2] * a
                        acc[3] += a
            n = SS * SS
            a = acc[3] / n
            k = (j * w + i) * 4
            if a > 0:
                px[k:k + 4] = [round(255 * acc[0] / acc[3]), round(255 * acc[1] / acc[3]),
                               round(255 * acc[2] / acc[3]), round(255 * a)]
    return px


def rounded(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1


def star(x, y, cx, cy, r_out, r_in):
    ang = math.atan2(x - cx, -(y - cy))
    d = math.hypot(x - cx, y - cy)
    seg = math.pi / 5
    a = (ang % (2 * seg)) - seg
    # edge of the star between an outer and an inner corner
    t = abs(a) / seg
    edge = r_out * r_in / (r_in * (1 - t) + r_out * t) if t > 0 else r_out
    return d <= edge


def card(x, y):
    if rounded(x, y, 0.0, 0.0, 1.0, 1.0, 0.09):
        return (1, 1, 1, 1)
    return None


def lock(x, y):
    gold = (1.0, 0.784, 0.239, 1)
    if rounded(x, y, 0.16, 0.44, 0.84, 0.94, 0.08):
        if math.hypot(x - 0.5, y - 0.64) < 0.07 or (0.47 < x < 0.53 and 0.64 < y < 0.8):
            return (0.078, 0.129, 0.239, 1)
        return gold
    d = math.hypot(x - 0.5, y - 0.44)
    if y < 0.46 and 0.2 < d < 0.28:
        return gold
    if 0.22 < abs(x - 0.5) < 0.28 and 0.3 < y < 0.46:
        return gold
    return None


def medal(rim, face):
    def shade(x, y):
        d = math.hypot(x - 0.5, y - 0.5)
        if d > 0.48:
            return None
        if star(x, y, 0.5, 0.52, 0.26, 0.11):
            return (1, 1, 1, 1)
        if d > 0.40:
            return rim + (1,)
        return face + (1,)
    return shade


def play(x, y):
    if math.hypot(x - 0.5, y - 0.5) > 0.48:
        return None
    # triangle pointing right
    if 0.36 < x < 0.72 and abs(y - 0.5) < (0.72 - x) * 0.62:
        return (1, 1, 1, 1)
    return (0.184, 0.502, 0.929, 1)


def coin(x, y):
    d = math.hypot(x - 0.5, y - 0.5)
    if d > 0.48:
        return None
    if d > 0.38:
        return (0.85, 0.6, 0.1, 1)
    if star(x, y, 0.5, 0.52, 0.22, 0.09):
        return (0.85, 0.6, 0.1, 1)
    return (1.0, 0.784, 0.239, 1)


def stars(filled):
    """A row of three stars, the first `filled` gold, the others empty slots."""
    def shade(x, y):
        for k in range(3):
            cx = (k + 0.5) / 3
            cy = 0.5 - (0.06 if k == 1 else 0.0)
            if star(x * 3, y, cx * 3, cy, 0.46, 0.2):
                return (1.0, 0.784, 0.239, 1) if k < filled else (0.227, 0.29, 0.4, 1)
        return None
    return shade


def video_panel(x, y):
    """The blue panel of a locked level's video unlock, its play button at the left."""
    if not rounded(x, y, 0.0, 0.0, 1.0, 1.0, 0.12):
        return None
    d = math.hypot((x - 0.13) * 2.2, y - 0.5)
    if d < 0.3:
        if 0.1 < x < 0.18 and abs(y - 0.5) < (0.18 - x) * 2.2 * 0.62:
            return (1, 1, 1, 1)
        return (0.14, 0.42, 0.82, 1)
    return (0.184, 0.502, 0.929, 1)


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {
        "card.png": (192, 256, card),
        "lock.png": (128, 128, lock),
        "medal_bronze.png": (128, 128, medal((0.55, 0.33, 0.16), (0.80, 0.50, 0.25))),
        "medal_silver.png": (128, 128, medal((0.55, 0.6, 0.68), (0.78, 0.82, 0.88))),
        "medal_gold.png": (128, 128, medal((0.85, 0.6, 0.1), (1.0, 0.784, 0.239))),
        "play.png": (96, 96, play),
        "coin.png": (96, 96, coin),
        "stars_0.png": (192, 64, stars(0)),
        "stars_1.png": (192, 64, stars(1)),
        "stars_2.png": (192, 64, stars(2)),
        "stars_3.png": (192, 64, stars(3)),
        "video_panel.png": (220, 100, video_panel),
    }
    for name, (w, h, shade) in pictures.items():
        png(os.path.join(OUT, name), w, h, draw(w, h, shade))
        print("wrote", name)


if __name__ == "__main__":
    main()
