#!/usr/bin/env python3
"""Draws the icon strip of the Easy Set list (run from this folder): 80 tiles of 16 x 16 pixels
stacked in one 16 x 1280 bitmap of 8 bits per pixel. Each tile is a sheet of paper with a folded
corner and a coloured band whose colour steps through the palette, so neighbouring entries differ.
The pictures are drawn as mask (SRCAND) then image (SRCINVERT): the image is black and the mask
white where the background shows. Also writes the mask strip (481) and the two kind icons of the
Easy Set list, shared and personal (482, 16 x 32) with their mask (483)."""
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
                row.append(1)
            elif edge:
                row.append(1)
            elif 6 <= y <= 9:
                row.append(band)
            elif y in (11, 12) and 4 <= x <= 11:
                row.append(2)
            else:
                row.append(0 if tile % 2 else 3)
        rows.append(row)



def outside(x, y):
    return not (2 <= x <= 13 and 1 <= y <= 14) or (x > 10 and y < 4 and x - 10 > y - 1)


def write_bmp(name, rows, pal):
    width = len(rows[0])
    stride = (width + 3) // 4 * 4
    pixels = b''.join(bytes(r) + bytes(stride - width) for r in reversed(rows))
    info = struct.pack('<IiiHHIIiiII', 40, width, len(rows), 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    pal_bytes = b''.join(bytes((b, g, r, 0)) for r, g, b in pal)
    offset = 14 + len(info) + len(pal_bytes)
    header = b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset)
    with open(name, 'wb') as out:
        out.write(header + info + pal_bytes + pixels)


write_bmp('icon480.bmp', rows, palette)
# Mask: white (0) where the background shows, black (1) over the picture.
write_bmp('icon481.bmp', [[0 if outside(x, y % TILE) else 1 for x in range(W)] for y in range(H)], palette)

# Kind icons: tile 0 a shared set (two heads), tile 1 a personal set (one head).
def head(cx, cy, x, y):
    return (x - cx) ** 2 + (y - cy) ** 2 <= 5 or (y >= cy + 3 and abs(x - cx) <= y - cy - 1 and y <= cy + 7)


kind_rows, kind_mask = [], []
for tile in range(2):
    for y in range(TILE):
        row, mrow = [], []
        for x in range(W):
            if tile == 0:
                on = head(5, 4, x, y) or head(11, 4, x, y)
                colour = 4 + 13  # blue
            else:
                on = head(8, 4, x, y)
                colour = 4 + 2  # orange
            row.append(colour if on else 1)
            mrow.append(1 if on else 0)
        kind_rows.append(row)
        kind_mask.append(mrow)
write_bmp('icon482.bmp', kind_rows, palette)
write_bmp('icon483.bmp', kind_mask, palette)
