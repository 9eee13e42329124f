#!/usr/bin/env python3
"""Draws the pictures of the Color Adjust dialog (run from this folder):
- the colour-balance swatches 455 black, 457 cyan, 459 magenta, 461 yellow: 32 x 32, 16 colours, a
  square of the colour inside a one-pixel grey (0x808080) frame;
- the preview samples, 48 x 48 with 256 colours (a 3-3-2 colour cube), each followed by its 1-bit
  mask (black: drawn, a disc of radius 23): 485/486 brightness (a landscape: sky, sun, hills),
  487/488 chroma (a colour wheel), 489/490 contrast (a shaded sphere on a grey ground)."""
import colorsys
import math
import struct


def bmp(width, height, bits, rows, palette):
    stride = ((width * bits + 31) // 32) * 4
    data = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, v in enumerate(row):
            if bits == 8:
                line[x] = v
            elif bits == 4:
                line[x // 2] |= v << (4 if x % 2 == 0 else 0)
            elif v:
                line[x // 8] |= 0x80 >> (x % 8)
        data += line
    pal = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, len(data), 2835, 2835, len(palette), 0)
    offset = 14 + 40 + len(pal)
    return b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset) + info + pal + data


# Swatches.
S = 32
GREY = (128, 128, 128)
for ident, colour in {455: (0, 0, 0), 457: (0, 255, 255), 459: (255, 0, 255), 461: (255, 255, 0)}.items():
    palette = [colour, GREY] + [(0, 0, 0)] * 14
    rows = [[1 if x in (0, S - 1) or y in (0, S - 1) else 0 for x in range(S)] for y in range(S)]
    open('coladj%d.bmp' % ident, 'wb').write(bmp(S, S, 4, rows, palette))

# Preview samples on the 3-3-2 cube.
P = 48
CUBE = [(round(r * 255 / 7), round(g * 255 / 7), round(b * 255 / 3)) for r in range(8) for g in range(8) for b in range(4)]


def index(rgb):
    r, g, b = (max(0, min(255, int(c))) for c in rgb)
    return (round(r * 7 / 255) << 5) | (round(g * 7 / 255) << 2) | round(b * 3 / 255)


def picture(pixel):
    return [[index(pixel(x, y)) for x in range(P)] for y in range(P)]


def landscape(x, y):
    if (x - 34) ** 2 + (y - 12) ** 2 <= 36:
        return (255, 220, 40)
    hill = 30 + 6 * math.sin(x / 7.0)
    if y > hill:
        shade = 1 - (y - hill) / 40
        return (40 * shade, 170 * shade + 30, 40 * shade)
    return (90 + y * 2, 150 + y * 2, 255)


def wheel(x, y):
    dx, dy = x - 23.5, y - 23.5
    radius = math.hypot(dx, dy) / 24
    hue = (math.atan2(dy, dx) / (2 * math.pi)) % 1
    r, g, b = colorsys.hsv_to_rgb(hue, min(1, radius), 1)
    return (r * 255, g * 255, b * 255)


def sphere(x, y):
    dx, dy = (x - 23.5) / 16, (y - 23.5) / 16
    d = dx * dx + dy * dy
    if d > 1:
        return (120, 120, 120)
    light = max(0.0, -0.5 * dx - 0.6 * dy + 0.62 * math.sqrt(1 - d))
    v = 40 + 215 * light
    return (v, v * 0.85, v * 0.7)


mask = [[0 if (x - 23.5) ** 2 + (y - 23.5) ** 2 <= 23 * 23 else 1 for x in range(P)] for y in range(P)]
for image, draw in ((485, landscape), (487, wheel), (489, sphere)):
    open('coladj%d.bmp' % image, 'wb').write(bmp(P, P, 8, picture(draw), CUBE))
    open('coladj%d.bmp' % (image + 1), 'wb').write(bmp(P, P, 1, mask, [(0, 0, 0), (255, 255, 255)]))
