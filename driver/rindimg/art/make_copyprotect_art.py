#!/usr/bin/env python3
"""Draws the pictures of the copy-protect dialogs' lists (run from this folder): vertical strips of
32 x 32 cells with 16 colours and their 1-bit masks (black: drawn, white: left as it is).
11100/11101  text angle: cell 0 minus 45 degrees, cell 1 level, cell 2 plus 45 degrees
11104/11105  pile-up: cell 0 the pattern in front of the page's text, cell 1 behind it
11106/11107  effect: cell 0 embossed text (dark letter on a light dot field), cell 1 embossed
             background (light letter cut out of a dark dot field)"""
import struct

W = 32
BLACK, GREY, LIGHT, WHITE, BLUE = 0, 1, 2, 3, 4
PALETTE = [(0, 0, 0), (128, 128, 128), (200, 200, 200), (255, 255, 255), (0, 0, 160)] + [(0, 0, 0)] * 11


def bmp(bits, rows, palette):
    height = len(rows)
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
    info = struct.pack('<IiiHHIIiiII', 40, W, height, 1, bits, 0, len(data), 2835, 2835, len(palette), 0)
    offset = 14 + 40 + len(pal)
    return b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset) + info + pal + data


def letter_a(x, y):
    """A block letter "A" in a 14 x 16 box at (9, 8)."""
    u, v = x - 9, y - 8
    if not (0 <= u < 14 and 0 <= v < 16):
        return False
    left = 6 - v * 6 // 16
    right = 7 + v * 6 // 16
    stroke = abs(u - left) <= 1 or abs(u - right) <= 1
    bar = 9 <= v <= 10 and left <= u <= right
    return stroke or bar


def angle_cell(slope):
    """A row of letter blocks along a line through the cell's centre; slope 1 falls to the right."""
    cell = [[None] * W for _ in range(W)]
    for x in range(3, 29):
        y = 16 + (x - 16) * slope
        for dy in (-1, 0, 1):
            yy = int(round(y)) + dy
            if 0 <= yy < W:
                cell[yy][x] = BLUE if (x // 5) % 2 == 0 else BLACK
    return cell


def effect_cell(background_letter):
    cell = [[None] * W for _ in range(W)]
    for y in range(2, 30):
        for x in range(2, 30):
            dot = x % 3 == 0 and y % 3 == 0
            inside = letter_a(x, y)
            if background_letter:
                cell[y][x] = WHITE if inside else (BLACK if dot else GREY)
            else:
                cell[y][x] = BLACK if inside else (GREY if dot else LIGHT)
    return cell


def pileup_cell(front):
    """A sheet with lines of text and a blue letter; in front the letter covers the lines, behind
    the lines cover the letter."""
    cell = [[None] * W for _ in range(W)]
    for y in range(3, 29):
        for x in range(5, 27):
            cell[y][x] = BLACK if x in (5, 26) or y in (3, 28) else WHITE
    for y in range(3, 29):
        for x in range(5, 27):
            text = y % 4 == 1 and 8 <= x <= 23
            letter = letter_a(x - 0, y + 1)
            if front:
                if letter:
                    cell[y][x] = BLUE
                elif text:
                    cell[y][x] = GREY
            else:
                if text:
                    cell[y][x] = BLACK
                elif letter:
                    cell[y][x] = LIGHT
    return cell


def strip(cells, image_name, mask_name):
    rows, mask = [], []
    for cell in cells:
        for row in cell:
            rows.append([v if v is not None else 0 for v in row])
            mask.append([0 if v is not None else 1 for v in row])
    open(image_name, 'wb').write(bmp(4, rows, PALETTE))
    open(mask_name, 'wb').write(bmp(1, mask, [(0, 0, 0), (255, 255, 255)]))


strip([angle_cell(1), angle_cell(0), angle_cell(-1)], 'copyprotect11100.bmp', 'copyprotect11101.bmp')
strip([pileup_cell(True), pileup_cell(False)], 'copyprotect11104.bmp', 'copyprotect11105.bmp')
strip([effect_cell(False), effect_cell(True)], 'copyprotect11106.bmp', 'copyprotect11107.bmp')
