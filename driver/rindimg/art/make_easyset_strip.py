#!/usr/bin/env python3
"""Draws the icon strip of the Easy Set list (run from this folder): 80 tiles of 16 x 16 pixels
stacked in one 16 x 1280 bitmap of 8 bits per pixel. Each tile is a sheet of paper with a folded
corner and a coloured band whose colour steps through the palette, so neighbouring entries differ."""
import colorsys
import struct

W, TILE, COUNT = 16, 16, 80
H = TILE * COUNT
palette = [(255, 255, 255), (0, 0, 0), (128, 128, 128), (192, 192, 192)]
for i in range(20):
    r, g, b = colorsys.hsv_to_rgb(i / 20, 0.8, 0.9)
    palette.append((int(r * 255), int(g * 255), int(b * 255)))
palette += [(0, 0, 0)] * (256 - len(palette))

rows = []
for tile in range(COUNT):
    band = 4 + tile % 20
    for y in range(TILE):
        row = []
        for x in range(W):
            inside = 2 <= x <= 13 and 1 <= y <= 14
            edge = inside and (x in (2, 13) or y in (1, 14) or (x >= 10 and y <= 4 and x - 10 >= y - 1))
            if not inside or (x > 10 and y < 4 and x - 10 > y - 1):
                row.append(0)
            elif edge:
                row.append(1)
            elif 6 <= y <= 9:
                row.append(band)
            elif y in (11, 12) and 4 <= x <= 11:
                row.append(2)
            else:
                row.append(0 if tile % 2 else 3)
        rows.append(row)

pixels = b''.join(bytes(r) for r in reversed(rows))
info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
pal = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
offset = 14 + len(info) + len(pal)
header = b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset)
with open('icon480.bmp', 'wb') as out:
    out.write(header + info + pal + pixels)
