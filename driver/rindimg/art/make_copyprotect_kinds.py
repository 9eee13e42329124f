#!/usr/bin/env python3
"""Draws the strip of the copy-protect kinds (run from this folder): eight 32 x 32 cells one below
the other in 11142 (4 bits), cells 0 to 3 the kinds 1 to 4 (hidden-text lines, a padlock, a shield
of lines, repeated stamps), cells 4 to 7 the same kinds greyed for rows the settings rules mark,
and their common mask 11143 (1 bit, black: drawn; every cell is drawn whole)."""
import struct

W, CELL, CELLS = 32, 32, 8
H = CELL * CELLS
# Palette: 0 white, 1 black, 2 dark grey, 3 light grey, 4 blue, 5 red.
PALETTE = [(255, 255, 255), (0, 0, 0), (128, 128, 128), (192, 192, 192), (0, 0, 192), (192, 0, 0)] + \
    [(0, 0, 0)] * 10


def bmp(bits, rows, palette, width):
    stride = ((width * bits + 31) // 32) * 4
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
    info = struct.pack('<IiiHHIIiiII', 40, width, len(rows), 1, bits, 0, len(data), 2835, 2835, len(palette), 0)
    offset = 14 + 40 + len(pal)
    return b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset) + info + pal + data


def page(cell):
    """A sheet of paper: white inside a black frame from (6, 2) to (25, 29)."""
    for y in range(2, 30):
        for x in range(6, 26):
            cell[y][x] = 1 if x in (6, 25) or y in (2, 29) else 0


def kind_cell(kind):
    cell = [[0] * W for _ in range(CELL)]
    page(cell)
    ink = 4
    if kind == 1:  # hidden-text lines: fine diagonal hatching
        for y in range(4, 28):
            for x in range(8, 24):
                if (x + y) % 4 == 0:
                    cell[y][x] = ink
    elif kind == 2:  # a padlock
        for y in range(8, 14):
            for x in (12, 19):
                cell[y][x] = ink
        for x in range(12, 20):
            cell[8][x] = ink
        for y in range(14, 24):
            for x in range(10, 22):
                cell[y][x] = ink
        cell[18][15] = cell[18][16] = cell[19][15] = cell[19][16] = 0
    elif kind == 3:  # a shield of horizontal lines
        for y in range(6, 26):
            half = 7 if y < 18 else max(0, 7 - (y - 18))
            for x in range(16 - half, 16 + half):
                if y % 2 == 0:
                    cell[y][x] = ink
    elif kind == 4:  # repeated round stamps
        for cy in (9, 22):
            for cx in (12, 20):
                for y in range(cy - 2, cy + 3):
                    for x in range(cx - 2, cx + 3):
                        if (x - cx) ** 2 + (y - cy) ** 2 <= 5:
                            cell[y][x] = 5
    return cell


def greyed(cell):
    return [[0 if v == 0 else (2 if v == 1 else 3) for v in row] for row in cell]


rows = []
for kind in range(1, 5):
    rows += kind_cell(kind)
for kind in range(1, 5):
    rows += greyed(kind_cell(kind))
open('copyprotectkind11142.bmp', 'wb').write(bmp(4, rows, PALETTE, W))
open('copyprotectkind11143.bmp', 'wb').write(bmp(1, [[0] * W for _ in range(H)], [(0, 0, 0), (255, 255, 255)], W))
