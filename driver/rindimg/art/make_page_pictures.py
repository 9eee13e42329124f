#!/usr/bin/env python3
"""Draws the pictures of the Basics page and the output method list of ZEDQ_IMG as 24-bit BMP
image/mask pairs (run from this folder; the .bmp files are kept in the repository).

Each mask is black where its picture shows and white around it (blitted with SRCAND); each image
holds the picture on black (blitted with SRCINVERT).
  192/193   portrait sheet with an upright letter      408/409   landscape sheet with the letter
  431/432   output paper: a sheet leaving to the right
  194/195   collated: two sets of pages 1, 2, 3         196/197   uncollated: pages 1, 1, 1 / 2, 2, 2
  6073/6074 offset: the sets of the output stack shifted sideways
  6075/6076 no offset: the sets stacked straight
  767..782  output method list cells (32 x 32): print, save in box, proof, secure, save and print,
            box with lock, and the not-available mark 779/780 drawn over a cell
and the cells (32 x 32, stacked downwards in one strip) of the Layout page's lists:
  6050/6051 pages per sheet: pairs of portrait and landscape sheets for none, 2, 4, 6, 9, 16 pages,
            three unused pairs, then the 2 x 2, 3 x 3, 4 x 4 posters drawn as split sheets and
            again greyed, the look while the settings rules disable a poster kind
  963..978  page combination: 2 in 1 (landscape 963, portrait 965), 2 repeat (landscape 967,
            portrait 973), repeat turned left 969, right 971, upright 978 (mask 977), upside down 975;
            other kinds: cell 0 (a plain sheet) of the front-cover strip 178/180 (make_finish_art.py)
  449..452  two-sided: one-sided, two-sided, booklet, booklet greyed; 449 landscape, 451 portrait
  6069..72  binding edge: left, right, top, bottom of a portrait sheet, then top, bottom, left,
            right of a landscape sheet; 6069 a single sheet, 6071 a two-sided sheet
"""
import struct

BLACK, WHITE = (0, 0, 0), (255, 255, 255)
INK, BLUE, RED, GREY, YELLOW, GREEN = (40, 40, 40), (40, 90, 200), (200, 40, 40), (150, 150, 150), (230, 170, 0), (40, 150, 60)

DIGITS = {
    '1': ['010', '110', '010', '010', '111'], '2': ['111', '001', '111', '100', '111'],
    '3': ['111', '001', '111', '001', '111'],
}
LETTER_A = ['01110', '10001', '10001', '11111', '10001', '10001', '10001']


def write_bmp(path, w, h, pixels):
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for x in range(w):
            r, g, b = pixels[y][x]
            line += bytes((b, g, r))
        line += b"\0" * (row - w * 3)
        data += line
    head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(head + info + data)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[None] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, fill, edge=INK):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                on_edge = x in (x0, x1) or y in (y0, y1)
                self.put(x, y, edge if on_edge else fill)

    def glyph(self, rows, x0, y0, c, scale=1):
        for j, line in enumerate(rows):
            for i, bit in enumerate(line):
                if bit == '1':
                    for dy in range(scale):
                        for dx in range(scale):
                            self.put(x0 + i * scale + dx, y0 + j * scale + dy, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for k in range(n + 1):
            self.put(round(x0 + (x1 - x0) * k / n), round(y0 + (y1 - y0) * k / n), c)

    def save(self, image_id, mask_id, prefix="page"):
        write_bmp(f"{prefix}{image_id}.bmp", self.w, self.h,
                  [[c if c is not None else BLACK for c in r] for r in self.px])
        write_bmp(f"{prefix}{mask_id}.bmp", self.w, self.h,
                  [[BLACK if c is not None else WHITE for c in r] for r in self.px])


def orientation(portrait):
    c = Canvas(36, 40)
    if portrait:
        c.rect(7, 2, 28, 37, WHITE)
        c.glyph(LETTER_A, 13, 13, BLUE, 2)
    else:
        c.rect(1, 8, 34, 31, WHITE)
        c.glyph(LETTER_A, 13, 13, BLUE, 2)
    return c


def output_paper():
    c = Canvas(16, 16)
    c.rect(1, 2, 9, 13, WHITE)
    c.line(6, 8, 14, 8, BLUE)
    for k in range(1, 4):
        c.line(14 - k, 8 - k, 14 - k, 8 + k, BLUE)
    return c


def stack_of_pages(c, x, digits):
    # Pages fanned downwards, the first page at the back: each shows its page number at the top.
    for k, d in enumerate(digits):
        top = 1 + k * 7
        c.rect(x + k * 2, top, x + k * 2 + 14, top + 13, WHITE)
        c.glyph(DIGITS[d], x + k * 2 + 6, top + 1, BLUE)


def collate(on):
    c = Canvas(38, 30)
    if on:
        stack_of_pages(c, 0, "123")
        stack_of_pages(c, 19, "123")
    else:
        stack_of_pages(c, 0, "111")
        stack_of_pages(c, 19, "222")
    return c


def offset(on):
    # The output stack seen from the side: two sets of sheets, the upper one shifted when offset is on.
    c = Canvas(36, 30)
    c.rect(0, 26, 35, 29, GREY)
    for k in range(4):
        c.rect(4, 21 - k * 3, 23, 22 - k * 3, WHITE, BLUE)
    shift = 9 if on else 0
    for k in range(4):
        c.rect(4 + shift, 9 - k * 3, 23 + shift, 10 - k * 3, WHITE, RED)
    return c


def printer(c):
    c.rect(4, 12, 27, 24, GREY)
    c.rect(9, 6, 22, 12, WHITE)
    c.rect(9, 22, 22, 29, WHITE)
    c.line(11, 25, 20, 25, INK)
    c.line(11, 27, 18, 27, INK)


def box(c, x0=3, y0=14):
    c.rect(x0, y0, x0 + 18, y0 + 14, YELLOW)
    c.line(x0, y0 + 5, x0 + 18, y0 + 5, INK)
    c.rect(x0 + 6, y0 + 7, x0 + 12, y0 + 9, INK, INK)


def lock(c, x0, y0):
    for k in range(3):
        c.line(x0 + 2, y0 + 5 - k, x0 + 2, y0 + 5, INK)
    c.line(x0 + 2, y0, x0 + 8, y0, INK)
    c.line(x0 + 2, y0, x0 + 2, y0 + 5, INK)
    c.line(x0 + 8, y0, x0 + 8, y0 + 5, INK)
    c.rect(x0, y0 + 5, x0 + 10, y0 + 13, YELLOW)
    c.rect(x0 + 4, y0 + 8, x0 + 6, y0 + 10, INK, INK)


def method(kind):
    c = Canvas(32, 32)
    if kind == "print":
        printer(c)
    elif kind == "box":
        c.rect(8, 2, 22, 16, WHITE)
        c.line(15, 6, 15, 13, BLUE)
        c.line(12, 10, 15, 13, BLUE)
        c.line(18, 10, 15, 13, BLUE)
        box(c, 6, 15)
    elif kind == "proof":
        printer(c)
        c.rect(19, 0, 31, 12, WHITE, GREEN)
        c.line(21, 6, 24, 9, GREEN)
        c.line(24, 9, 29, 3, GREEN)
    elif kind == "secure":
        printer(c)
        lock(c, 20, 16)
    elif kind == "box_print":
        box(c, 0, 16)
        c.rect(18, 2, 31, 18, GREY)
        c.rect(21, 12, 28, 22, WHITE)
    elif kind == "box_lock":
        box(c, 0, 16)
        lock(c, 20, 2)
    elif kind == "unavailable":
        for y in range(32):
            for x in range(32):
                d = ((x - 23.5) ** 2 + (y - 23.5) ** 2) ** 0.5
                if 5.5 <= d <= 8:
                    c.put(x, y, RED)
        c.line(18, 18, 29, 29, RED)
        c.line(19, 18, 29, 28, RED)
    return c


def sheet_rect(portrait, ox=0, oy=0):
    return (8 + ox, 2 + oy, 23 + ox, 29 + oy) if portrait else (2 + ox, 8 + oy, 29 + ox, 23 + oy)


def grid(c, box, cols, rows, colour):
    x0, y0, x1, y1 = box
    for i in range(1, cols):
        c.line(x0 + (x1 - x0) * i // cols, y0 + 2, x0 + (x1 - x0) * i // cols, y1 - 2, colour)
    for j in range(1, rows):
        c.line(x0 + 2, y0 + (y1 - y0) * j // rows, x1 - 2, y0 + (y1 - y0) * j // rows, colour)


class Strip:
    def __init__(self, cells):
        self.cells = cells

    def save(self, image_id, mask_id):
        c = Canvas(32, 32 * len(self.cells))
        for k, cell in enumerate(self.cells):
            for y in range(32):
                for x in range(32):
                    if cell.px[y][x] is not None:
                        c.put(x, 32 * k + y, cell.px[y][x])
        c.save(image_id, mask_id, "strip")


def nup_cell(portrait, cols, rows, colour=BLUE):
    c = Canvas(32, 32)
    box = sheet_rect(portrait)
    c.rect(*box, WHITE)
    grid(c, box, cols, rows, colour)
    return c


def nup_strip():
    kinds = [(1, 1), (1, 2), (2, 2), (2, 3), (3, 3), (4, 4), (1, 1), (1, 1)]
    cells = []
    for cols, rows in kinds:
        cells += [nup_cell(True, cols, rows), nup_cell(False, rows, cols)]
    for n in (2, 3, 4):
        cells += [nup_cell(True, n, n, RED), nup_cell(False, n, n, RED)]
    for n in (2, 3, 4):
        cells += [nup_cell(True, n, n, GREY), nup_cell(False, n, n, GREY)]
    return Strip(cells)


ARROWS = {
    'up': ['010', '111', '010', '010'], 'down': ['010', '010', '111', '010'],
    'left': ['0100', '1111', '0100'], 'right': ['0010', '1111', '0010'],
}


def combination(portrait, marks):
    c = Canvas(32, 32)
    box = sheet_rect(portrait)
    c.rect(*box, WHITE)
    x0, y0, x1, y1 = box
    if portrait:
        c.line(x0 + 2, (y0 + y1) // 2, x1 - 2, (y0 + y1) // 2, GREY)
        spots = [((x0 + x1) // 2 - 1, (y0 * 3 + y1) // 4 - 2), ((x0 + x1) // 2 - 1, (y0 + y1 * 3) // 4 - 2)]
    else:
        c.line((x0 + x1) // 2, y0 + 2, (x0 + x1) // 2, y1 - 2, GREY)
        spots = [((x0 * 3 + x1) // 4 - 1, (y0 + y1) // 2 - 2), ((x0 + x1 * 3) // 4 - 1, (y0 + y1) // 2 - 2)]
    for (x, y), m in zip(spots, marks):
        c.glyph(DIGITS[m] if m in DIGITS else ARROWS[m], x, y, BLUE)
    return c


def duplex_cell(portrait, kind):
    c = Canvas(32, 32)
    ink = GREY if kind == "booklet_off" else BLUE
    if kind == "one":
        c.rect(*sheet_rect(portrait), WHITE)
        return c
    if kind == "two":
        c.rect(*sheet_rect(portrait, 3, -2), WHITE)
        c.rect(*sheet_rect(portrait, -3, 2), WHITE)
        c.glyph(DIGITS['1'], 11 if portrait else 8, 14, ink)
        return c
    # A booklet: a folded sheet opened at its middle.
    c.rect(2, 8, 15, 25, WHITE, ink)
    c.rect(16, 8, 29, 25, WHITE, ink)
    c.line(15, 6, 15, 27, ink)
    c.line(16, 6, 16, 27, ink)
    return c


def binding_cell(portrait, edge, two_sided):
    c = Canvas(32, 32)
    if two_sided:
        c.rect(*sheet_rect(portrait, 3, -2), WHITE)
    x0, y0, x1, y1 = sheet_rect(portrait, -1 if two_sided else 0, 1 if two_sided else 0)
    c.rect(x0, y0, x1, y1, WHITE)
    bars = {'left': (x0 + 1, y0 + 1, x0 + 3, y1 - 1), 'right': (x1 - 3, y0 + 1, x1 - 1, y1 - 1),
            'top': (x0 + 1, y0 + 1, x1 - 1, y0 + 3), 'bottom': (x0 + 1, y1 - 3, x1 - 1, y1 - 1)}
    c.rect(*bars[edge], RED, RED)
    return c


def main():
    orientation(True).save(192, 193)
    orientation(False).save(408, 409)
    output_paper().save(431, 432)
    collate(True).save(194, 195)
    collate(False).save(196, 197)
    offset(True).save(6073, 6074)
    offset(False).save(6075, 6076)
    for image_id, kind in ((767, "print"), (769, "box"), (771, "proof"), (773, "secure"), (777, "box_print"),
                           (781, "box_lock"), (779, "unavailable")):
        method(kind).save(image_id, image_id + 1, "method")
    nup_strip().save(6050, 6051)
    combination(False, "12").save(963, 964, "layout")
    combination(True, "12").save(965, 966, "layout")
    combination(False, "11").save(967, 968, "layout")
    combination(True, "11").save(973, 974, "layout")
    combination(False, ("left", "left")).save(969, 970, "layout")
    combination(False, ("right", "right")).save(971, 972, "layout")
    combination(False, ("up", "up")).save(978, 977, "layout")
    combination(False, ("down", "down")).save(975, 976, "layout")
    for image_id, portrait in ((449, False), (451, True)):
        Strip([duplex_cell(portrait, k) for k in ("one", "two", "booklet", "booklet_off")]).save(image_id,
                                                                                                 image_id + 1)
    edges = [(True, 'left'), (True, 'right'), (True, 'top'), (True, 'bottom'),
             (False, 'top'), (False, 'bottom'), (False, 'left'), (False, 'right')]
    Strip([binding_cell(p, e, False) for p, e in edges]).save(6069, 6070)
    Strip([binding_cell(p, e, True) for p, e in edges]).save(6071, 6072)


if __name__ == "__main__":
    main()
