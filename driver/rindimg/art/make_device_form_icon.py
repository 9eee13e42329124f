#!/usr/bin/env python3
"""Draws the 16 x 16 icon of a form stored on the printer, shown before the rows of the form
management lists (run from this folder): 188 the image (4 bits per pixel, black where the mask
keeps the background) and 189 its mask (1 bit, white is transparent). A grey printer with a white
sheet coming out of it."""
import struct

W, H = 16, 16
BLACK, GREY, DARK, WHITE = 0, 1, 2, 3
PALETTE = [(0, 0, 0), (160, 160, 160), (64, 64, 64), (255, 255, 255)] + [(0, 0, 0)] * 12


def printer(x, y):
    if 1 <= y <= 5 and 4 <= x <= 11:  # the sheet at the top
        return DARK if x in (4, 11) or y == 1 else WHITE
    if 6 <= y <= 11 and 1 <= x <= 14:  # the body
        return DARK if x in (1, 14) or y in (6, 11) else GREY
    if 12 <= y <= 14 and 3 <= x <= 12:  # the output sheet
        return DARK if x in (3, 12) or y == 14 else WHITE
    return None


rows = [[printer(x, y) for x in range(W)] for y in range(H)]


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
    info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, bits, 0, len(data), 2835, 2835, len(palette), 0)
    offset = 14 + 40 + len(pal)
    return b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset) + info + pal + data


open('icon188.bmp', 'wb').write(bmp(4, [[BLACK if v is None else v for v in r] for r in rows], PALETTE))
open('icon189.bmp', 'wb').write(bmp(1, [[1 if v is None else 0 for v in r] for r in rows],
                                    [(0, 0, 0), (255, 255, 255)]))
