#!/usr/bin/env python3
"""Draws the pictures of the Layout page's detail dialogs as 24-bit BMP image/mask pairs (run from
this folder; the .bmp files are kept in the repository). Masks are black where the picture shows
(SRCAND), images hold the picture on black (SRCINVERT), as in make_page_pictures.py.
  1024..1035 / 1036..1047, 1074..1081  binding margin: the printed sheet with its binding band and
            the page image moved beside it (parallel) or narrowed into the rest (stretch), for the
            binding edges left, right, top, bottom of portrait and landscape sheets
  469/470, 1020..1023  print position: the image at the top edge, in the centre, at the back edge
  471/472   the paper direction arrow
  5191/5190 page order cells (32 x 32 strip): left to right, right to left, top to bottom, bottom to
            top, then rows and columns from the upper left and the upper right
  1008/1007 border line cells: frame and line around pages, portrait and landscape
"""
from make_page_pictures import BLACK, WHITE, BLUE, RED, GREY, INK, Canvas, Strip, sheet_rect, ARROWS, DIGITS


def binding(portrait, edge, stretch):
    c = Canvas(96, 70)
    x0, y0, x1, y1 = (28, 3, 67, 66) if portrait else (14, 12, 81, 57)
    c.rect(x0, y0, x1, y1, WHITE)
    band = 8
    bx0, by0, bx1, by1 = x0 + 1, y0 + 1, x1 - 1, y1 - 1
    if edge == 'left':
        c.rect(bx0, by0, bx0 + band, by1, RED, RED)
        bx0 += band + 2
    elif edge == 'right':
        c.rect(bx1 - band, by0, bx1, by1, RED, RED)
        bx1 -= band + 2
    elif edge == 'top':
        c.rect(bx0, by0, bx1, by0 + band, RED, RED)
        by0 += band + 2
    else:
        c.rect(bx0, by1 - band, bx1, by1, RED, RED)
        by1 -= band + 2
    # The page's lines: parallel keeps their length (cut at the far edge), stretch narrows them.
    w = (x1 - x0) - 6
    step = 5
    for y in range(by0 + 2, by1 - 1, step):
        if stretch:
            c.line(bx0 + 2, y, bx1 - 2, y, BLUE)
        else:
            start = bx0 + 2
            c.line(start, y, min(start + w - 4, x1 - 2), y, BLUE)
    return c


def position(kind):
    c = Canvas(109, 83)
    c.rect(4, 6, 104, 76, WHITE)
    h = 20
    top = {'top': 9, 'center': 31, 'back': 53}[kind]
    c.rect(30, top, 78, top + h, BLUE, BLUE)
    for k in range(1, 4):
        c.line(9 - k, 40 - k, 9 - k, 40 + k, INK)
    c.line(2, 40, 9, 40, INK)
    return c


def direction():
    c = Canvas(19, 17)
    c.line(2, 8, 16, 8, INK)
    for k in range(1, 5):
        c.line(16 - k, 8 - k, 16 - k, 8 + k, INK)
    return c


def order_cell(portrait, arrow, rows_first=None, right=False):
    c = Canvas(32, 32)
    box = sheet_rect(portrait)
    c.rect(*box, WHITE)
    x0, y0, x1, y1 = box
    if arrow:
        c.glyph(ARROWS[arrow], (x0 + x1) // 2 - 2, (y0 + y1) // 2 - 2, BLUE, 2)
        return c
    # Four pages: the numbers 1 and 2 show the order.
    xa, xb = x0 + 3, (x0 + x1) // 2 + 2
    ya, yb = y0 + 3, (y0 + y1) // 2 + 2
    spots = [(xa, ya), (xb, ya), (xa, yb)] if rows_first else [(xa, ya), (xa, yb), (xb, ya)]
    if right:
        spots = [(x0 + x1 - 3 - x, y) for x, y in spots]
    for (x, y), d in zip(spots, "123"):
        c.glyph(DIGITS[d], x, y, BLUE)
    return c


def order_strip():
    cells = [order_cell(True, 'down'), order_cell(True, 'right'), order_cell(False, 'up'),
             order_cell(True, 'left'), order_cell(True, None, True), order_cell(False, None, True),
             order_cell(True, None, True, True), order_cell(False, None, True, True),
             order_cell(True, None, False), order_cell(False, None, False),
             order_cell(True, None, False, True), order_cell(False, None, False, True)]
    return Strip(cells)


def border_cell(portrait, frame):
    c = Canvas(32, 32)
    x0, y0, x1, y1 = sheet_rect(portrait)
    c.rect(x0, y0, x1, y1, WHITE)
    if portrait:
        mid = (y0 + y1) // 2
        boxes = [(x0 + 2, y0 + 2, x1 - 2, mid - 1), (x0 + 2, mid + 1, x1 - 2, y1 - 2)]
    else:
        mid = (x0 + x1) // 2
        boxes = [(x0 + 2, y0 + 2, mid - 1, y1 - 2), (mid + 1, y0 + 2, x1 - 2, y1 - 2)]
    for b in boxes:
        if frame:
            c.rect(*b, WHITE, RED)
    if not frame:
        if portrait:
            c.line(x0 + 1, mid, x1 - 1, mid, RED)
        else:
            c.line(mid, y0 + 1, mid, y1 - 1, RED)
    return c


def main():
    edges = {True: ['left', 'right', 'top', 'bottom'], False: ['left', 'top', 'right', 'bottom']}
    ids = {(True, 'left'): 1024, (True, 'right'): 1025, (True, 'top'): 1026, (False, 'left'): 1027,
           (False, 'right'): 1028, (False, 'top'): 1029, (True, 'bottom'): 1074, (False, 'bottom'): 1076}
    for portrait in (True, False):
        for edge in edges[portrait]:
            base = ids[(portrait, edge)]
            for stretch in (False, True):
                if base >= 1074:
                    image = base + (4 if stretch else 0)
                    mask = image + 1
                else:
                    image = base + (6 if stretch else 0)
                    mask = image + 12
                binding(portrait, edge, stretch).save(image, mask, "dialog")
    position('top').save(469, 470, "dialog")
    position('center').save(1020, 1021, "dialog")
    position('back').save(1022, 1023, "dialog")
    direction().save(471, 472, "dialog")
    s = order_strip()
    s.save(5191, 5190)
    Strip([border_cell(True, True), border_cell(False, True), border_cell(True, False),
           border_cell(False, False)]).save(1008, 1007)


if __name__ == "__main__":
    main()
