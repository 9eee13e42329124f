#!/usr/bin/env python3
"""Draws the settings icons of ZEDQ_IMG as 24-bit BMP image/mask pairs.

The icons are drawn with a mask (black where the picture is, white around it, blitted with SRCAND)
and an image (the picture, black around it, blitted with SRCINVERT). Run from this folder; the
.bmp files are kept in the repository, so the build needs no Python.
"""
import math
import struct


def write_bmp(path, w, h, pixels):
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for x in range(w):
            r, g, b = pixels[y][x]
            line += bytes((b, g, r))
        line += b"\0" * (row - w * 3)
        data += line
    head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(head + info + data)


def octagon(cx, cy, r):
    pts = []
    for k in range(8):
        a = math.pi / 8 + k * math.pi / 4
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def inside(poly, x, y):
    n = len(poly)
    c = False
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            c = not c
    return c


def stop_icon(w, h, tail):
    """A red octagonal stop sign with a white bar, and a small tail pointing down, right or down-left."""
    size = min(w, h) if tail != "right" else h
    cx = (size - 1) / 2.0
    cy = (size - 1) / 2.0
    if tail == "down":
        size = w
        cx, cy = (w - 1) / 2.0, (w - 1) / 2.0 - 0.5
    r_out = size / 2.0 - 0.5
    outer = octagon(cx, cy, r_out)
    inner = octagon(cx, cy, r_out - 1.6)
    if tail == "down":
        tri = [(cx - 3, cy + r_out - 2), (cx + 2, cy + r_out - 2), (cx - 2, h - 0.01)]
    elif tail == "downleft":
        tri = [(cx - 2, cy + r_out - 3), (cx + 3, cy + r_out - 2), (0.01, h - 0.01)]
    else:  # right
        tri = [(cx + r_out - 2, cy - 3), (cx + r_out - 2, cy + 2), (w - 0.01, cy + 2)]
    img, mask = [], []
    for y in range(h):
        ri, rm = [], []
        for x in range(w):
            px, py = x + 0.5, y + 0.5
            on_outer = inside(outer, px, py)
            on_inner = inside(inner, px, py)
            on_tail = inside(tri, px, py)
            bar = abs(py - (cy + 0.5)) <= 1.6 and abs(px - (cx + 0.5)) <= r_out - 4.2
            if on_outer or on_tail:
                if on_inner and bar:
                    c = (255, 255, 255)
                elif on_inner:
                    c = (208, 24, 24)
                else:
                    c = (120, 0, 0)
                ri.append(c)
                rm.append((0, 0, 0))
            else:
                ri.append((0, 0, 0))
                rm.append((255, 255, 255))
        img.append(ri)
        mask.append(rm)
    return img, mask


def info_mark(w, h):
    """A blue disc with a white "i": the information mark of the hint line."""
    cx, cy = (w - 1) / 2.0 + 0.5, (h - 1) / 2.0 + 0.5
    r = min(w, h) / 2.0 - 1
    img, mask = [], []
    for y in range(h):
        ri, rm = [], []
        for x in range(w):
            px, py = x + 0.5, y + 0.5
            d = math.hypot(px - cx, py - cy)
            if d <= r:
                dot = math.hypot(px - cx, py - (cy - r * 0.45)) <= r * 0.14
                stem = abs(px - cx) <= r * 0.12 and (cy - r * 0.2) <= py <= (cy + r * 0.6)
                foot = abs(py - (cy + r * 0.55)) <= r * 0.07 and abs(px - cx) <= r * 0.25
                cap = abs(py - (cy - r * 0.17)) <= r * 0.06 and cx - r * 0.25 <= px <= cx
                if dot or stem or foot or cap:
                    c = (255, 255, 255)
                elif d > r - 1.3:
                    c = (16, 48, 128)
                else:
                    c = (32, 96, 208)
                ri.append(c)
                rm.append((0, 0, 0))
            else:
                ri.append((0, 0, 0))
                rm.append((255, 255, 255))
        img.append(ri)
        mask.append(rm)
    return img, mask


def main():
    for image_id, mask_id, w, h, tail in [(198, 199, 21, 22, "down"), (202, 203, 26, 17, "right"),
                                         (403, 404, 21, 22, "down"), (405, 406, 21, 22, "downleft")]:
        img, mask = stop_icon(w, h, tail)
        write_bmp("icon%d.bmp" % image_id, w, h, img)
        write_bmp("icon%d.bmp" % mask_id, w, h, mask)
    img, mask = info_mark(32, 32)
    write_bmp("icon410.bmp", 32, 32, img)
    write_bmp("icon411.bmp", 32, 32, mask)


if __name__ == "__main__":
    main()
