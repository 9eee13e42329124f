#!/usr/bin/env python3
"""Draws the three 15 x 15 list icons of the Easy Set list (run from this folder), stacked top to
bottom: 10034 the images (4 bits per pixel) and 10035 their masks (1 bit, white is transparent).
Icon 0 a padlock (a protected entry), icon 1 a star (a built-in entry), icon 2 a person (a user's
own entry)."""
import struct

W, H = 15, 45
BLACK, YELLOW, BLUE, GREY = 0, 1, 2, 3
PALETTE = [(0, 0, 0), (230, 190, 0), (30, 90, 200), (128, 128, 128)] + [(255, 255, 255)] * 12


def lock(x, y):
    if 2 <= y <= 6 and (x in (4, 10) and y >= 3 or (y == 2 and 5 <= x <= 9)):
        return GREY
    if 7 <= y <= 13 and 2 <= x <= 12:
        return BLACK if (x == 7 and 9 <= y <= 11) else YELLOW
    return None


def star(x, y):
    cx, cy = 7, 7
    dx, dy = abs(x - cx), abs(y - cy)
    if dx + dy <= 3 or (dx == 0 and dy <= 6) or (dy == 0 and dx <= 6) or (dx == dy and dx <= 3):
        return YELLOW
    return None


def person(x, y):
    if (x - 7) ** 2 + (y - 4) ** 2 <= 7:
        return BLUE
    if 9 <= y <= 13 and abs(x - 7) <= (y - 7):
        return BLUE
    return None


pixels = []
for icon in (lock, star, person):
    for y in range(15):
        pixels.append([icon(x, y) for x in range(W)])


def bmp(bits, rows, palette):
    stride = ((W * bits + 31) // 32) * 4
    data = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, v in enumerate(row):
            if bits == 4:
                line[x // 2] |= v << (4 if x % 2 == 0 else 0)
            else:
                if v:
                    line[x // 8] |= 0x80 >> (x % 8)
        data += line
    pal = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, bits, 0, len(data), 2835, 2835, len(palette), 0)
    offset = 14 + 40 + len(pal)
    return b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset) + info + pal + data


images = [[15 if v is None else v for v in row] for row in pixels]
masks = [[1 if v is None else 0 for v in row] for row in pixels]
open('list10034.bmp', 'wb').write(bmp(4, images, PALETTE))
open('list10035.bmp', 'wb').write(bmp(1, masks, [(0, 0, 0), (255, 255, 255)]))
