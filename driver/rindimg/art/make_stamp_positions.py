#!/usr/bin/env python3
"""Draws the strip of the stamp position lists (run from this folder): 18 cells of 32 x 32, one
above the other, 4-bit colours. Cell 2 x (n - 1) shows a sheet with a dark mark at position n
(1 top left ... 9 bottom right, row by row); the cell after it shows the same sheet with the mark in
blue. 1065 is the strip's mask (1 bit, black: drawn; the whole strip is drawn)."""
import struct

W, CELL, CELLS = 32, 32, 18
H = CELL * CELLS
WHITE, GREY, DARK, BLUE, FACE = 0, 1, 2, 3, 4
PALETTE = [(255, 255, 255), (128, 128, 128), (32, 32, 32), (0, 64, 224), (240, 240, 240)] + [(0, 0, 0)] * 11


def bmp(bits, rows, palette):
    stride = ((W * bits + 31) // 32) * 4
    data = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, v in enumerate(row):
            if bits == 4:
                line[x // 2] |= v << (4 if x % 2 == 0 else 0)
            elif v:
                line[x // 8] |= 0x80 >> (x % 8)
        data += line
    pal = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    info = struct.pack('<IiiHHIIiiII', 40, W, len(rows), 1, bits, 0, len(data), 2835, 2835, len(palette), 0)
    offset = 14 + 40 + len(pal)
    return b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset) + info + pal + data


def cell(position, mark):
    rows = [[FACE] * W for _ in range(CELL)]
    left, top, right, bottom = 7, 2, 24, 29  # the sheet, portrait
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = x in (left, right) or y in (top, bottom)
            rows[y][x] = GREY if edge else WHITE
    column, line = (position - 1) % 3, (position - 1) // 3
    mx = left + 2 + column * 5
    my = top + 2 + line * 10
    for y in range(my, my + 4):
        for x in range(mx, mx + 5):
            rows[y][x] = mark
    return rows


strip = []
for n in range(1, 10):
    strip += cell(n, DARK)
    strip += cell(n, BLUE)
open('stamppos1064.bmp', 'wb').write(bmp(4, strip, PALETTE))
open('stamppos1065.bmp', 'wb').write(bmp(1, [[0] * W for _ in range(H)], [(0, 0, 0), (255, 255, 255)]))
