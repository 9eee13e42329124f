#!/usr/bin/env python3
"""Draws the remaining pictures of the image module (run from this folder): the icon groups of the
lists and dialogs (iconN.ico), the two cursors (cursorN.cur) and the further bitmaps (artN.bmp):
sheets, strips, orientation and layout pictures, the sort arrows of the device overlay file list.

Every picture is built from a few shapes on a small palette: a sheet with a folded corner and text
lines, arrows, frames and strips of cells. Images drawn through a mask are black where transparent;
their masks (1 bit) are white there.
"""
import struct

# One palette for all 4- and 8-bit pictures (the 8-bit ones leave the rest of the table black).
PALETTE = [(0, 0, 0), (255, 255, 255), (0, 0, 128), (128, 128, 128), (192, 192, 192), (40, 90, 200),
           (200, 60, 40), (40, 150, 60), (230, 170, 0), (120, 60, 160), (0, 150, 170), (150, 100, 40),
           (250, 240, 200), (210, 225, 245), (90, 90, 90), (255, 255, 255)]
BLACK, WHITE, NAVY, GREY, LIGHT, BLUE, RED, GREEN, YELLOW, PURPLE, TEAL, BROWN, CREAM, SKY, DARK = range(15)


class Canvas:
    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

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

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.px[y][x] = c

    def sheet(self, x0, y0, w, h, ink=NAVY, paper=WHITE, lines=GREY, fold=None):
        """A sheet with a folded top-right corner and text lines."""
        fold = fold if fold is not None else max(2, min(w, h) // 5)
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                dx, dy = x - x0, y - y0
                if dx > w - 1 - fold and dy < fold - (w - 1 - dx):
                    continue
                edge = dx in (0, w - 1) or dy in (0, h - 1) or (dx > w - 1 - fold and dy == fold - (w - 1 - dx))
                self.set(x, y, ink if edge else paper)
        if lines is not None:
            step = 2 if h < 20 else 3
            for y in range(y0 + fold + 2, y0 + h - 2, step):
                for x in range(x0 + 2, x0 + w - 2 - (3 if (y - y0) % (4 * step) == fold + 2 else 0)):
                    self.set(x, y, lines)

    def arrow(self, cx, cy, size, direction, c):
        """A filled triangle pointing up, down, left or right, centred at (cx, cy)."""
        for i in range(size):
            half = i
            for j in range(-half, half + 1):
                if direction == 'up':
                    self.set(cx + j, cy - size // 2 + i, c)
                elif direction == 'down':
                    self.set(cx + j, cy + size // 2 - i, c)
                elif direction == 'left':
                    self.set(cx - size // 2 + i, cy + j, c)
                else:
                    self.set(cx + size // 2 - i, cy + j, c)

    def paste_over(self, other):
        self.paste(other, 0, 0)
        return self

    def paste(self, other, x0, y0):
        for y in range(other.h):
            for x in range(other.w):
                if other.px[y][x] is not None:
                    self.set(x0 + x, y0 + y, other.px[y][x])


# ---- files -------------------------------------------------------------------------------------


def dib(canvas, bits, mask=False):
    """The BITMAPINFOHEADER, colour table and pixels of a picture; transparent pixels are black, or
    in a mask white."""
    w, h = canvas.w, canvas.h
    stride = ((w * bits + 31) // 32) * 4
    data = bytearray()
    for row in reversed(canvas.px):
        line = bytearray(stride)
        for x, v in enumerate(row):
            if mask:
                v = 1 if v is None else 0
            elif v is None:
                v = BLACK
            if bits == 1:
                if v:
                    line[x // 8] |= 0x80 >> (x % 8)
            elif bits == 4:
                line[x // 2] |= v << (4 if x % 2 == 0 else 0)
            elif bits == 8:
                line[x] = v
            else:
                r, g, b = PALETTE[v]
                line[x * 4:x * 4 + 4] = bytes((b, g, r, 255))
        data += line
    if bits == 1:
        palette = [(0, 0, 0), (255, 255, 255)]
    elif bits in (4, 8):
        palette = PALETTE + [(0, 0, 0)] * ((1 << bits) - len(PALETTE))
    else:
        palette = []
    pal = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    return w, h, bits, pal, bytes(data)


def write_bmp(name, canvas, bits, mask=False):
    w, h, bits, pal, data = dib(canvas, bits, mask)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, bits, 0, len(data), 2835, 2835, len(pal) // 4, 0)
    offset = 14 + 40 + len(pal)
    with open(name, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset) + info + pal + data)


def icon_image(canvas, bits):
    w, h, bits, pal, xor = dib(canvas, bits)
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(canvas.px):
        line = bytearray(mask_stride)
        for x, v in enumerate(row):
            if v is None:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    header = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, bits, 0, len(xor) + len(mask), 0, 0,
                         len(pal) // 4, 0)
    return header + pal + xor + bytes(mask)


def write_icon(name, images, cursor_hotspot=None):
    """images: (canvas, bits) pairs. A cursor file carries its hotspot in the directory."""
    kind = 2 if cursor_hotspot else 1
    directory = struct.pack('<HHH', 0, kind, len(images))
    offset = 6 + 16 * len(images)
    data = bytearray()
    for canvas, bits in images:
        blob = icon_image(canvas, bits)
        colours = (1 << bits) if bits <= 8 else 0
        a, b = cursor_hotspot if cursor_hotspot else (1, bits)
        directory += struct.pack('<BBBBHHII', canvas.w & 0xFF, canvas.h & 0xFF, colours & 0xFF, 0, a, b,
                                 len(blob), offset + len(data))
        data += blob
    with open(name, 'wb') as f:
        f.write(directory + data)


# ---- motifs ------------------------------------------------------------------------------------


def m_sheet(w, h, landscape=False, accent=None):
    c = Canvas(w, h)
    sw, sh = (w - 2, (h * 3) // 4) if landscape else ((w * 3) // 4, h - 2)
    c.sheet((w - sw) // 2, (h - sh) // 2, sw, sh)
    if accent is not None:
        c.rect(w // 2 - w // 8, h // 2, w // 2 + w // 8, h // 2 + h // 8, accent)
    return c


def m_printer(w, h, colour=BLUE):
    c = Canvas(w, h)
    s = w / 32
    c.sheet(int(9 * s), int(2 * s), int(14 * s), int(10 * s), lines=None)
    c.rect(int(3 * s), int(11 * s), int(28 * s), int(23 * s), LIGHT)
    c.frame(int(3 * s), int(11 * s), int(28 * s), int(23 * s), DARK)
    c.rect(int(5 * s), int(14 * s), int(26 * s), int(15 * s), colour)
    c.rect(int(7 * s), int(23 * s), int(24 * s), int(29 * s), WHITE)
    c.frame(int(7 * s), int(23 * s), int(24 * s), int(29 * s), DARK)
    c.set(int(25 * s), int(13 * s), GREEN)
    return c


def m_tray(w, h, colour=TEAL):
    c = Canvas(w, h)
    s = w / 32
    c.rect(int(3 * s), int(12 * s), int(28 * s), int(26 * s), LIGHT)
    c.frame(int(3 * s), int(12 * s), int(28 * s), int(26 * s), DARK)
    c.sheet(int(7 * s), int(5 * s), int(18 * s), int(14 * s), lines=None)
    c.rect(int(12 * s), int(21 * s), int(19 * s), int(22 * s), colour)
    return c


def m_folder(w, h, colour=YELLOW):
    c = Canvas(w, h)
    s = w / 32
    c.rect(int(3 * s), int(7 * s), int(13 * s), int(10 * s), colour)
    c.rect(int(3 * s), int(10 * s), int(28 * s), int(26 * s), colour)
    c.frame(int(3 * s), int(10 * s), int(28 * s), int(26 * s), BROWN)
    c.line(int(3 * s), int(7 * s), int(13 * s), int(7 * s), BROWN)
    return c


def m_envelope(w, h):
    c = Canvas(w, h)
    s = w / 32
    c.rect(int(3 * s), int(8 * s), int(28 * s), int(24 * s), WHITE)
    c.frame(int(3 * s), int(8 * s), int(28 * s), int(24 * s), NAVY)
    c.line(int(3 * s), int(8 * s), int(16 * s), int(17 * s), NAVY)
    c.line(int(28 * s), int(8 * s), int(16 * s), int(17 * s), NAVY)
    return c


def m_key(w, h):
    c = Canvas(w, h)
    s = w / 32
    c.disc(10 * s, 16 * s, 6 * s, YELLOW)
    c.disc(10 * s, 16 * s, 2 * s, None)
    c.rect(int(15 * s), int(15 * s), int(28 * s), int(17 * s), YELLOW)
    c.rect(int(22 * s), int(17 * s), int(23 * s), int(21 * s), YELLOW)
    c.rect(int(26 * s), int(17 * s), int(27 * s), int(20 * s), YELLOW)
    return c


def m_person(w, h, colour=BLUE):
    c = Canvas(w, h)
    s = w / 32
    c.disc(16 * s, 9 * s, 5 * s, CREAM)
    c.rect(int(7 * s), int(17 * s), int(25 * s), int(29 * s), colour)
    c.disc(16 * s, 19 * s, 9 * s, colour)
    c.rect(int(0), int(29 * s) + 1, w - 1, h - 1, None)
    return c


def m_stamp(w, h, colour=RED):
    c = Canvas(w, h)
    s = w / 32
    c.disc(16 * s, 16 * s, 12 * s, colour)
    c.disc(16 * s, 16 * s, 9 * s, WHITE)
    c.rect(int(10 * s), int(13 * s), int(22 * s), int(14 * s), colour)
    c.rect(int(10 * s), int(18 * s), int(22 * s), int(19 * s), colour)
    return c


def m_gear(w, h):
    c = Canvas(w, h)
    s = w / 32
    c.disc(16 * s, 16 * s, 11 * s, GREY)
    for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
        c.rect(int((16 + dx * 12 - 2) * s), int((16 + dy * 12 - 2) * s), int((16 + dx * 12 + 2) * s),
               int((16 + dy * 12 + 2) * s), GREY)
    c.disc(16 * s, 16 * s, 4 * s, None)
    return c


def m_arrow(w, h, direction, colour=NAVY):
    c = Canvas(w, h)
    c.arrow(w // 2, h // 2, min(w, h) // 2, direction, colour)
    return c


def m_monitor(w, h):
    c = Canvas(w, h)
    s = w / 32
    c.rect(int(3 * s), int(4 * s), int(28 * s), int(21 * s), DARK)
    c.rect(int(5 * s), int(6 * s), int(26 * s), int(19 * s), SKY)
    c.rect(int(13 * s), int(22 * s), int(18 * s), int(25 * s), DARK)
    c.rect(int(8 * s), int(26 * s), int(23 * s), int(27 * s), DARK)
    return c


def m_book(w, h, colour=PURPLE):
    c = Canvas(w, h)
    s = w / 32
    c.sheet(int(4 * s), int(6 * s), int(12 * s), int(20 * s), fold=0)
    c.sheet(int(16 * s), int(6 * s), int(12 * s), int(20 * s), fold=0)
    c.rect(int(15 * s), int(6 * s), int(16 * s), int(25 * s), colour)
    return c


def m_banner(w, h):
    """A wide picture: a printer beside a row of sheets, the sheets in order."""
    c = Canvas(w, h, WHITE)
    c.frame(0, 0, w - 1, h - 1, GREY)
    c.paste(m_printer(40, 40), 4, (h - 40) // 2)
    for i in range(3):
        c.sheet(50 + i * 18, 14 + i * 4, 16, 22)
    c.arrow(44, h // 2, 7, 'right', BLUE)
    return c


def strip(cells, cell_w, cell_h):
    c = Canvas(cell_w, cell_h * len(cells))
    for i, cell in enumerate(cells):
        c.paste(cell, 0, i * cell_h)
    return c


def m_badge(w, h, colour):
    """A small rounded mark in a colour."""
    c = Canvas(w, h)
    c.rect(1, 1, w - 2, h - 2, colour)
    c.frame(1, 1, w - 2, h - 2, DARK)
    c.set(1, 1, None)
    c.set(w - 2, 1, None)
    c.set(1, h - 2, None)
    c.set(w - 2, h - 2, None)
    return c


def m_harrow(w, h):
    """A double arrow across, over a line: the horizontal position."""
    c = Canvas(w, h)
    c.rect(4, h // 2, w - 5, h // 2, NAVY)
    c.arrow(4, h // 2, 8, 'left', NAVY)
    c.arrow(w - 5, h // 2, 8, 'right', NAVY)
    c.rect(w // 2, 1, w // 2, h - 2, RED)
    return c


def m_page_picture(w, h, kind):
    """The paper pictures: a sheet filling the area, with text (0), two pages (1), a booklet (2) or
    an overlay form (3)."""
    c = Canvas(w, h, None)
    c.sheet(0, 0, w, h, ink=DARK, fold=max(3, min(w, h) // 8), lines=None)
    if kind == 0:
        for y in range(h // 6, h - h // 8, 4):
            c.rect(w // 8, y, w - w // 8, y + 1, GREY)
    elif kind == 1:
        half = w // 2 if w > h else h // 2
        if w > h:
            c.rect(half, 3, half, h - 4, GREY)
            for y in range(h // 5, h - 5, 4):
                c.rect(6, y, half - 5, y, GREY)
                c.rect(half + 5, y, w - 7, y, GREY)
        else:
            c.rect(3, half, w - 4, half, GREY)
            for y in list(range(h // 8, half - 4, 4)) + list(range(half + 5, h - 5, 4)):
                c.rect(6, y, w - 7, y, GREY)
    elif kind == 2:
        c.rect(w // 2, 2, w // 2, h - 3, PURPLE)
        for y in range(h // 6, h - 6, 4):
            c.rect(5, y, w // 2 - 4, y, GREY)
            c.rect(w // 2 + 4, y, w - 6, y, GREY)
    else:
        c.frame(w // 10, h // 10, w - 1 - w // 10, h - 1 - h // 10, TEAL)
        c.rect(w // 10 + 3, h // 10 + 3, w // 2, h // 10 + 8, TEAL)
    return c


def m_photo(w, h):
    """A sample scene for the colour pictures: sky, sun, hills, a house."""
    c = Canvas(w, h, SKY)
    c.disc(w * 3 // 4, h // 4, min(w, h) // 9, YELLOW)
    for x in range(w):
        top = int(h * 0.6 + (h * 0.08) * ((x * 7 // w) % 2))
        for y in range(top, h):
            c.set(x, y, GREEN)
    c.rect(w // 5, h // 2, w // 5 + w // 4, int(h * 0.8), CREAM)
    c.frame(w // 5, h // 2, w // 5 + w // 4, int(h * 0.8), BROWN)
    for i in range(w // 8 + 1):
        c.line(w // 5 - 2 + i, h // 2, w // 5 + w // 8, h // 2 - w // 8 + i // 2, RED)
        c.line(w // 5 + w // 4 + 2 - i, h // 2, w // 5 + w // 8, h // 2 - w // 8 + i // 2, RED)
    return c


def m_edge_strip(w, h, colour):
    c = Canvas(w, h)
    if w > h:
        c.rect(0, h // 2 - 1, w - 1, h // 2, colour)
        for x in range(4, w - 4, 12):
            c.rect(x, 1, x + 5, h - 2, colour)
    else:
        c.rect(w // 2 - 1, 0, w // 2, h - 1, colour)
        for y in range(4, h - 4, 12):
            c.rect(1, y, w - 2, y + 5, colour)
    return c


def m_number_page(w, h, n):
    """A small page with n dots in a row: the page of a numbered set."""
    c = Canvas(w, h)
    c.sheet(0, 0, w, h, ink=DARK, lines=None, fold=4)
    for i in range(n):
        c.rect(3 + (i % 4) * 4, h - 8 - (i // 4) * 4, 4 + (i % 4) * 4, h - 7 - (i // 4) * 4, BLUE)
    return c


# ---- the icon groups ---------------------------------------------------------------------------

ICONS = {
    135: [m_sheet, 'portrait'], 136: [m_sheet, 'landscape'], 137: [m_tray], 138: [m_printer],
    140: [m_printer, 'banner'], 142: [m_book, 'banner'], 143: [m_folder], 144: [m_envelope],
    145: [m_key], 146: [m_person], 147: [m_stamp], 148: [m_gear], 149: [m_monitor],
    150: [m_arrow, 'up'], 151: [m_arrow, 'down'], 152: [m_arrow, 'left'], 153: [m_printer, 'all'],
    154: [m_arrow, 'right'], 155: [m_book], 453: [m_tray, 'small'], 454: [m_folder, 'small'],
    456: [m_sheet, 'small'], 458: [m_person, 'small'], 460: [m_envelope, 'small'], 477: [m_stamp],
    478: [m_key], 479: [m_gear], 1054: [m_printer, 'small'], 1055: [m_tray, 'small'],
    1056: [m_folder, 'small'], 1057: [m_sheet, 'small'], 1058: [m_book, 'small'],
}


def make_icon(ident):
    motif, *how = ICONS[ident]
    how = how[0] if how else ''
    args = {'portrait': (False,), 'landscape': (True,), 'up': ('up',), 'down': ('down',),
            'left': ('left',), 'right': ('right',)}.get(how, ())

    def draw(size):
        return motif(size, size, *args)

    if how == 'all':
        images = [(draw(s), b) for s in (16, 32, 48) for b in (4, 8, 32)]
    elif how == 'small':
        images = [(draw(16), 4)]
    else:
        images = [(draw(32), 4)]
        if how == 'banner':
            images.append((m_banner(108, 63), 8))
        elif ident in (135, 136):
            images.append((draw(16), 4))
    write_icon('icon%d.ico' % ident, images)


# The sort arrows of the device overlay file list: 1092 ascending (up), 1091 descending (down).
def sort_arrow(up):
    c = Canvas(32, 32)
    for i in range(9):
        y = 10 + i if up else 22 - i
        for x in range(16 - i, 17 + i):
            c.set(x, y, GREY if i == 8 or x in (16 - i, 16 + i) else LIGHT)
    return c


# ---- the cursors -------------------------------------------------------------------------------


def cursor_arrow(c):
    """The pointer: a white arrow outlined in black, its tip at (1, 1)."""
    for i in range(17):
        width = min(i, 11) if i < 12 else 11 - (i - 11) * 2
        for j in range(max(width, 0) + 1):
            c.set(1 + j, 1 + i, WHITE)
    c.line(1, 1, 1, 17, BLACK)
    c.line(1, 1, 12, 12, BLACK)
    c.line(12, 12, 8, 12, BLACK)
    c.line(1, 17, 5, 13, BLACK)
    for j in range(9, 13):
        c.set(j - 1, 12, None)
    c.line(8, 12, 11, 18, BLACK)
    c.line(5, 13, 8, 19, BLACK)
    c.line(8, 19, 11, 18, BLACK)
    for y in range(13, 19):
        for x in range(5, 11):
            if c.px[y][x] is None and x - 5 <= (y - 13) // 2 + 3 and x >= 6 + (y - 14) // 2:
                c.set(x, y, WHITE)


def cursor_move():
    """A four-way arrow, white outlined in black: moving an item."""
    c = Canvas(32, 32)
    for d, (x, y) in (('up', (16, 4)), ('down', (16, 27)), ('left', (4, 16)), ('right', (27, 16))):
        c.arrow(x, y, 10, d, BLACK)
    c.rect(14, 6, 18, 25, BLACK)
    c.rect(6, 14, 25, 18, BLACK)
    for d, (x, y) in (('up', (16, 5)), ('down', (16, 26)), ('left', (5, 16)), ('right', (26, 16))):
        c.arrow(x, y, 6, d, WHITE)
    c.rect(15, 7, 17, 24, WHITE)
    c.rect(7, 15, 24, 17, WHITE)
    return c


def cursor_copy():
    """The pointer with a plus in a box: copying an item."""
    c = Canvas(32, 32)
    cursor_arrow(c)
    c.rect(16, 18, 28, 30, BLACK)
    c.rect(17, 19, 27, 29, WHITE)
    c.rect(19, 23, 25, 25, BLACK)
    c.rect(21, 21, 23, 27, BLACK)
    return c


def write_cursor(name, canvas, hotspot):
    # Monochrome: black ink, white nowhere else; transparent where not drawn.
    write_icon(name, [(canvas, 1)], cursor_hotspot=hotspot)


# ---- the bitmaps -------------------------------------------------------------------------------


def bitmaps():
    out = {}
    # Finishing strip and the watermark badge with its mask.
    out[187] = (strip([m_badge(32, 32, c) for c in (BLUE, RED, GREEN, YELLOW, PURPLE)], 32, 32), 4)
    out[190] = (m_sheet(41, 31, True, accent=PURPLE), 4)
    out[191] = (m_sheet(41, 31, True, accent=PURPLE), 'mask')
    # The horizontal-position hint of the watermark dialog and its mask.
    out[200] = (m_harrow(26, 17), 4)
    out[201] = (m_harrow(26, 17), 'mask')
    # Page pictures in both orientations (8 bits) and orientation strips.
    out[205] = (m_page_picture(96, 138, 0), 8)
    out[206] = (m_page_picture(138, 96, 0), 8)
    out[207] = (m_page_picture(96, 138, 2), 8)
    out[208] = (m_page_picture(138, 96, 2), 8)
    for i, ident in enumerate((209, 210, 211, 212)):
        land = i % 2 == 1
        out[ident] = (strip([m_sheet(32, 32, land), m_arrow(32, 32, ('up', 'left', 'down', 'right')[i]),
                             m_sheet(32, 32, not land)], 32, 32), 4)
    # Overlay sheets and the dividers of the overlay preview.
    line_h = Canvas(97, 1, TEAL)
    line_v = Canvas(1, 97, TEAL)
    out[333] = (line_h, 4)
    out[338] = (line_v, 4)
    out[335] = (m_page_picture(97, 67, 3), 4)
    out[336] = (m_page_picture(67, 97, 3), 4)
    out[347] = (m_page_picture(97, 67, 1), 4)
    out[349] = (m_page_picture(67, 97, 1), 4)
    # Colour pictures of the adjustment dialogs.
    out[462] = (m_photo(174, 183), 8)
    out[463] = (m_badge(19, 17, RED), 4)
    out[464] = (m_badge(19, 17, GREEN), 4)
    out[465] = (m_printer(32, 32, RED), 4)
    out[466] = (m_printer(32, 32, GREEN), 4)
    out[467] = (m_page_picture(33, 46, 0), 4)
    out[468] = (m_page_picture(33, 46, 2), 4)
    # Output-method pictures.
    out[775] = (m_envelope(32, 32), 4)
    out[776] = (m_folder(32, 32), 8)
    # Printer and paper pictures of the dialogs.
    out[1012] = (m_photo(214, 186), 4)
    big = Canvas(183, 166)
    big.paste(m_printer(160, 160), 11, 3)
    out[1015] = (big, 4)
    out[1016] = (big, 'mask')
    out[1019] = (m_arrow(16, 16, 'right', BLUE), 4)
    for i, ident in enumerate(range(1048, 1054)):
        land = i % 2 == 0
        out[ident] = (m_page_picture(109 if land else 83, 83 if land else 109, (0, 1, 2)[i // 2]), 4)
    # A strip of eighteen 32 x 32 cells and its mask.
    cells = [m_badge(32, 32, c) for c in (BLUE, RED, GREEN, YELLOW, PURPLE, TEAL) * 3]
    long_strip = strip(cells, 32, 32)
    out[1088] = (long_strip, 4)
    out[1089] = (long_strip, 'mask')
    for i, ident in enumerate(range(1093, 1097)):
        land = i % 2 == 1
        out[ident] = (m_page_picture(109 if land else 83, 83 if land else 109, 1 + i // 2), 4)
    photo = m_photo(144, 135)
    out[1097] = (photo, 8)
    out[1098] = (photo, 4)
    for i, ident in enumerate(range(1099, 1103)):
        c = Canvas(39, 34)
        c.paste((m_printer, m_tray, m_folder, m_book)[i](32, 32), 3, 1)
        out[ident] = (c, 8)
    out[6077] = (m_page_picture(33, 46, 1), 4)
    out[9970] = (m_page_picture(121, 93, 2), 4)
    out[9971] = (m_page_picture(93, 121, 2), 4)
    # The second set of list icons and its mask.
    list_icons = strip([m_badge(15, 15, c) for c in (GREEN, YELLOW, RED)], 15, 15)
    out[10036] = (list_icons, 4)
    out[10037] = (list_icons, 'mask')
    for i, ident in enumerate(range(10038, 10046)):
        out[ident] = (m_number_page(21, 27, i + 1), 4)
    out[10046] = (m_edge_strip(10, 115, BROWN), 4)
    out[10047] = (m_edge_strip(10, 115, GREY), 4)
    out[10048] = (m_edge_strip(115, 10, BROWN), 4)
    out[10049] = (m_edge_strip(115, 9, GREY), 4)
    for i, ident in enumerate(range(10050, 10054)):
        land = i % 2 == 0
        out[ident] = (m_page_picture(121 if land else 93, 93 if land else 121, 1 + i // 2), 4)
    for i, ident in enumerate(range(10054, 10062, 2)):
        c = Canvas(39, 34)
        c.paste((m_stamp, m_key, m_person, m_gear)[i](32, 32), 3, 1)
        out[ident] = (c, 4)
        out[ident + 1] = (c, 'mask')
    c = Canvas(39, 34)
    c.paste(m_envelope(32, 32), 3, 1)
    out[11140] = (c, 4)
    out[11144] = (strip([m_arrow(32, 32, 'up'), m_arrow(32, 32, 'down')], 32, 32), 4)
    out[11145] = (m_photo(174, 183), 8)
    out[11146] = (m_stamp(32, 32), 4)
    out[11147] = (m_stamp(32, 32, BLUE), 4)
    out[11148] = (strip([m_badge(16, 16, c) for c in (BLUE, RED, GREEN, YELLOW, PURPLE, TEAL, BROWN, GREY) * 3],
                        16, 16), 4)
    out[11149] = (strip([m_sheet(32, 32), m_sheet(32, 32, True), m_book(32, 32)], 32, 32), 4)
    return out


if __name__ == '__main__':
    for ident in ICONS:
        make_icon(ident)
    write_icon('icon1092.ico', [(sort_arrow(True), 4)])
    write_icon('icon1091.ico', [(sort_arrow(False), 4)])
    write_cursor('cursor10032.cur', cursor_move(), (16, 16))
    write_cursor('cursor10033.cur', cursor_copy(), (1, 1))
    pictures = bitmaps()
    for ident, (canvas, bits) in pictures.items():
        if bits == 'mask':
            write_bmp('art%d.bmp' % ident, canvas, 1, mask=True)
            continue
        if pictures.get(ident + 1, (None, None))[1] != 'mask':
            # Drawn without a mask: the uncovered corners take the colour of the dialog face.
            canvas = Canvas(canvas.w, canvas.h, LIGHT).paste_over(canvas)
        write_bmp('art%d.bmp' % ident, canvas, bits)
