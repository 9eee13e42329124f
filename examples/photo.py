#!/usr/bin/env python3
"""Writes photo.ppm, the sample job's photograph: a small made-up landscape (sky, sun, hills, a lake
with reflections and some grain), so that the image path of the driver sees natural-looking
colour detail. Deterministic: the same file on every run."""
import math
import random

W, H = 160, 120
random.seed(450)
rows = []
for y in range(H):
    row = bytearray()
    for x in range(W):
        t = y / H
        # sky: deep blue at the top to a warm haze at the horizon
        r, g, b = 40 + 180 * t, 90 + 120 * t, 200 - 20 * t
        # sun with a soft halo
        d = math.hypot(x - 118, y - 30)
        if d < 11:
            r, g, b = 255, 236, 170
        elif d < 30:
            k = (30 - d) / 19
            r, g, b = r + (255 - r) * k * 0.6, g + (220 - g) * k * 0.5, b + (150 - b) * k * 0.3
        # two ranges of hills
        far = 62 + 8 * math.sin(x / 13.0) + 4 * math.sin(x / 5.0 + 1)
        near = 78 + 10 * math.sin(x / 21.0 + 2) + 3 * math.sin(x / 4.0)
        if y > far:
            r, g, b = 70, 100, 120
        if y > near:
            shade = 0.8 + 0.2 * math.sin(x / 3.0 + y / 5.0)
            r, g, b = 50 * shade, 120 * shade, 60 * shade
        # a lake in front reflecting the sky
        if y > 98:
            m = 2 * 98 - y
            rr, gg, bb = 40 + 180 * (m / H), 90 + 120 * (m / H), 200 - 20 * (m / H)
            ripple = 0.85 + 0.15 * math.sin(y * 1.7 + x / 9.0)
            r, g, b = rr * ripple * 0.8, gg * ripple * 0.85, bb * ripple
        n = random.uniform(-8, 8)
        row += bytes(max(0, min(255, int(v + n))) for v in (r, g, b))
    rows.append(bytes(row))

with open("photo.ppm", "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (W, H))
    for row in rows:
        f.write(row)
