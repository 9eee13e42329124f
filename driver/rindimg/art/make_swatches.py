#!/usr/bin/env python3
"""Draws the colour swatches of the colour lists (run from this folder): 16 x 16 pictures with 16
colours, a 14 x 14 square of the colour inside a one-pixel grey (0x808080) frame, and their common
mask 1063 (1 bit, black: drawn; the whole cell is drawn).
1067 blue, 1068 black, 1069 cyan, 1070 green, 1071 magenta, 1072 red, 1073 yellow."""
import struct

W = H = 16
GREY = (128, 128, 128)
COLOURS = {
    1067: (0, 0, 255),
    1068: (0, 0, 0),
    1069: (0, 255, 255),
    1070: (0, 255, 0),
    1071: (255, 0, 255),
    1072: (255, 0, 0),
    1073: (255, 255, 0),
}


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


for ident, colour in COLOURS.items():
    palette = [colour, GREY] + [(0, 0, 0)] * 14
    rows = [[1 if x in (0, W - 1) or y in (0, H - 1) else 0 for x in range(W)] for y in range(H)]
    open('swatch%d.bmp' % ident, 'wb').write(bmp(4, rows, palette))
open('swatch1063.bmp', 'wb').write(bmp(1, [[0] * W for _ in range(H)], [(0, 0, 0), (255, 255, 255)]))
