#!/usr/bin/env python3
"""Draws the pictures of the Finish and Cover Page pages' lists as 24-bit BMP image/mask pairs (run
from this folder; the .bmp files are kept in the repository). Masks are black where the picture
shows (SRCAND), images hold the picture on black (SRCINVERT), as in make_page_pictures.py.
  178/180  front-cover kinds (32 x 32 strip of five cells): a plain sheet (also the picture of the
           Layout page's other combination kinds and of the other folding kinds, which use cell 0),
           blank, printed by the printer, printed on one side, printed on both sides
  181/182  back-cover kinds (32 x 32 strip of five cells): none, blank, printed by the printer,
           printed on one side, printed on both sides
  183/184  transparency interleave kinds (three cells): none, blank sheet, printed sheet
  185/186  separator page kinds (five cells): none, before each job, before each copy, (unused),
           after each copy
  folding pictures (single 32 x 32 cells): 1002/1003 half fold, 988/979 and on, one per kind
"""
from make_page_pictures import BLACK, WHITE, BLUE, RED, GREY, INK, YELLOW, GREEN, Canvas, Strip, combination


def sheet(c, x0, y0, x1, y1, fill=WHITE):
    c.rect(x0, y0, x1, y1, fill)


def lines(c, x0, y0, x1, y1, colour=BLUE):
    for y in range(y0, y1, 4):
        c.line(x0, y, x1, y, colour)


def cover_cell(kind):
    """A document (two sheets) with its cover sheet in front: kind 0 none, 1 blank, 2 printed by the
    printer, 3 printed on one side, 4 printed on both sides."""
    c = Canvas(32, 32)
    sheet(c, 12, 2, 29, 27)
    lines(c, 15, 6, 26, 24, GREY)
    if kind == 0:
        return c
    colour = YELLOW if kind != 2 else GREEN
    sheet(c, 4, 6, 21, 30, colour)
    if kind >= 2:
        lines(c, 7, 10, 18, 27, BLUE)
    if kind == 4:
        c.rect(17, 25, 20, 28, RED, RED)
    return c


def interleave_cell(kind):
    c = Canvas(32, 32)
    sheet(c, 10, 2, 29, 25)
    lines(c, 13, 6, 26, 22, BLUE)
    if kind:
        sheet(c, 6, 6, 25, 29, YELLOW)
        if kind == 2:
            lines(c, 9, 10, 22, 26, BLUE)
    sheet(c, 2, 10, 21, 31) if kind else None
    if kind:
        lines(c, 5, 14, 18, 29, BLUE)
    return c


def separator_cell(kind):
    """The job's sheets with the separator sheet in red: 1 before the job, 2 before each copy, 4 after
    each copy; other cells show the job alone."""
    c = Canvas(32, 32)
    if kind == 0 or kind == 3:
        sheet(c, 8, 4, 24, 28)
        lines(c, 11, 8, 21, 25)
        return c
    for k, x in enumerate((2, 12)):
        sheet(c, x, 6, x + 14, 28)
        lines(c, x + 3, 10, x + 11, 25)
        if (kind == 2 and True) or (kind == 1 and k == 0):
            c.rect(x, 2, x + 14, 5, RED, RED)
        if kind == 4:
            c.rect(x, 29, x + 14, 31, RED, RED)
    return c


def fold_cell(kind):
    """A sheet folded as the kind says: the folds in red, the sheet's panels in white."""
    c = Canvas(32, 32)
    panels = {1: 2, 2: 2, 3: 3, 4: 3, 5: 3, 6: 2, 7: 3, 8: 3, 9: 4, 10: 4, 11: 3, 12: 3, 13: 4, 14: 4, 15: 2}[kind]
    x0, x1 = 3, 28
    width = (x1 - x0) // panels
    for p in range(panels):
        top = 6 + (p % 2) * 4 if kind in (3, 4, 9, 10) else 6
        sheet(c, x0 + p * width, top, x0 + (p + 1) * width, top + 20)
    for p in range(1, panels):
        c.line(x0 + p * width, 4, x0 + p * width, 29, RED)
    if kind in (2, 4, 6, 8, 10, 12, 14):  # folded outwards: a mark below
        c.rect(x0, 29, x1, 30, BLUE, BLUE)
    return c


def main():
    Strip([combination(True, "")] + [cover_cell(k) for k in range(1, 5)]).save(178, 180)
    Strip([cover_cell(k) for k in range(5)]).save(181, 182)
    Strip([interleave_cell(k) for k in range(3)]).save(183, 184)
    Strip([separator_cell(k) for k in range(5)]).save(185, 186)
    pairs = {1: (1002, 1003), 3: (988, 979), 4: (990, 991), 5: (992, 993), 6: (994, 995), 7: (1004, 1005),
             8: (1006, 999), 9: (980, 981), 10: (982, 983), 11: (984, 985), 12: (986, 987), 13: (998, 989),
             14: (1000, 1001), 15: (996, 997)}
    for kind, (image, mask) in pairs.items():
        fold_cell(kind).save(image, mask, "finish")


if __name__ == "__main__":
    main()
