#!/usr/bin/env python3
"""Draws the small icons of the My Tab page as 8-bit .ico files (run from this folder).

920 the tab itself, 921 up arrow (move up), 922 down arrow (add to a column, move down), 923 a
two-headed arrow (to the other column), 927 a pencil (edit); 925 and 926 the two columns with the
left or the right one filled, marking a column and the groups placed in it (14 x 11).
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


def two_way():
    c = canvas(16, 16)
    for i in range(5):  # heads at both ends
        for j in range(-i, i + 1):
            c[8 + j][1 + i] = BLUE
            c[8 + j][14 - i] = BLUE
    for y in range(7, 10):  # shaft
        for x in range(5, 11):
            c[y][x] = BLUE
    return c


def pencil():
    c = canvas(16, 16)
    for i in range(10):  # the body, drawn along the diagonal
        for w in range(-1, 2):
            x, y = 4 + i + w, 11 - i
            if 0 <= x < 16 and 0 <= y < 16:
                c[y][x] = BLUE if w else NAVY
    for x, y in [(2, 13), (3, 13), (2, 12), (3, 12), (4, 12)]:  # the tip
        c[y][x] = BLACK
    return c


def columns(filled):
    c = canvas(14, 11)
    for y in range(0, 11):
        for x in range(0, 14):
            edge = y in (0, 10) or x in (0, 6, 7, 13)
            inside_left, inside_right = 0 < x < 6, 7 < x < 13
            if edge:
                c[y][x] = NAVY
            elif (filled == 'left' and inside_left) or (filled == 'right' and inside_right):
                c[y][x] = GREEN
            else:
                c[y][x] = WHITE
    return c


for name, (w, h, pixels) in {
    'icon920.ico': (16, 16, tab()),
    'icon921.ico': (16, 16, arrow('up')),
    'icon922.ico': (16, 16, arrow('down')),
    'icon923.ico': (16, 16, two_way()),
    'icon927.ico': (16, 16, pencil()),
    'icon925.ico': (14, 11, columns('left')),
    'icon926.ico': (14, 11, columns('right')),
}.items():
    with open(name, 'wb') as f:
        f.write(ico(w, h, pixels))
