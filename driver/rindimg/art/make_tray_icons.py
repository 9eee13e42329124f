#!/usr/bin/env python3
"""Draws the tray orientation icons of the media-type list as 8-bit .ico files (run from this folder).

473 a portrait sheet, 474 a landscape sheet, each at 32 x 32 and 16 x 16: a white sheet with a
folded corner and text lines, outlined in navy.
"""
import struct

PALETTE = [(0, 0, 0), (255, 255, 255), (0, 0, 128), (128, 128, 128)]
WHITE, NAVY, GREY = 1, 2, 3


def image(width, height, pixels):
    row_bytes = (width + 3) & ~3
    mask_row = ((width + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for y in range(height - 1, -1, -1):
        row = pixels[y]
        xor += bytes(0 if p is None else p for p in row) + bytes(row_bytes - width)
        bits = bytearray(mask_row)
        for x, p in enumerate(row):
            if p is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    pal = bytearray()
    for i in range(256):
        r, g, b = PALETTE[i] if i < len(PALETTE) else (0, 0, 0)
        pal += bytes((b, g, r, 0))
    header = struct.pack('<IiiHHIIiiII', 40, width, height * 2, 1, 8, 0, len(xor) + len(mask), 0, 0, 256, 0)
    return header + pal + xor + mask


def ico(images):
    directory = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    data = bytearray()
    for size, pixels in images:
        blob = image(size, size, pixels)
        directory += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 8, len(blob), offset + len(data))
        data += blob
    return directory + data


def sheet(size, landscape):
    c = [[None] * size for _ in range(size)]
    long_side = size - 2
    short_side = (size * 3) // 4 - 1
    w, h = (long_side, short_side) if landscape else (short_side, long_side)
    x0, y0 = (size - w) // 2, (size - h) // 2
    fold = max(2, size // 6)
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            dx, dy = x - x0, y - y0
            if dx > w - 1 - fold and dy < fold - (w - 1 - dx):
                continue  # the folded corner is cut away
            edge = dx in (0, w - 1) or dy in (0, h - 1) or (dx > w - 1 - fold and dy == fold - (w - 1 - dx))
            c[y][x] = NAVY if edge else WHITE
    step = 2 if size <= 16 else 3
    for y in range(y0 + fold + 1, y0 + h - 2, step):
        for x in range(x0 + 2, x0 + w - 2):
            c[y][x] = GREY
    return c


for ident, landscape in ((473, False), (474, True)):
    with open('icon%d.ico' % ident, 'wb') as f:
        f.write(ico([(32, sheet(32, landscape)), (16, sheet(16, landscape))]))
