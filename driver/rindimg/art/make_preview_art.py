#!/usr/bin/env python3
"""Draws the bitmaps of the page and quality previews of ZEDQ_IMG and writes preview.rc.

Every masked picture is a pair: the image (the picture, black around it, blitted with SRCINVERT)
and the mask at the next id (black where the picture is, white around it, blitted with SRCAND).
Pictures blitted alone with SRCAND (page frames, dividers, overlay marks, fold lines) are white
where they leave the paper as it is. Most pictures are 4-bit DIBs with one fixed palette; the
quality pictures are 8-bit DIBs. Run from this folder; the .bmp files are kept in the repository,
so the build needs no Python.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "preview")

PAL = [(0, 0, 0), (255, 255, 255), (192, 192, 192), (128, 128, 128), (64, 64, 64), (220, 40, 40),
       (40, 160, 60), (40, 80, 200), (240, 210, 40), (40, 190, 220), (200, 50, 170), (240, 140, 30),
       (170, 200, 240), (46, 58, 110), (30, 40, 84), (235, 235, 225)]
K, W, LG, G, DG, RED, GRN, BLU, YEL, CYN, MAG, ORG, LBL, NAVY, DNAVY, PALE = range(16)
# The grey of each palette entry (for the monochrome pictures).
GREYOF = {K: K, W: W, LG: LG, G: G, DG: DG, RED: G, GRN: G, BLU: DG, YEL: LG, CYN: LG, MAG: G,
          ORG: G, LBL: LG, NAVY: DG, DNAVY: DG, PALE: PALE}

RC = []


def write_bmp4(name, pix):
    h, w = len(pix), len(pix[0])
    row = ((w * 4 + 31) // 32) * 4
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray(row)
        for x in range(w):
            v = pix[y][x] & 15
            if x % 2 == 0:
                line[x // 2] |= v << 4
            else:
                line[x // 2] |= v
        data += line
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in PAL)
    off = 14 + 40 + len(pal)
    head = struct.pack("<2sIHHI", b"BM", off + len(data), 0, 0, off)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(data), 2835, 2835, 16, 16)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(head + info + pal + data)


def write_bmp8(name, pix, pal):
    h, w = len(pix), len(pix[0])
    row = (w + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        data += bytes(pix[y]) + b"\0" * (row - w)
    p = b"".join(bytes((b, g, r, 0)) for r, g, b in pal)
    off = 14 + 40 + len(p)
    head = struct.pack("<2sIHHI", b"BM", off + len(data), 0, 0, off)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(data), 2835, 2835, len(pal), len(pal))
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(head + info + p + data)


def canvas(w, h, c=0):
    return [[c] * w for _ in range(h)]


def rect(p, x0, y0, x1, y1, c):
    for y in range(max(0, y0), min(len(p), y1)):
        for x in range(max(0, x0), min(len(p[0]), x1)):
            p[y][x] = c


def frame(p, x0, y0, x1, y1, c):
    rect(p, x0, y0, x1, y0 + 1, c)
    rect(p, x0, y1 - 1, x1, y1, c)
    rect(p, x0, y0, x0 + 1, y1, c)
    rect(p, x1 - 1, y0, x1, y1, c)


def disc(p, cx, cy, r, c):
    for y in range(len(p)):
        for x in range(len(p[0])):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                p[y][x] = c


def hline(p, x0, x1, y, c, dash=0):
    for x in range(max(0, x0), min(len(p[0]), x1)):
        if 0 <= y < len(p) and (not dash or (x // dash) % 2 == 0):
            p[y][x] = c


def vline(p, x, y0, y1, c, dash=0):
    for y in range(max(0, y0), min(len(p), y1)):
        if 0 <= x < len(p[0]) and (not dash or (y // dash) % 2 == 0):
            p[y][x] = c


def rot180(p):
    return [list(reversed(r)) for r in reversed(p)]


def transpose(p):
    return [list(r) for r in zip(*p)]


def mask_of(p, opaque=None):
    """The mask of an image drawn on black: black (0) where the picture is, white (1) around."""
    return [[0 if (opaque(x, y) if opaque else v != K) else 1 for x, v in enumerate(r)]
            for y, r in enumerate(p)]


def pair(img_id, mask_id, image, mask, comment=None):
    write_bmp4("pv%d.bmp" % img_id, image)
    write_bmp4("pv%d.bmp" % mask_id, mask)
    RC.append((img_id, comment))
    RC.append((mask_id, None))


def single(id_, image, comment=None):
    write_bmp4("pv%d.bmp" % id_, image)
    RC.append((id_, comment))


DIGITS = {
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"], "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"], "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "111"],
}


def text(p, x, y, s, c, scale=2):
    for ch in s:
        g = DIGITS[ch]
        for j, row in enumerate(g):
            for i, b in enumerate(row):
                if b == "1":
                    rect(p, x + i * scale, y + j * scale, x + (i + 1) * scale, y + (j + 1) * scale, c)
        x += 3 * scale + 1


# --- Background, two-colour badges ---------------------------------------------------------------
def background():
    p = canvas(204, 200, NAVY)
    for y in range(200):
        for x in range(204):
            if (x + y) % 8 == 0:
                p[y][x] = DNAVY
    single(204, p, "The background tile of the page preview.")


TWO_COLOURS = {9956: (K, RED), 9964: (K, BLU), 9960: (K, GRN), 9962: (K, YEL), 9966: (K, MAG),
               9958: (K, CYN), 11150: (K, ORG)}


def two_colour_badges():
    for i, (img, (a, b)) in enumerate(sorted(TWO_COLOURS.items())):
        p = canvas(21, 27)
        disc(p, 7, 9, 6, a)
        disc(p, 13, 17, 6, b)
        frame(p, 0, 0, 21, 27, 0)
        p2 = canvas(21, 27)
        rect(p2, 1, 1, 20, 26, W)
        for y in range(27):
            for x in range(21):
                if p[y][x] != K:
                    p2[y][x] = p[y][x]
        # The pale card with both colours; black ink drawn as dark grey so the mask shows it.
        for y in range(27):
            for x in range(21):
                if (x - 7) ** 2 + (y - 9) ** 2 <= 36:
                    p2[y][x] = DG if a == K else a
        frame(p2, 0, 0, 21, 27, G)
        pair(img, img + 1, p2, mask_of(p2, lambda x, y: True),
             "Two-colour printing badge." if i == 0 else None)


# --- Paper pictures ------------------------------------------------------------------------------
def paper(w, h, inset=(0, 0, 4, 4), grid=0, margins=False):
    """A sheet of w x h with its shadow in the inset; grid > 0 divides it into poster sheets."""
    l, t, r, b = inset
    p = canvas(w, h)
    pw, ph = w - l - r, h - t - b
    rect(p, l + 4, t + 4, w, h, DG)
    rect(p, l, t, l + pw, t + ph, W)
    frame(p, l, t, l + pw, t + ph, G)
    if grid:
        for i in range(1, grid):
            x = l + pw * i // grid
            y = t + ph * i // grid
            if margins:
                rect(p, x - 2, t + 1, x + 2, t + ph - 1, PALE)
                rect(p, l + 1, y - 2, l + pw - 1, y + 2, PALE)
                vline(p, x, t + 1, t + ph - 1, G, dash=3)
                hline(p, l + 1, l + pw - 1, y, G, dash=3)
            else:
                vline(p, x, t + 1, t + ph - 1, G)
                hline(p, l + 1, l + pw - 1, y, G)
    m = mask_of(p)
    for y in range(h):
        for x in range(w):
            if p[y][x] == W:
                p[y][x] = W
    return p, m


def papers():
    p, m = paper(93, 121)
    pair(213, 214, p, m, "Paper pictures: portrait and landscape.")
    p, m = paper(121, 93)
    pair(215, 216, p, m)
    # Posters (the image is the higher id): 2 x 2, 3 x 3, 4 x 4 sheets.
    for n, (mp, mo, pp, po) in zip((2, 3, 4), ((535, 529, 9982, 9976), (537, 531, 9984, 9978),
                                               (539, 533, 9986, 9980))):
        for mask_id, w, h, lines in ((mp, 93, 121, True), (mo, 121, 93, True), (pp, 93, 121, False),
                                     (po, 121, 93, False)):
            p, m = paper(w, h, grid=n, margins=lines)
            pair(mask_id + 1, mask_id, p, m, "Poster %d x %d." % (n, n) if mask_id == mp else None)
    # Perfect-bound books: landscape with the spine on the right, portrait with it at the bottom,
    # portrait bound on the right or bottom.
    def book(w, h, inset):
        l, t, r, b = inset
        p = canvas(w, h)
        pw, ph = w - r, h - b
        for k in range(1, 6):
            if r:
                rect(p, pw + (k - 1) * r // 5, k * 2, pw + k * r // 5, ph - k * 2 + (b and 10 or 0), [LG, G][k % 2])
            if b:
                rect(p, k * 2, ph + (k - 1) * b // 5, pw - k * 2, ph + k * b // 5, [LG, G][k % 2])
        rect(p, 0, 0, pw, ph, W)
        frame(p, 0, 0, pw, ph, G)
        return p, mask_of(p)
    p, m = book(146, 96, (0, 0, 30, 0))
    pair(9968, 9969, p, m, "Perfect-bound books.")
    p, m = book(96, 146, (0, 0, 0, 30))
    pair(9972, 9973, p, m)
    p, m = book(96, 146, (0, 0, 10, 30))
    pair(9974, 9975, p, m)


# --- Sample pages --------------------------------------------------------------------------------
NUP_GRID = {0: (1, 1), 1: (2, 1), 2: (2, 2), 3: (3, 2), 4: (3, 3), 5: (4, 4)}
COLOURS = [RED, BLU, GRN, ORG, MAG, CYN]


def page_content(p, x0, y0, x1, y1, scale, idx, mono):
    """One page of a document: a heading bar, lines of text and a chart, scaled about its centre."""
    w, h = x1 - x0, y1 - y0
    cx, cy = x0 + w / 2, y0 + h / 2

    def sx(f):
        return int(round(cx + (x0 + f * w - cx) * scale))

    def sy(f):
        return int(round(cy + (y0 + f * h - cy) * scale))

    def clip_rect(a, b, c, d, col):
        a, b, c, d = max(a, x0), max(b, y0), min(c, x1), min(d, y1)
        if c > a and d > b:
            rect(p, a, b, c, d, GREYOF[col] if mono else col)
    colour = COLOURS[idx % len(COLOURS)]
    clip_rect(sx(0.1), sy(0.08), sx(0.9), sy(0.18), colour)
    for k in range(4):
        clip_rect(sx(0.1), sy(0.26 + k * 0.1), sx(0.9 if k < 3 else 0.6), sy(0.26 + k * 0.1) + 1, G)
    clip_rect(sx(0.15), sy(0.7), sx(0.3), sy(0.9), colour)
    clip_rect(sx(0.35), sy(0.6), sx(0.5), sy(0.9), COLOURS[(idx + 2) % len(COLOURS)])
    clip_rect(sx(0.55), sy(0.75), sx(0.7), sy(0.9), COLOURS[(idx + 4) % len(COLOURS)])


def sample(w, h, kind, landscape, halves, turned, scale, mono):
    p = canvas(w, h, W)
    if halves:
        parts = [(0, 0, w // 2, h), (w // 2, 0, w, h)] if landscape else [(0, 0, w, h // 2), (0, h // 2, w, h)]
        # Each half is a page turned against the sheet: its N-up grid follows the other orientation.
        cell_landscape = not landscape
    else:
        parts = [(0, 0, w, h)]
        cell_landscape = landscape
    idx = 0
    for n, (a, b, c, d) in enumerate(parts):
        part = canvas(c - a, d - b, W)
        cols, rows = NUP_GRID[kind]
        if not cell_landscape:
            cols, rows = rows, cols
        pw, ph = c - a, d - b
        for j in range(rows):
            for i in range(cols):
                page_content(part, pw * i // cols, ph * j // rows, pw * (i + 1) // cols, ph * (j + 1) // rows,
                             scale, idx, mono)
                idx += 1
        if turned == n + 1:
            part = rot180(part)
        for y in range(d - b):
            for x in range(c - a):
                p[b + y][a + x] = part[y][x]
    return p


def samples():
    starts = {(False, 0): (219, 217, 551), (False, 1): (221, 220, 569), (False, 2): (223, 222, 587),
              (False, 3): (225, 224, 605), (False, 4): (227, 226, 623), (False, 5): (229, 228, 641),
              (True, 0): (259, 260, 659), (True, 1): (261, 262, 677), (True, 2): (263, 264, 695),
              (True, 3): (265, 266, 713), (True, 4): (267, 268, 731), (True, 5): (269, 270, 749)}
    cols23 = {(False, 0): ((247, 231), (246, 230)), (False, 1): ((249, 237), (248, 236)),
              (False, 2): ((251, 239), (250, 238)), (False, 3): ((253, 241), (252, 240)),
              (False, 4): ((255, 243), (254, 242)), (False, 5): ((258, 245), (256, 244)),
              (True, 0): ((283, 271), (284, 272)), (True, 1): ((285, 273), (286, 274)),
              (True, 2): ((287, 275), (288, 276)), (True, 3): ((289, 277), (290, 278)),
              (True, 4): ((291, 279), (292, 280)), (True, 5): ((293, 281), (294, 282))}
    scales = {1: 1.0, 2: 1.3, 3: 0.75}
    first = True
    for (mono, kind), (r0c1, r1c1, start) in sorted(starts.items()):
        ids = {(0, 1): r0c1, (1, 1): r1c1, (0, 2): cols23[(mono, kind)][0][0],
               (0, 3): cols23[(mono, kind)][0][1], (1, 2): cols23[(mono, kind)][1][0],
               (1, 3): cols23[(mono, kind)][1][1]}
        for r in range(2, 8):
            for c in (1, 2, 3):
                ids[(r, c)] = start + 3 * (r - 2) + (c - 1)
        for (r, c), id_ in sorted(ids.items()):
            landscape = r in (0, 2, 4, 5)
            if r < 2:
                w, h = (93, 65) if landscape else (65, 93)
            else:
                w, h = (95, 65) if landscape else (65, 95)
            turned = {4: 1, 5: 2, 6: 1, 7: 2}.get(r, 0)
            single(id_, sample(w, h, kind, landscape, r >= 2, turned, scales[c], mono),
                   "Sample pages." if first else None)
            first = False


# --- Page frames and dividers (drawn with SRCAND) ------------------------------------------------
def frames():
    for id_, (w, h) in ((295, (95, 67)), (296, (67, 95))):
        p = canvas(w, h, W)
        frame(p, 0, 0, w, h, DG)
        single(id_, p, "Page frames." if id_ == 295 else None)
    for id_, (w, h), land in ((348, (97, 67), True), (350, (67, 97), False)):
        p = canvas(w, h, W)
        frame(p, 0, 0, w, h, DG)
        if land:
            vline(p, w // 2, 0, h, DG)
        else:
            hline(p, 0, w, h // 2, DG)
        single(id_, p)
    # Dividers without halves: 2-up is a single line placed from the centre.
    p = canvas(1, 67, W)
    vline(p, 0, 0, 67, G, dash=2)
    single(297, p, "N-up dividers.")
    p = canvas(67, 1, W)
    hline(p, 0, 67, 0, G, dash=2)
    single(298, p)

    def grid(w, h, cols, rows):
        p = canvas(w, h, W)
        for i in range(1, cols):
            vline(p, w * i // cols, 0, h, G, dash=2)
        for j in range(1, rows):
            hline(p, 0, w, h * j // rows, G, dash=2)
        return p
    for ids, (cl, rl) in (((299, 300), (2, 2)), ((301, 302), (3, 2)), ((303, 304), (3, 3)),
                          ((305, 306), (4, 4))):
        single(ids[0], grid(95, 67, cl, rl))
        single(ids[1], grid(67, 95, rl, cl))

    # Dividers of the two halves of a layout combination or booklet.
    def halves(w, h, land, cols, rows):
        p = canvas(w, h, W)
        if land:
            for half in (0, 1):
                x0 = half * (w // 2)
                g = grid(w // 2, h, cols, rows)
                for y in range(h):
                    for x in range(w // 2):
                        if g[y][x] != W:
                            p[y][x0 + x] = g[y][x]
        else:
            for half in (0, 1):
                y0 = half * (h // 2)
                g = grid(w, h // 2, cols, rows)
                for y in range(h // 2):
                    for x in range(w):
                        if g[y][x] != W:
                            p[y0 + y][x] = g[y][x]
        return p
    for (a, b), (cl, rl) in (((334, 337), (1, 2)), ((339, 340), (2, 2)), ((341, 342), (2, 3)),
                             ((343, 344), (3, 3)), ((345, 346), (4, 4))):
        single(a, halves(97, 67, True, cl, rl))
        single(b, halves(67, 97, False, rl, cl))


# --- Page-number badges --------------------------------------------------------------------------
def badges():
    upright = {1: 307, 2: 309, 3: 311, 4: 313, 5: 315, 6: 317, 7: 319, 8: 491, 9: 321, 10: 493, 11: 495,
               12: 497, 13: 323, 16: 325, 17: 499, 18: 501, 20: 503, 29: 505, 32: 507}
    down = {1: 509, 2: 511, 3: 513, 4: 515, 5: 517, 6: 519, 7: 521, 9: 523, 13: 525, 16: 527}
    first = True
    for table, turn in ((upright, False), (down, True)):
        for n, id_ in sorted(table.items()):
            s = str(n)
            w = 11 if len(s) == 1 else 19
            p = canvas(w, 13)
            rect(p, 0, 0, w, 13, DNAVY)
            frame(p, 0, 0, w, 13, K)
            rect(p, 1, 1, w - 1, 12, BLU)
            text(p, 2 if len(s) == 1 else 2, 2, s, W)
            if turn:
                p = rot180(p)
            pair(id_, id_ + 1, p, mask_of(p, lambda x, y: True),
                 ("Page-number badges." if not turn else "Upside-down page-number badges.") if first else None)
            first = False
        first = True


# --- Overlay marks -------------------------------------------------------------------------------
def overlays():
    for id_, (w, h) in ((331, (99, 71)), (332, (71, 99))):
        p = canvas(w, h, W)
        frame(p, 2, 2, w - 2, h - 2, LBL)
        rect(p, 5, 5, 20, 12, LBL)
        hline(p, 5, w - 5, h - 8, LBL)
        single(id_, p, "Overlay marks." if id_ == 331 else None)
    for id_, (w, h) in ((11018, (71, 48)), (11020, (48, 71))):
        p = canvas(w, h)
        frame(p, 2, 2, w - 2, h - 2, LBL)
        rect(p, 5, 5, 18, 11, LBL)
        hline(p, 5, w - 5, h - 7, LBL)
        pair(id_, id_ + 1, p, mask_of(p), "Overlay marks of booklet pages." if id_ == 11018 else None)


# --- Finishing marks -----------------------------------------------------------------------------
def strip(w, h):
    return canvas(w, h)


def binding_strips():
    for b, (w, h) in ((433, (115, 5)), (437, (5, 115)), (441, (87, 5)), (445, (5, 87))):
        for k, extra in ((0, 0), (2, 2)):
            ww, hh = (w, h + extra) if w > h else (w + extra, h)
            p = strip(ww, hh)
            rect(p, 0, 0, ww, hh, ORG)
            if w > h:
                for x in range(0, ww, 4):
                    vline(p, x, 0, hh, YEL)
            else:
                for y in range(0, hh, 4):
                    hline(p, 0, ww, y, YEL)
            pair(b + k, b + k + 1, p, mask_of(p), "Binding edges." if b + k == 433 else None)
    # Booklet fold lines (drawn alone with SRCAND): with a binding margin a band around the line.
    for id_, land, margin in ((11022, False, True), (11062, False, False), (11023, True, True),
                              (11063, True, False)):
        p = canvas(85, 7, W)
        if margin:
            rect(p, 0, 1, 85, 6, PALE)
        hline(p, 0, 85, 3, DG, dash=3)
        if land:
            p = transpose(p)
        single(id_, p, "Booklet fold lines." if id_ == 11022 else None)


def holes(length, count, horizontal):
    p = strip(length, 9) if horizontal else strip(9, length)
    for k in range(count):
        c = length * (2 * k + 1) // (2 * count)
        if horizontal:
            disc(p, c, 4, 3, DG)
        else:
            disc(p, 4, c, 3, DG)
    return p


def punches():
    first = True
    for base, length, horizontal in ((10008, 115, True), (10010, 115, False), (10020, 87, True),
                                     (10022, 87, False)):
        for g, count in enumerate((2, 3, 4)):
            p = holes(length, count, horizontal)
            id_ = base + 4 * g
            pair(id_, id_ + 1, p, mask_of(p), "Punch holes." if first else None)
            first = False


def staple_strip(length, horizontal, places):
    p = strip(length, 10) if horizontal else strip(10, length)
    for f in places:
        c = int(length * f)
        if horizontal:
            rect(p, c - 4, 3, c + 4, 6, DG)
            hline(p, c - 4, c + 4, 3, LG)
        else:
            rect(p, 3, c - 4, 6, c + 4, DG)
            vline(p, 3, c - 4, c + 4, LG)
    return p


def staples():
    table = {9988: (115, True, [0.08]), 9992: (115, True, [0.92]), 9996: (115, True, [0.3, 0.7]),
             9990: (115, False, [0.08]), 9994: (115, False, [0.08]), 9998: (115, False, [0.3, 0.7]),
             10000: (115, False, [0.3, 0.7]), 10002: (87, True, [0.3, 0.7]), 11064: (87, True, [0.3, 0.7]),
             10004: (87, False, [0.3, 0.7]), 10006: (87, False, [0.3, 0.7])}
    first = True
    for id_, (length, horizontal, places) in sorted(table.items()):
        p = staple_strip(length, horizontal, places)
        pair(id_, id_ + 1, p, mask_of(p), "Staples." if first else None)
        first = False


def duplex_marks():
    # c: (colour id, monochrome id, width, height, where the turn arrow stands in the strip)
    marks = {0: (425, 11008, 29, 123, "right"), 1: (423, 11006, 25, 123, "left"),
             2: (421, 11004, 123, 29, "bottom"), 3: (419, 11048, 123, 25, "top"),
             4: (417, 11002, 29, 95, "right"), 5: (415, 11000, 24, 95, "left"),
             6: (429, 11010, 95, 29, "bottom"), 7: (427, 11050, 95, 25, "top")}
    first = True
    for c, (col, mono, w, h, side) in sorted(marks.items()):
        for id_, colour in ((col, BLU), (mono, DG)):
            p = strip(w, h)
            if side in ("left", "right"):
                x = 0 if side == "left" else w - 8
                rect(p, x + 3, 6, x + 5, h - 6, colour)
                for k in range(4):
                    hline(p, x + 3 - k, x + 6 + k, 6 + k, colour)
                    hline(p, x + 3 - k, x + 6 + k, h - 7 - k, colour)
            else:
                y = 0 if side == "top" else h - 8
                rect(p, 6, y + 3, w - 6, y + 5, colour)
                for k in range(4):
                    vline(p, 6 + k, y + 3 - k, y + 6 + k, colour)
                    vline(p, w - 7 - k, y + 3 - k, y + 6 + k, colour)
            pair(id_, id_ + 1, p, mask_of(p), "Duplex marks." if first else None)
            first = False


def booklet_marks():
    edges = {11012: (60, 91, "left"), 11014: (60, 91, "right"), 11016: (91, 60, "top"),
             11052: (91, 60, "bottom")}
    first = True
    for id_, (w, h, side) in sorted(edges.items()):
        p = canvas(w, h)
        for k in range(3):
            if side == "left":
                vline(p, k * 2, 2 + k, h - 2 - k, G)
            elif side == "right":
                vline(p, w - 1 - k * 2, 2 + k, h - 2 - k, G)
            elif side == "top":
                hline(p, 2 + k, w - 2 - k, k * 2, G)
            else:
                hline(p, 2 + k, w - 2 - k, h - 1 - k * 2, G)
        pair(id_, id_ + 1, p, mask_of(p), "Booklet page edges." if first else None)
        first = False
    rows = {0: (11032, "left"), 1: (11040, "right"), 2: (11024, "top"), 3: (11054, "bottom")}
    first = True
    for r, (base, way) in sorted(rows.items()):
        for col in range(4):
            p = canvas(36, 36)
            rect(p, 0, 0, 36, 36, PALE)
            frame(p, 0, 0, 36, 36, G)
            if way in ("left", "right"):
                rect(p, 4, 8, 17, 28, W)
                rect(p, 19, 8, 32, 28, W)
                frame(p, 4, 8, 17, 28, DG)
                frame(p, 19, 8, 32, 28, DG)
                if col in (1, 3):
                    rect(p, 17, 12, 19, 15, K)
                    rect(p, 17, 21, 19, 24, K)
                if col in (2, 3):
                    vline(p, 18, 4, 32, RED, dash=2)
                ay = 4
                if way == "left":
                    hline(p, 8, 28, ay, BLU)
                    vline(p, 9, ay - 2, ay + 3, BLU)
                else:
                    hline(p, 8, 28, ay, BLU)
                    vline(p, 26, ay - 2, ay + 3, BLU)
            else:
                rect(p, 8, 4, 28, 17, W)
                rect(p, 8, 19, 28, 32, W)
                frame(p, 8, 4, 28, 17, DG)
                frame(p, 8, 19, 28, 32, DG)
                if col in (1, 3):
                    rect(p, 12, 17, 15, 19, K)
                    rect(p, 21, 17, 24, 19, K)
                if col in (2, 3):
                    hline(p, 4, 32, 18, RED, dash=2)
                ax = 4
                vline(p, ax, 8, 28, BLU)
                if way == "top":
                    hline(p, ax - 2, ax + 3, 9, BLU)
                else:
                    hline(p, ax - 2, ax + 3, 26, BLU)
            id_ = base + 2 * col
            pair(id_, id_ + 1, p, mask_of(p, lambda x, y: True), "Booklet order icons." if first else None)
            first = False


# --- Quality pictures (8-bit DIBs) ---------------------------------------------------------------
def quality():
    cube = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    greys = [(v, v, v) for v in range(0, 256, 7)][:40]
    pal = cube + greys

    def index(rgb, grey):
        r, g, b = (max(0, min(255, int(v))) for v in rgb)
        if grey:
            v = (30 * r + 59 * g + 11 * b) // 100
            return 216 + min(39, (v + 3) // 7)
        return 36 * ((r + 25) // 51) + 6 * ((g + 25) // 51) + (b + 25) // 51

    def scene(tint, contrast):
        img = []
        for y in range(135):
            row = []
            for x in range(144):
                if y < 70:  # sky
                    c = (90 + y, 150 + y, 235)
                else:
                    c = (70, 150 - (y - 70), 60)
                if (x - 108) ** 2 + (y - 30) ** 2 < 196:  # the sun
                    c = (250, 220, 60)
                hill = 85 + int(12 * math.sin(x / 14.0))
                if y > hill:
                    c = (60 + (x % 20), 120, 50)
                if 20 < x < 60 and 60 < y < 110:  # a house
                    c = (200, 70, 60) if y > 80 else (120, 60, 40)
                c = tuple(128 + (v - 128) * contrast + t for v, t in zip(c, tint))
                row.append(c)
            img.append(row)
        return img
    looks = [((0, 0, 0), 1.0), ((0, 0, 20), 1.3), ((10, 0, -10), 1.0), ((0, 10, 0), 1.1),
             ((-10, 0, 10), 0.9), ((20, 10, 0), 1.2), ((0, 0, 0), 1.4), ((5, 5, 5), 0.8),
             ((-5, 10, 5), 1.0), ((15, -5, -5), 1.1)]
    colour_ids = [369, 373, 377, 381, 385, 387, 391, 395, 399, 1082]
    grey_ids = [371, 375, 379, 383, None, 389, 393, 397, 401, 1084]
    mask_pal = [(0, 0, 0), (255, 255, 255)]
    first = True
    for row, (tint, contrast) in enumerate(looks):
        img = scene(tint, contrast)
        for id_, grey in ((colour_ids[row], False), (grey_ids[row], True)):
            if id_ is None:
                continue
            pix = [[index(c, grey) for c in r] for r in img]
            # The picture is black outside its rounded corners, the mask white there.
            mask = []
            for y in range(135):
                mrow = []
                for x in range(144):
                    dx = max(0, 8 - x, x - 135)
                    dy = max(0, 8 - y, y - 126)
                    outside = dx * dx + dy * dy > 64
                    mrow.append(1 if outside else 0)
                    if outside:
                        pix[y][x] = 0
                mask.append(mrow)
            write_bmp8("pv%d.bmp" % id_, pix, pal)
            write_bmp8("pv%d.bmp" % (id_ + 1), mask, mask_pal)
            RC.append((id_, "Quality pictures (8-bit), colour and grey." if first else None))
            RC.append((id_ + 1, None))
            first = False


def main():
    os.makedirs(OUT, exist_ok=True)
    for f in os.listdir(OUT):
        if f.endswith(".bmp"):
            os.remove(os.path.join(OUT, f))
    background()
    two_colour_badges()
    papers()
    samples()
    frames()
    badges()
    overlays()
    binding_strips()
    punches()
    staples()
    duplex_marks()
    booklet_marks()
    quality()
    lines = ["// The pictures of the page and quality previews (art/make_preview_art.py writes this file).",
             '#include "winuser.h"', "", "LANGUAGE 0x09, 0x01", ""]
    seen = set()
    for id_, comment in RC:
        assert id_ not in seen, id_
        seen.add(id_)
        if comment:
            lines.append("// " + comment)
        lines.append('%d BITMAP "art/preview/pv%d.bmp"' % (id_, id_))
    with open(os.path.join(HERE, "..", "preview.rc"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print(len(RC), "bitmaps")


if __name__ == "__main__":
    main()
