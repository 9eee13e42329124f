#!/usr/bin/env python3
"""Draws the 39 x 34 icons of the settings summary grid (run from this folder): each image N is a
picture of its feature in the state it stands for, outlined in the colour of its feature group, written
as summaryN.bmp (4 bits per pixel, black where transparent), and its mask N + 1 (1 bit, white is
transparent); the transparency-interleave images share mask 898, the watermark images mask 906.

The cells draw some icons one over another, so those are layers: the tandem printer (813) lies behind
the output-method printer (803), the lock (811) and the clock (815) are badges over its lower right
corner; the back-cover sheet (867, 869) lies behind the stack of the covers cell (871, 873), the front
cover (877, 879) in front of it."""
import struct

W, H = 39, 34
PALETTE = [(0, 0, 0), (255, 255, 255), (40, 90, 200), (200, 60, 40), (40, 150, 60), (230, 170, 0),
           (120, 60, 160), (100, 100, 100), (0, 150, 170), (200, 200, 200), (230, 110, 160),
           (150, 100, 40), (210, 225, 245)] + [(255, 255, 255)] * 3
BLACK, WHITE, BLUE, RED, GREEN, YELLOW, PURPLE, GREY, TEAL, LIGHT, PINK, BROWN, SKY = range(13)

# Feature groups: (first id, last id, colour).
GROUPS = [(801, 816, BLUE), (1086, 1086, BLUE), (817, 828, TEAL), (829, 866, BROWN), (867, 884, GREEN),
          (885, 896, PURPLE), (897, 904, GREY), (905, 909, PINK), (910, 929, RED), (930, 947, GREY),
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


class Pic:
    """A 39 x 34 picture: None is transparent."""

    def __init__(self):
        self.rows = [[None] * W for _ in range(H)]

    def set(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.rows[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def box(self, x0, y0, x1, y1, edge, fill=WHITE):
        self.rect(x0, y0, x1, y1, fill)
        self.frame(x0, y0, x1, y1, edge)

    def line(self, x0, y0, x1, y1, c, thick=1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = round(x0 + (x1 - x0) * i / n)
            y = round(y0 + (y1 - y0) * i / n)
            for t in range(thick):
                if abs(x1 - x0) >= abs(y1 - y0):
                    self.set(x, y + t, c)
                else:
                    self.set(x + t, y, c)

    def poly(self, points, c, thick=2):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            self.line(x0, y0, x1, y1, c, thick)

    def disc(self, cx, cy, r, c):
        for y in range(H):
            for x in range(W):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r:
                    self.set(x, y, c)

    def ring(self, cx, cy, r, c):
        for y in range(H):
            for x in range(W):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if r * r - r <= d <= r * r + r:
                    self.set(x, y, c)

    def sheet(self, x0, y0, w, h, edge, fill=WHITE, fold=4, lines=None):
        """A sheet with a folded top-right corner and, when lines is given, text lines."""
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                dx, dy = x - x0, y - y0
                if dx > w - 1 - fold and dy < fold - (w - 1 - dx):
                    continue
                on_edge = (dx in (0, w - 1) or dy in (0, h - 1)
                           or (dx > w - 1 - fold and dy == fold - (w - 1 - dx)))
                self.set(x, y, edge if on_edge else fill)
        if lines is not None:
            for y in range(y0 + fold + 2, y0 + h - 2, 3):
                self.rect(x0 + 3, y, x0 + w - 4 - (4 if (y - y0) % 9 == 0 else 0), y, lines)

    def arrow(self, cx, cy, size, direction, c):
        for i in range(size):
            for j in range(-i, i + 1):
                if direction == 'up':
                    self.set(cx + j, cy - size + 1 + i, c)
                elif direction == 'down':
                    self.set(cx + j, cy + size - 1 - i, c)
                elif direction == 'left':
                    self.set(cx - size + 1 + i, cy + j, c)
                else:
                    self.set(cx + size - 1 - i, cy + j, c)


# ---- shared motifs -------------------------------------------------------------------------------


def page(p, c, lines=GREY):
    """The printed sheet most cells start from."""
    p.sheet(8, 2, 23, 30, c, lines=lines)


def printer(p, x, y, c, paper=WHITE):
    """A printer 24 wide and 20 high at (x, y), the sheet coming out on top."""
    p.sheet(x + 6, y, 12, 8, GREY, fill=paper, fold=3)
    p.box(x, y + 6, x + 23, y + 15, c, LIGHT)
    p.rect(x + 2, y + 9, x + 21, y + 9, c)
    p.set(x + 20, y + 7, GREEN)
    p.box(x + 4, y + 15, x + 19, y + 19, c)


def badge(p, c):
    """The round badge at the lower right that the output-method marks sit on."""
    p.disc(30, 25, 8, WHITE)
    p.ring(30, 25, 8, c)


def person(p, x, y, c):
    p.disc(x + 7, y + 4, 4, PINK if c != GREY else LIGHT)
    p.ring(x + 7, y + 4, 4, c)
    p.rect(x + 1, y + 10, x + 13, y + 18, c)
    p.rect(x + 2, y + 9, x + 12, y + 9, c)


def key(p, x, y, c):
    p.ring(x + 3, y + 3, 3, c)
    p.rect(x + 6, y + 3, x + 14, y + 3, c)
    p.rect(x + 11, y + 4, x + 11, y + 6, c)
    p.rect(x + 14, y + 4, x + 14, y + 5, c)


def cross(p, x0, y0, x1, y1):
    """The red bar of a feature that is off."""
    p.line(x0, y1, x1, y0, RED, 2)


def stack(p, x, y, w, h, c, count=3, step=2):
    """Sheets lying on one another, seen slightly from above."""
    for i in range(count - 1, -1, -1):
        p.sheet(x + i * step, y - i * step, w, h, c, fold=0)


# ---- the cells -----------------------------------------------------------------------------------

COVER = {True: BLUE, False: TEAL}


def output_method(n, p):
    c = colour_of(n)
    if n == 801:  # overlay form being created: a form with a pencil
        page(p, c, lines=None)
        p.frame(11, 8, 27, 28, TEAL)
        p.rect(11, 8, 20, 11, TEAL)
        p.line(20, 30, 34, 14, YELLOW, 3)
        p.line(20, 30, 21, 29, BLACK, 2)
    elif n == 803:  # printed at once
        printer(p, 6, 7, c)
    elif n == 813:  # tandem: the second printer behind the first
        printer(p, 12, 1, GREY)
    elif n == 811:  # secure print: a padlock
        badge(p, c)
        p.ring(30, 22, 3, c)
        p.rect(26, 23, 34, 29, YELLOW)
        p.frame(26, 23, 34, 29, c)
        p.set(30, 26, BLACK)
    elif n == 815:  # wait mode: a clock
        badge(p, c)
        p.line(30, 25, 30, 19, BLACK)
        p.line(30, 25, 34, 25, BLACK)
    elif n == 805:  # proof print: one set out first, checked
        printer(p, 2, 10, c)
        p.sheet(24, 2, 13, 16, c, fold=3)
        p.poly([(26, 10), (29, 13), (35, 5)], GREEN)
    elif n == 807:  # stored on the printer's disk
        p.box(5, 18, 33, 31, c, LIGHT)
        p.rect(9, 24, 29, 25, GREY)
        p.disc(29, 28, 1, GREEN)
        p.sheet(12, 2, 14, 14, c, fold=3)
        p.arrow(19, 15, 4, 'down', c)
    elif n == 809:  # printed and held: a printer with the pause mark
        printer(p, 2, 7, c)
        badge(p, c)
        p.rect(27, 21, 28, 29, c)
        p.rect(32, 21, 33, 29, c)
    elif n == 1086:  # released at the printer by a touch: a card and a hand
        p.box(4, 10, 24, 24, c, WHITE)
        p.rect(7, 14, 14, 16, YELLOW)
        p.rect(7, 19, 20, 19, GREY)
        p.line(27, 12, 33, 6, c, 2)
        p.line(29, 17, 36, 17, c, 2)
        p.line(27, 22, 33, 28, c, 2)


def image_shift(n, p):
    c = colour_of(n)
    page(p, c, lines=None)
    x = 17 if n == 819 else 12
    for y in range(9, 28, 3):
        p.rect(x, y, x + 10, y, GREY)
    if n == 819:
        p.arrow(13, 18, 4, 'right', c)
        p.rect(9, 18, 11, 18, c)


def chapters(n, p):
    c = colour_of(n)
    stack(p, 8, 8, 20, 24, c, count=3, step=3)
    for y in range(12, 30, 3):
        p.rect(17, y, 30, y, GREY)
    if n == 823:  # a new chapter starts on a front page: the bookmark
        p.rect(24, 0, 29, 12, RED)
        p.set(26, 12, None)
        p.set(27, 12, None)
        p.set(26, 11, None)
        p.set(27, 11, None)


def divided(n, p):
    c = colour_of(n)
    if n == 827:  # sets delivered apart: two stacks, offset
        stack(p, 4, 14, 15, 18, c, count=3, step=2)
        stack(p, 20, 10, 15, 18, c, count=3, step=2)
        p.arrow(19, 4, 4, 'right', c)
    else:
        stack(p, 10, 12, 18, 20, c, count=4, step=2)


def fold_profile(p, points, c, inward):
    """A sheet seen edge-on along its folds; the printed side of the first panel is dotted, on the
    side that faces into the folds (inward) or away from them (outward)."""
    p.poly(points, c)
    (x0, y0), (x1, y1) = points[0], points[1]
    cx = sum(x for x, _ in points) / len(points)
    cy = sum(y for _, y in points) / len(points)
    n = max(abs(x1 - x0), abs(y1 - y0))
    nx, ny = -(y1 - y0) / n, (x1 - x0) / n  # a normal of the first panel
    mx, my = (x0 + x1) / 2, (y0 + y1) / 2
    if (cx - mx) * nx + (cy - my) * ny < 0:
        nx, ny = -nx, -ny
    if not inward:
        nx, ny = -nx, -ny
    for i in range(2, n - 1, 3):
        x = x0 + (x1 - x0) * i / n + nx * 3
        y = y0 + (y1 - y0) * i / n + ny * 3
        p.set(round(x), round(y) + (1 if ny > 0 and y0 == y1 else 0), BLACK)


def folding(n, p):
    c = colour_of(n)
    inward = n in (829, 841, 845, 849, 857, 863)
    shapes = {
        829: [(33, 5), (6, 5), (6, 29), (33, 29), (33, 13), (12, 13), (12, 21), (30, 21)],  # double parallel
        831: [(33, 5), (6, 5), (6, 29), (33, 29), (33, 13), (12, 13), (12, 21), (30, 21)],
        841: [(19, 6), (6, 6), (6, 28), (33, 28), (33, 6), (21, 6)],  # gate
        843: [(19, 6), (6, 6), (6, 28), (33, 28), (33, 6), (21, 6)],
        845: [(33, 6), (6, 17), (33, 28)],  # centre / half fold
        847: [(33, 6), (6, 17), (33, 28)],
        849: [(33, 6), (6, 6), (6, 28), (33, 28), (33, 17), (12, 17)],  # letter fold
        851: [(33, 6), (6, 6), (6, 28), (33, 28), (33, 17), (12, 17)],
        857: [(33, 5), (6, 5), (6, 29), (33, 29), (33, 11), (11, 11), (11, 23), (28, 23), (28, 16)],
        859: [(33, 5), (6, 5), (6, 29), (33, 29), (33, 11), (11, 11), (11, 23), (28, 23), (28, 16)],
        861: [(6, 6), (33, 6), (6, 17), (33, 28)],  # Z fold
        863: [(6, 5), (33, 12), (6, 19), (33, 26), (6, 31)],  # zigzag
        865: [(6, 5), (33, 12), (6, 19), (33, 26), (6, 31)],
        835: [(6, 17), (33, 17)],
    }
    if n in (853, 855):  # several sheets folded in half together
        for k in range(3):
            p.poly([(33, 5 + k * 3), (8 + k * 3, 17), (33, 29 - k * 3)], c)
        if n == 855:  # trimmed
            for y in range(2, 33, 3):
                p.rect(36, y, 36, y + 1, RED)
        return
    if n in (833, 837, 839):  # flat sheets, or stapled in the middle and folded into a booklet
        if n == 833:
            stack(p, 9, 8, 22, 24, c, count=2, step=3)
            return
        p.sheet(4, 4, 31, 26, c, fold=0)
        p.rect(19, 4, 19, 29, c)
        for y in (9, 22):
            p.rect(18, y, 20, y + 2, BLACK)
        for y in range(8, 27, 3):
            p.rect(7, y, 16, y, GREY)
            p.rect(22, y, 31, y, GREY)
        if n == 839:
            for y in range(1, 33, 3):
                p.rect(37, y, 37, y + 1, RED)
        return
    fold_profile(p, shapes[n], c, inward)
    # The side the print faces: an arrow into the fold or out of it.
    if n != 835:
        p.arrow(35, 31, 3, 'left' if inward else 'right', GREY)


def covers(n, p):
    if n in (871, 873, 875):  # the body of the document
        stack(p, 10, 10, 19, 20, GREY if n == 871 else colour_of(n), count=3, step=2)
        for y in range(14, 28, 3):
            p.rect(13, y, 25, y, LIGHT)
    elif n in (867, 869):  # the back cover behind it, blank or printed
        p.sheet(16, 10, 19, 22, COVER[n == 869], fill=COVER[n == 869], fold=0)
        if n == 869:
            for y in range(14, 30, 3):
                p.rect(28, y, 32, y, WHITE)
    else:  # the front cover in front, blank or printed
        p.sheet(4, 4, 19, 22, COVER[n == 879], fill=COVER[n == 879], fold=0)
        if n == 879:
            for y in range(8, 24, 3):
                p.rect(7, y, 19, y, WHITE)
        else:
            p.rect(5, 5, 21, 24, WHITE)
            p.frame(4, 4, 22, 25, COVER[False])


def separator(n, p):
    c = colour_of(n)
    stack(p, 7, 12, 20, 20, GREY, count=1)
    stack(p, 13, 6, 20, 20, GREY, count=1)
    if n == 885:
        return
    colours = {887: PURPLE, 889: YELLOW, 891: PINK, 893: TEAL}
    # The separator sheet between the two parts: blank (891), printed (893), tabbed (889).
    p.sheet(10, 9, 20, 20, c, fill=colours[n], fold=0)
    if n == 893:
        for y in range(13, 27, 3):
            p.rect(13, y, 26, y, WHITE)
    if n == 889:
        p.rect(30, 12, 33, 17, colours[n])
        p.frame(29, 12, 33, 17, c)


def interleave(n, p):
    c = colour_of(n)
    # A transparency: a clear sheet with a blue tint and a corner shine.
    p.sheet(14, 2, 21, 26, c, fill=SKY, fold=0)
    p.line(17, 6, 22, 4, WHITE)
    p.line(17, 9, 25, 5, WHITE)
    if n == 899:
        # No sheet behind: its place stays white (the three pictures share one mask).
        p.rect(4, 8, 24, 32, WHITE)
        p.sheet(14, 2, 21, 26, c, fill=SKY, fold=0)
        p.line(17, 6, 22, 4, WHITE)
        p.line(17, 9, 25, 5, WHITE)
    else:  # a paper sheet slipped behind each transparency, blank or printed
        p.sheet(4, 8, 21, 25, GREY, fold=0)
        if n == 900:
            for y in range(12, 30, 3):
                p.rect(7, y, 21, y, GREY)


def watermark(n, p):
    c = colour_of(n)
    page(p, c, lines=GREY if n != 909 else None)
    if n == 907:
        return
    # The watermark: a slanted word across the page, in front of the text (908) or faint behind it
    # with the text over it (909).
    ink = RED if n == 908 else PINK
    for k in range(4):
        x = 11 + k * 4
        y = 24 - k * 4
        p.rect(x, y, x + 2, y + 2, ink)
    if n == 909:
        for y in range(8, 30, 3):
            p.rect(11, y, 27, y, GREY)


def colour_cell(n, p):
    mono = 930 <= n <= 947
    c = colour_of(n)
    page(p, GREY if mono else c, lines=None)
    cyan, magenta, yellow = (GREY, LIGHT, BLACK) if mono else (TEAL, PINK, YELLOW)
    variant = (n - (930 if mono else 910)) // 2
    # The three inks overlapping, then the mark of the colour setting.
    p.disc(15, 12, 4, cyan)
    p.disc(22, 12, 4, magenta)
    p.disc(18, 17, 4, yellow)
    marks = [
        lambda: None,  # automatic
        lambda: p.rect(12, 24, 26, 28, cyan),  # a flat tone
        lambda: [p.rect(12, 28 - h, 14 + 0, 28, cyan) or p.rect(17, 28 - h - 2, 19, 28, magenta)
                 or p.rect(22, 28 - h + 1, 24, 28, yellow) for h in (4,)],  # graphics
        lambda: [p.line(12, 28, 16, 22, BLACK, 1), p.line(16, 22, 20, 28, BLACK, 1), p.rect(14, 25, 18, 25, BLACK)],  # text
        lambda: p.poly([(12, 25), (16, 29), (26, 21)], GREEN if not mono else BLACK),  # proof
        lambda: [p.rect(12, 23, 17, 28, cyan), p.rect(21, 23, 26, 28, cyan), p.rect(18, 25, 20, 26, BLACK)],  # match
        lambda: [p.disc(13 + k * 5, 26, 1, BLACK) for k in range(3)],  # fine detail
        lambda: [p.rect(12 + k * 4, 23, 13 + k * 4, 28, BLACK if k % 2 else cyan) for k in range(4)],  # halftone
        lambda: [p.line(12, 28, 19, 22, cyan, 2), p.line(19, 22, 26, 28, magenta, 2)],  # photo
        lambda: p.frame(12, 23, 26, 28, BLACK),
    ]
    marks[variant % len(marks)]()


def authentication(n, p):
    c = colour_of(n)
    person(p, 6, 6, GREY if n == 948 else c)
    if n == 950:
        key(p, 20, 22, c)
    else:
        cross(p, 4, 4, 24, 26)


def account_track(n, p):
    c = colour_of(n)
    p.box(6, 4, 30, 31, GREY if n == 952 else c)
    for y in range(9, 29, 4):
        p.rect(10, y, 18, y, GREY)
        p.rect(22, y, 26, y, GREY if n == 952 else GREEN)
    if n == 952:
        cross(p, 4, 3, 33, 32)


def copy_protect_off(n, p):
    c = colour_of(n)
    page(p, c)


def overlay_watermark(n, p):
    c = colour_of(n)
    wm = n in (11118, 11120, 11122)
    state = {11112: 0, 11118: 0, 11114: 1, 11120: 1, 11116: 2, 11122: 2}[n]
    page(p, c, lines=None if state else GREY)
    if state:  # the form: a frame with a heading block
        p.frame(11, 7, 27, 28, TEAL)
        p.rect(11, 7, 19, 10, TEAL)
    if wm:
        for k in range(4):
            p.rect(12 + k * 4, 24 - k * 4, 14 + k * 4, 26 - k * 4, RED)
    if state == 2:  # being created: the pencil
        p.line(22, 31, 36, 15, YELLOW, 3)
        p.line(22, 31, 23, 30, BLACK, 2)


def date_page(n, p):
    c = colour_of(n)
    page(p, c)
    if n in (11128, 11130):  # the date at the top: a small calendar
        p.box(11, 6, 20, 13, RED, WHITE)
        p.rect(11, 6, 20, 7, RED)
    if n in (11124, 11128):  # the page number at the foot
        p.rect(16, 26, 23, 30, WHITE)
        p.frame(16, 26, 23, 30, c)
        p.rect(19, 27, 19, 29, BLACK)


def header_footer(n, p):
    c = colour_of(n)
    page(p, c)
    if n in (11136, 11138):
        p.rect(10, 6, 28, 8, c)
    if n in (11134, 11138):
        p.rect(10, 27, 28, 29, c)


def picture(n):
    p = Pic()
    if n in (801, 803, 805, 807, 809, 811, 813, 815, 1086):
        output_method(n, p)
    elif n in (817, 819):
        image_shift(n, p)
    elif n in (821, 823):
        chapters(n, p)
    elif n in (825, 827):
        divided(n, p)
    elif 829 <= n <= 865:
        folding(n, p)
    elif 867 <= n <= 879:
        covers(n, p)
    elif n in (881, 883, 895, 901, 903, 905):
        # Further states of the cells: the covers and separators on both sides (881, 883), a
        # separator tab (895), interleave with copies (901, 903) and a watermark on the first
        # page only (905).
        {881: lambda: covers(877, p), 883: lambda: covers(879, p), 895: lambda: separator(889, p),
         901: lambda: interleave(897, p), 903: lambda: interleave(900, p),
         905: lambda: watermark(908, p)}[n]()
    elif 885 <= n <= 893:
        separator(n, p)
    elif n in (897, 899, 900):
        interleave(n, p)
    elif n in (907, 908, 909):
        watermark(n, p)
    elif 910 <= n <= 947:
        colour_cell(n, p)
    elif n in (948, 950):
        authentication(n, p)
    elif n in (952, 954):
        account_track(n, p)
    elif n == 956:
        copy_protect_off(n, p)
    elif n in (11108, 11110):
        rows = [[None] * W for _ in range(H)]
        for y in range(H):
            for x in range(W):
                if inside(x, y):
                    edge = not (inside(x - 1, y) and inside(x + 1, y) and inside(x, y - 1) and inside(x, y + 1))
                    rows[y][x] = colour_of(n) if edge else WHITE
        return method_picture(n, colour_of(n), rows)
    elif 11112 <= n <= 11122:
        overlay_watermark(n, p)
    elif 11124 <= n <= 11130:
        date_page(n, p)
    elif 11132 <= n <= 11138:
        header_footer(n, p)
    return p.rows


def inside(x, y):
    # The sheet of the copy-protect pictures: a sheet with a folded corner.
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
