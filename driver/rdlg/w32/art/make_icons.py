#!/usr/bin/env python3
"""Draws the small icons of the My Tab page as 8-bit .ico files (run from this folder).

920 the tab itself, 921 left arrow, 922 right arrow, 923 up arrow, 927 down arrow (16 x 16);
925 a check mark and 926 a cross (14 x 11) marking items that are or are not on the tab.
"""
import struct

PALETTE = [(0, 0, 0), (255, 255, 255), (0, 0, 128), (0, 120, 215), (200, 200, 200), (0, 150, 0), (200, 0, 0)]
BLACK, WHITE, NAVY, BLUE, GREY, GREEN, RED = range(7)


def ico(width, height, pixels):
    """pixels: rows top to bottom of palette indexes, None for transparent."""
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
    image = header + pal + xor + mask
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', width, height, 0, 0, 1, 8, len(image), 22)
    return directory + image


def canvas(w, h):
    return [[None] * w for _ in range(h)]


def tab():
    c = canvas(16, 16)
    for y in range(4, 15):
        for x in range(1, 15):
            c[y][x] = WHITE if 1 < x < 14 and 5 < y < 14 else NAVY
    for y in range(1, 5):
        for x in range(2, 8):
            c[y][x] = BLUE
    for y in range(7, 13, 2):
        for x in range(4, 12):
            c[y][x] = GREY
    return c


def arrow(direction):
    c = canvas(16, 16)
    for i in range(6):  # head
        for j in range(-i, i + 1):
            x, y = 8 + j, 2 + i
            c[y][x] = BLUE
    for y in range(8, 14):  # shaft
        for x in range(6, 11):
            c[y][x] = BLUE
    if direction == 'down':
        c = c[::-1]
    elif direction == 'left':
        c = [[c[x][y] for x in range(16)] for y in range(16)]
    elif direction == 'right':
        c = [[c[15 - x][y] for x in range(16)] for y in range(16)]
    return c


def check():
    c = canvas(14, 11)
    for x, y in [(1, 5), (2, 6), (3, 7), (4, 8), (5, 7), (6, 6), (7, 5), (8, 4), (9, 3), (10, 2), (11, 1)]:
        c[y][x] = GREEN
        c[y + 1][x] = GREEN
    return c


def cross():
    c = canvas(14, 11)
    for i in range(9):
        c[1 + i][2 + i] = RED
        c[1 + i][3 + i] = RED
        c[9 - i][2 + i] = RED
        c[9 - i][3 + i] = RED
    return c


for name, (w, h, pixels) in {
    'icon920.ico': (16, 16, tab()),
    'icon921.ico': (16, 16, arrow('left')),
    'icon922.ico': (16, 16, arrow('right')),
    'icon923.ico': (16, 16, arrow('up')),
    'icon927.ico': (16, 16, arrow('down')),
    'icon925.ico': (14, 11, check()),
    'icon926.ico': (14, 11, cross()),
}.items():
    with open(name, 'wb') as f:
        f.write(ico(w, h, pixels))
