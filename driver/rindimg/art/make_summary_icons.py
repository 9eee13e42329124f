#!/usr/bin/env python3
"""Draws the 39 x 34 icons of the settings summary grid (run from this folder): each image N is a
sheet in the colour of its feature group with the group's sign and a short state mark, written
as summaryN.bmp (4 bits per pixel, black where transparent), and its mask N + 1 (1 bit, white is
transparent); the transparency-interleave images share mask 898, the watermark images mask 906.
The copy-protect images 11108 and 11110 picture the two composition methods instead of a state mark."""
import struct

W, H = 39, 34
PALETTE = [(0, 0, 0), (255, 255, 255), (40, 90, 200), (200, 60, 40), (40, 150, 60), (230, 170, 0),
           (120, 60, 160), (100, 100, 100), (0, 150, 170), (200, 200, 200), (230, 110, 160),
           (150, 100, 40)] + [(255, 255, 255)] * 4
BLACK, WHITE, BLUE, RED, GREEN, YELLOW, PURPLE, GREY, TEAL, LIGHT, PINK, BROWN = range(12)

# 3 x 5 digits for the state marks.
DIGITS = {
    '0': ['111', '101', '101', '101', '111'], '1': ['010', '110', '010', '010', '111'],
    '2': ['111', '001', '111', '100', '111'], '3': ['111', '001', '111', '001', '111'],
    '4': ['101', '101', '111', '001', '001'], '5': ['111', '100', '111', '001', '111'],
    '6': ['111', '100', '111', '101', '111'], '7': ['111', '001', '010', '010', '010'],
    '8': ['111', '101', '111', '101', '111'], '9': ['111', '101', '111', '001', '111'],
}

# Feature groups: (first id, last id, colour).
GROUPS = [(801, 816, BLUE), (1086, 1086, BLUE), (817, 828, TEAL), (829, 866, BROWN), (867, 880, GREEN),
          (885, 894, PURPLE), (897, 900, GREY), (907, 909, PINK), (910, 929, RED), (930, 947, GREY),
          (948, 955, YELLOW), (956, 957, PURPLE), (11108, 11111, PURPLE), (11112, 11123, PINK),
          (11124, 11131, TEAL), (11132, 11139, GREEN)]

IMAGES = ([801, 803, 805, 807, 809, 811, 813, 815, 1086, 817, 819, 821, 823, 825, 827]
          + [829, 831, 833, 835, 837, 839, 841, 843, 845, 847, 849, 851, 853, 855, 857, 859, 861, 863, 865]
          + [867, 869, 871, 873, 875, 877, 879, 881, 883, 885, 887, 889, 891, 893, 895, 897, 899, 900, 901, 903,
              905, 907, 908, 909]
          + list(range(910, 947, 2)) + [948, 950, 952, 954, 956]
          + list(range(11108, 11139, 2)))
SHARED_MASKS = {897: 898, 899: 898, 900: 898, 905: 906, 907: 906, 908: 906, 909: 906}


def colour_of(n):
    for first, last, c in GROUPS:
        if first <= n <= last:
            return c
    return GREY


def inside(x, y):
    # A sheet with a folded corner.
    if not (4 <= x <= 34 and 1 <= y <= 32):
        return False
    return not (x - 28 > y - 1 + 0 and y < 7)


def method_picture(n, c, rows):
    """The copy-protect cell and the composition-method picture: 11110 the copy-protect composition
    (two text lines over a dot field from which a letter is left out, the letter a copy brings
    out), 11108 the stamp composition (text lines with a red round stamp over them)."""
    for y in range(H):
        for x in range(W):
            if rows[y][x] != WHITE or not inside(x, y):
                continue
            if n == 11110:
                if y in (4, 6) and 7 <= x <= 26:
                    rows[y][x] = BLACK
                elif 9 <= y <= 29 and 7 <= x <= 31 and x % 2 == 0 and y % 2 == 1:
                    d2 = (x - 19) ** 2 + (y - 19) ** 2
                    letter = 16 <= d2 <= 64 and not (x > 21 and abs(y - 19) < 4)
                    if not letter:
                        rows[y][x] = GREY
            else:
                if y in (5, 8, 11, 14, 17, 20, 23, 26) and 7 <= x <= (20 if y == 26 else 30):
                    rows[y][x] = BLACK
    if n == 11108:
        for y in range(H):
            for x in range(W):
                d2 = (x - 24) ** 2 + (y - 22) ** 2
                if 30 <= d2 <= 56 or (y in (20, 24) and 21 <= x <= 27):
                    rows[y][x] = RED
                elif d2 < 30:
                    rows[y][x] = WHITE
    return rows


def picture(n):
    c = colour_of(n)
    rows = [[None] * W for _ in range(H)]
    for y in range(H):
        for x in range(W):
            if inside(x, y):
                edge = not (inside(x - 1, y) and inside(x + 1, y) and inside(x, y - 1) and inside(x, y + 1))
                rows[y][x] = c if edge else WHITE
    if n in (11108, 11110):
        return method_picture(n, c, rows)
    # The group's band across the top of the sheet.
    for y in range(4, 9):
        for x in range(7, 27):
            rows[y][x] = c
    # The state mark: the last three digits of the id, doubled.
    text = str(n)[-3:]
    for i, ch in enumerate(text):
        for dy, line in enumerate(DIGITS[ch]):
            for dx, bit in enumerate(line):
                if bit == '1':
                    for sy in range(2):
                        for sx in range(2):
                            rows[13 + dy * 2 + sy][9 + i * 8 + dx * 2 + sx] = BLACK if c != BLACK else GREY
    return rows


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


def write(n, rows):
    # Black ink stays black: the mask clears it and the image inverts nothing there.
    image = [[0 if v is None else v for v in row] for row in rows]
    open('summary%d.bmp' % n, 'wb').write(bmp(4, image, PALETTE))


masks = {}
for n in IMAGES:
    rows = picture(n)
    write(n, rows)
    m = SHARED_MASKS.get(n, n + 1)
    shape = masks.setdefault(m, [[1] * W for _ in range(H)])
    for y in range(H):
        for x in range(W):
            if rows[y][x] is not None:
                shape[y][x] = 0
for m, shape in masks.items():
    open('summary%d.bmp' % m, 'wb').write(bmp(1, shape, [(0, 0, 0), (255, 255, 255)]))
print('\n'.join('%d BITMAP "art/summary%d.bmp"' % (n, n) for n in sorted(set(IMAGES) | set(masks))))
