#!/usr/bin/env python3
"""Draws the level screens' maps (standard library only):

    tools/build.sh                  # once: the tool asks the built game for its levels
    tools/make_level_cards.py [path of the baypark executable, default build/app/baypark]

BAYPARK_ASSETS=DIR draws the cards of the asset folder DIR (a copy with a level added) instead
of the repository's assets/, as the game itself reads DIR.

- assets/ui/levels/level_N.png, the carousel card of every level of "Game_Theme_1": the level's
  picture on the card's dark body, which has room for the level number and the stars, and
  level_new.png, the card (a question mark) the carousel shows for a level not drawn yet;
- assets/ui/levels/harbour_N.png, the picture of each "Game_Theme_2" level for the cards of the
  chooser "0_LevelSelection".

A picture is a map of the level seen from above (the ground, kerbs and quay edges, buildings,
containers and ships, the water beyond the quay, parked cars, barriers and cones, the lit route
from the start to the bays, the bays themselves). Which levels there are comes from the game's
own level catalog (`baypark levels`, which reads the themes' level lists), so a level added to
its list gets its card here with no change; each level's prefab gives its map. Run it again
after adding or changing a level.
"""
import json
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_level_icons import png  # noqa: E402

ASSETS = os.environ.get("BAYPARK_ASSETS") or os.path.join(os.path.dirname(__file__), "..", "assets")
OUT = os.path.join(ASSETS, "ui", "levels")
W, H = 192, 256
SS = 3
# The picture: a rounded rectangle in the upper part of the card (pixels, y down).
PIC = (12, 12, W - 12, 150)
BODY = (0x22, 0x32, 0x4F)
TONES = [(0x2F, 0x80, 0xED), (0x27, 0xAE, 0x60), (0x9B, 0x51, 0xE0), (0xF2, 0x99, 0x4A),
         (0x2D, 0x9C, 0xDB)]
BAYS = {"bay_car.json": (3.0, 5.8), "bay_tight.json": (2.5, 5.2), "bay_truck.json": (3.8, 15.0)}
# The chooser's pictures: 232 x 150 on the 1280 x 720 canvas, drawn at twice that.
HW, HH = 464, 300
GROUND = (0x2B, 0x34, 0x45)
WATER = (0x2F, 0x5A, 0x78)


def load(rel):
    with open(os.path.join(ASSETS, rel)) as f:
        return json.load(f)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def blend(self, i, j, c, a):
        if 0 <= i < self.w and 0 <= j < self.h and a > 0:
            p = self.px[j * self.w + i]
            out = a + p[3] * (1 - a)
            for k in range(3):
                p[k] = (c[k] / 255 * a + p[k] * p[3] * (1 - a)) / out if out else 0
            p[3] = out

    def shape(self, inside, box, color, alpha=1.0):
        """Fills pixels whose samples fall `inside(x, y)`; box = (x0, y0, x1, y1) pixels."""
        x0, y0, x1, y1 = (max(0, int(box[0]) - 1), max(0, int(box[1]) - 1),
                          min(self.w, int(box[2]) + 2), min(self.h, int(box[3]) + 2))
        for j in range(y0, y1):
            for i in range(x0, x1):
                n = 0
                for sj in range(SS):
                    for si in range(SS):
                        if inside(i + (si + 0.5) / SS, j + (sj + 0.5) / SS):
                            n += 1
                if n:
                    self.blend(i, j, color, alpha * n / (SS * SS))

    def rounded(self, x0, y0, x1, y1, r, color, alpha=1.0):
        def inside(x, y):
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1
        self.shape(inside, (x0, y0, x1, y1), color, alpha)

    def box(self, cx, cy, w, h, angle, color, alpha=1.0, clip=None):
        c, s = math.cos(angle), math.sin(angle)
        ext = (abs(w * c) + abs(h * s)) / 2 + 1, (abs(w * s) + abs(h * c)) / 2 + 1

        def inside(x, y):
            if clip and not (clip[0] <= x <= clip[2] and clip[1] <= y <= clip[3]):
                return False
            dx, dy = x - cx, y - cy
            u, v = dx * c + dy * s, -dx * s + dy * c
            return abs(u) <= w / 2 and abs(v) <= h / 2
        self.shape(inside, (cx - ext[0], cy - ext[1], cx + ext[0], cy + ext[1]), color, alpha)

    def disc(self, cx, cy, r, color, alpha=1.0, clip=None):
        def inside(x, y):
            if clip and not (clip[0] <= x <= clip[2] and clip[1] <= y <= clip[3]):
                return False
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        self.shape(inside, (cx - r, cy - r, cx + r, cy + r), color, alpha)

    def bytes(self):
        out = []
        for p in self.px:
            out += [round(255 * p[0]), round(255 * p[1]), round(255 * p[2]), round(255 * p[3])]
        return out


def yaw(o):
    return math.radians((o.get("rotation") or [0, 0, 0])[1])


def gather(level):
    """Things of the map in world metres (x, z)."""
    things = {"kerbs": [], "blocks": [], "cars": [], "barriers": [], "cones": [], "bays": [],
              "route": [], "start": None, "containers": [], "hulls": [], "quay": None}
    for o in level.get("children", []):
        name, pos = o.get("name", ""), o.get("position") or [0, 0, 0]
        if name == "Start":
            things["start"] = (pos[0], pos[2], yaw(o))
        elif name == "Route":
            pts = []
            for ind in o.get("children", []):
                p = ind.get("position") or [0, 0, 0]
                try:
                    order = float(ind.get("name", "0"))
                except ValueError:
                    order = 0
                pts.append((order, p[0], p[2]))
            things["route"] = [(x, z) for _, x, z in sorted(pts)]
        elif o.get("prefab", "").split("/")[-1] in BAYS:
            w, h = BAYS[o["prefab"].split("/")[-1]]
            things["bays"].append((name, pos[0], pos[2], w, h, yaw(o)))
        elif name == "Dressing":
            for d in o.get("children", []):
                dn, dp, prefab = d.get("name", ""), d.get("position") or [0, 0, 0], d.get("prefab", "")
                size = None
                for c in d.get("components", []):
                    if c.get("type") in ("BoxCollider", "MeshRenderer") and "size" in c:
                        size = c["size"]
                        break
                color = next((c.get("color") for c in d.get("components", [])
                              if c.get("type") == "MeshRenderer"), None)
                hull = next((k for k in d.get("children", []) if k.get("name") == "Hull"), None)
                if prefab.endswith("parked_car.json") or (dn.startswith("Parked") and not prefab):
                    things["cars"].append((dp[0], dp[2], 1.84, 4.55, yaw(d)))
                elif (dn.startswith("Container") or dn.startswith("Cargo")) and size:
                    rgb = tuple(int(color[i:i + 2], 16) for i in (1, 3, 5)) if color else (0xB0, 0x3A, 0x2E)
                    things["containers"].append((dp[0], dp[2], size[0], size[2], yaw(d), rgb))
                elif hull:
                    hs = next(c["size"] for c in hull["components"] if "size" in c)
                    things["hulls"].append((dp[0], dp[2], hs[0], hs[2], yaw(d)))
                elif dn.startswith("QuayEdge") and size:
                    things["kerbs"].append((dp[0], dp[2], size[0], size[2], yaw(d)))
                    things["quay"] = dp[2] if things["quay"] is None else min(things["quay"], dp[2])
                elif prefab.endswith("barrier.json") or prefab.endswith("hazard_block.json"):
                    things["barriers"].append((dp[0], dp[2], 2.0, 0.6, yaw(d)))
                elif prefab.endswith("cone.json") or prefab.endswith("bollard.json") or \
                        prefab.endswith("hazard_barrel.json"):
                    things["cones"].append((dp[0], dp[2]))
                elif dn.startswith("Kerb") and size:
                    things["kerbs"].append((dp[0], dp[2], size[0], size[2], yaw(d)))
                elif dn.startswith("Building") and size:
                    things["blocks"].append((dp[0], dp[2], size[0], size[2], yaw(d)))
    things["bays"].sort()
    return things


def draw_card(n, level):
    cv = Canvas(W, H)
    cv.rounded(0, 0, W, H, 18, BODY)
    tone = TONES[(n - 1) % len(TONES)]
    x0, y0, x1, y1 = PIC
    cv.rounded(x0, y0, x1, y1, 12, tone)
    inner = (x0 + 5, y0 + 5, x1 - 5, y1 - 5)
    cv.rounded(*inner, 8, GROUND)
    if level is None:
        # Not built yet: a question mark drawn from two shapes.
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        cv.disc(cx, cy - 12, 22, (0xB8, 0xC4, 0xDD), 0.5)
        cv.disc(cx, cy - 12, 12, (0x2B, 0x34, 0x45))
        cv.box(cx - 11, cy - 6, 22, 14, 0, (0x2B, 0x34, 0x45))
        cv.box(cx, cy + 14, 8, 12, 0, (0xB8, 0xC4, 0xDD), 0.5)
        cv.disc(cx, cy + 30, 5, (0xB8, 0xC4, 0xDD), 0.5)
        return cv
    draw_map(cv, inner, level, 1.0)
    return cv


def draw_harbour(n, level):
    """The chooser's picture of a harbour level: its map in a rounded frame of the level's tone."""
    cv = Canvas(HW, HH)
    cv.rounded(0, 0, HW, HH, 36, TONES[(n - 1) % len(TONES)])
    inner = (10, 10, HW - 10, HH - 10)
    cv.rounded(*inner, 28, GROUND)
    draw_map(cv, inner, level, 2.0)
    return cv


def draw_map(cv, inner, level, scale):
    """The map of `level` inside the box `inner` (pixels); `scale` thickens the marks."""
    t = gather(level)
    pts = list(t["route"]) + [(b[1], b[2]) for b in t["bays"]]
    if t["start"]:
        pts.append(t["start"][:2])
    if t["quay"] is not None:
        pts.append((pts[0][0] if pts else 0, t["quay"] + 8))  # a strip of the water beyond
    xs, zs = [p[0] for p in pts] or [0], [p[1] for p in pts] or [0]
    pad = 9.0
    minx, maxx, minz, maxz = min(xs) - pad, max(xs) + pad, min(zs) - pad, max(zs) + pad
    iw, ih = inner[2] - inner[0], inner[3] - inner[1]
    k = min(iw / (maxx - minx), ih / (maxz - minz))
    cx, cz = (minx + maxx) / 2, (minz + maxz) / 2

    def at(x, z):  # world (x, z) to pixels: z runs up the picture
        return ((inner[0] + inner[2]) / 2 + (x - cx) * k, (inner[1] + inner[3]) / 2 - (z - cz) * k)

    def rect(x, z, w, h, a, color, alpha=1.0):
        px, py = at(x, z)
        cv.box(px, py, w * k, h * k, -a, color, alpha, clip=inner)

    if t["quay"] is not None:
        # The water beyond the quay's edge, up to the top of the picture.
        top = at(cx, t["quay"])[1]
        if top > inner[1]:
            r = 28 if scale > 1 else 8
            cv.rounded(inner[0], inner[1], inner[2], min(inner[3], top + r), r, WATER)
            cv.box((inner[0] + inner[2]) / 2, top + r / 2, inner[2] - inner[0], r, 0, GROUND,
                   clip=inner)
    for x, z, w, h, a in t["hulls"]:
        rect(x, z, w, h, a, (0x3A, 0x3F, 0x46))
        rect(x, z, w - 2, h - 2, a, (0xE8, 0xE4, 0xDA))
    for x, z, w, h, a in t["blocks"]:
        rect(x, z, w, h, a, (0x14, 0x21, 0x3D))
    for x, z, w, h, a in t["kerbs"]:
        rect(x, z, w, h, a, (0x8A, 0x95, 0xA8))
    for x, z, w, h, a, color in t["containers"]:
        rect(x, z, w, h, a, color)
    for x, z, w, h, a in t["cars"]:
        rect(x, z, w, h, a, (0xB8, 0xC4, 0xDD))
    for x, z, w, h, a in t["barriers"]:
        rect(x, z, w, h, a, (0xF2, 0x99, 0x4A))
    for x, z in t["cones"]:
        px, py = at(x, z)
        cv.disc(px, py, max(1.2 * scale, 0.45 * k), (0xF2, 0x99, 0x4A), clip=inner)
    # The route: from the start through the path indicators to the first bay.
    line = ([t["start"][:2]] if t["start"] else []) + list(t["route"])
    if t["bays"]:
        line.append((t["bays"][0][1], t["bays"][0][2]))
    for (ax, az), (bx, bz) in zip(line, line[1:]):
        pa, pb = at(ax, az), at(bx, bz)
        length = math.hypot(pb[0] - pa[0], pb[1] - pa[1])
        if length < 1:
            continue
        ang = math.atan2(pb[1] - pa[1], pb[0] - pa[0])
        steps = max(1, int(length / (7 * scale)))
        for s in range(steps):
            f = (s + 0.25) / steps
            mx, my = pa[0] + (pb[0] - pa[0]) * f, pa[1] + (pb[1] - pa[1]) * f
            cv.box(mx, my, length / steps * 0.55, 2.2 * scale, ang, (0xFF, 0xC8, 0x3D), clip=inner)
    for i, (_, x, z, w, h, a) in enumerate(t["bays"]):
        rect(x, z, w + 0.8, h + 0.8, a, (0xFF, 0xFF, 0xFF))
        rect(x, z, w, h, a, (0x27, 0xAE, 0x60) if i == 0 else (0x1E, 0x7D, 0x48))
    if t["start"]:
        sx, sz, a = t["start"]
        px, py = at(sx, sz)
        cv.disc(px, py, 4.5 * scale, (0xFF, 0xFF, 0xFF), clip=inner)
        cv.disc(px, py, 2.5 * scale, (0x2F, 0x80, 0xED), clip=inner)


def catalog(baypark):
    """The levels as the game reads them: {scene: [(number, prefab), ...]}."""
    if not os.access(baypark, os.X_OK):
        sys.exit("make_level_cards.py: no game executable at %s: build it first (tools/build.sh) "
                 "or give its path" % baypark)
    env = dict(os.environ, BAYPARK_ASSETS=os.path.abspath(ASSETS))
    run = subprocess.run([baypark, "levels"], env=env, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("make_level_cards.py: `%s levels` failed: %s" % (baypark, run.stderr.strip()))
    lines = run.stdout.splitlines()
    out = {}
    for line in lines:
        scene, number, _name, prefab = line.split("\t")
        out.setdefault(scene, []).append((int(number), prefab))
    return out


def main():
    baypark = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "build", "app", "baypark")
    levels = catalog(baypark)
    os.makedirs(OUT, exist_ok=True)
    # The card of a level whose picture has not been drawn yet (the carousel falls back to it).
    png(os.path.join(OUT, "level_new.png"), W, H, draw_card(1, None).bytes())
    for n, prefab in levels.get("Game_Theme_1", []):
        png(os.path.join(OUT, "level_%d.png" % n), W, H, draw_card(n, load(prefab)).bytes())
        print("level %2d: map" % n)
    for n, prefab in levels.get("Game_Theme_2", []):
        png(os.path.join(OUT, "harbour_%d.png" % n), HW, HH, draw_harbour(n, load(prefab)).bytes())
        print("harbour level %d: map" % n)


if __name__ == "__main__":
    main()
