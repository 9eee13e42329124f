#!/usr/bin/env python3
"""Draws the monochrome pattern bitmaps of ZEDQ_DEV.DLL (run once; the .bmp files are committed).

A 0 bit is a dot of ink, a 1 bit white, as the copy-protect pattern reads them.
  1001-1003  dot patterns of kind 1 (16 x 16): plain, and the variants for colours 6 and 7
  1004-1006  dot patterns of kind 2 (8 x 8): plain, and the variants for colours 6 and 7
  1011-1018  background patterns 1 to 8 (16 x 16)
  1021-1028  pictures of background patterns 1 to 8 for the pattern list (84 x 84: the pattern
             drawn at twice its size)
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

PATTERNS = {
    1001: (16, 16, lambda x, y: x % 4 == 0 and y % 4 == 0),
    1002: (16, 16, lambda x, y: x % 4 == 0 and y % 4 == 0 and (x + y) % 8 == 0),
    1003: (16, 16, lambda x, y: x % 2 == 0 and y % 4 == 0),
    1004: (8, 8, lambda x, y: x % 2 == 1 and y % 2 == 0 and (x // 2 + y // 2) % 2 == 0),
    1005: (8, 8, lambda x, y: x % 4 == 1 and y % 4 == 0),
    1006: (8, 8, lambda x, y: x % 2 == 1 and y % 2 == 0),
    1011: (16, 16, lambda x, y: (x + y) % 8 == 0),                  # diagonal lines
    1012: (16, 16, lambda x, y: (x - y) % 8 == 0),                  # opposite diagonals
    1013: (16, 16, lambda x, y: y % 4 == 0),                        # horizontal lines
    1014: (16, 16, lambda x, y: x % 4 == 0),                        # vertical lines
    1015: (16, 16, lambda x, y: x % 4 == 0 or y % 4 == 0),          # grid
    1016: (16, 16, lambda x, y: (x + y) % 8 == 0 or (x - y) % 8 == 0),  # cross-hatch
    1017: (16, 16, lambda x, y: (x // 4 + y // 4) % 2 == 0 and x % 2 == 0 and y % 2 == 0),  # checks of dots
    1018: (16, 16, lambda x, y: (x - 8) ** 2 + (y - 8) ** 2 in range(30, 40)),  # rings
}


def bmp(width, height, ink):
    stride = ((width + 31) // 32) * 4
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        bits = bytearray(stride)
        for x in range(width):
            if not ink(x, y):
                bits[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(bits))
    pixels = b"".join(rows)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(pixels), 2835, 2835, 2, 2)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + pixels


for number in range(1011, 1019):
    _, _, ink = PATTERNS[number]
    PATTERNS[number + 10] = (84, 84, lambda x, y, ink=ink: ink((x // 2) % 16, (y // 2) % 16))

for number, (w, h, ink) in PATTERNS.items():
    with open(os.path.join(HERE, "pattern%d.bmp" % number), "wb") as f:
        f.write(bmp(w, h, ink))
