#!/usr/bin/env python3
"""Writes the seed inputs of the fuzzers (one folder per fuzzer, named like the fuzzer program).

    tests/fuzz-corpus/make-seeds.py [--vdfc build/tools/vdfc]

With --vdfc, the model-data seeds are compiled too: the shipped model's data files cut down to a
few sections of a few entries each, so that they stay small.

scripts/test.sh --fuzz copies a fuzzer's folder into its working corpus under build-fuzz/ before
running it. The seeds are small, well-formed inputs of each target's format, so that a short run
starts from the paths of valid input and mutates from there. Run again after changing a format.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(fuzzer, name, data):
    folder = os.path.join(HERE, fuzzer)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---- images and jobs ----------------------------------------------------------------------

def ppm(w, h):
    return b"P6\n# seed\n%d %d\n255\n" % (w, h) + bytes((x * 40 + y * 9) & 255 for y in range(h) for x in range(w * 3))


def bmp(w, h, bits, top_down=False):
    palette = b""
    if bits <= 8:
        palette = b"".join(struct.pack("<BBBB", i * 255 // ((1 << bits) - 1), 0, 255 - i, 0) for i in range(1 << bits))
    stride = ((w * bits + 31) // 32) * 4
    pixels = bytes((i * 37) & 255 for i in range(stride * h))
    header = struct.pack("<IiiHHIIiiII", 40, w, -h if top_down else h, 1, bits, 0, len(pixels), 2835, 2835,
                         1 << bits if bits <= 8 else 0, 0)
    offset = 14 + len(header) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + palette + pixels


JOB = """document "Seed"
devmode orientation=landscape copies=2 paper=9 color=color duplex=long resolution=600
page
  clip rect 10 10 500 400
  brush solid #FF8000
  pen width=3 color=#0000FF style=dash join=round cap=flat
  mix xorpen
  rect 20 20 100 50 rop=0xCC
  frame 30 30 60 60
  box 40 40 20 20
  line 0 0 300 200
  polyline 1 1 50 9 80 80
  bezier 0 0 10 40 60 40 70 0
  path both winding move 10 10 line 90 10 90.5 60 close move 20 20 line 30 30
  clip path move 0 0 line 200 0 200 200 close
  brush hatch diagcross #112233 #FFFFFF
  paint
  gradient hrect 0 0 #FF0000 100 100 #0000FF
  gradient triangle 0 0 #FF0000 50 90 #00FF00 100 0 #0000FF
  font "Arial" size=14 angle=90 bold italic
  textcolor #336699
  text 50 300 "Seed \\"text\\" \\\\" opaque
  text 50 350 "ABC" glyphindex
  clip none
end
page
  devmode orientation=portrait
  brush pattern i.img
  image i.img 5 5
  image i.img 5 5 -20 30 mode=halftone rop=0x8888
end
"""


def jobs():
    write("job_fuzzer", "sample.job", JOB)
    write("job_fuzzer", "ppm.job", b"page\nimage i.img 0 0\nend\n\0" + ppm(4, 3))
    for bits in (1, 4, 8, 24, 32):
        write("job_fuzzer", "bmp%d.job" % bits, b"page\nimage i.img 0 0 mask=i.img\nend\n\0" + bmp(5, 3, bits, bits == 24))


# ---- host state files ---------------------------------------------------------------------

def hive_key(name, values, subkeys):
    out = struct.pack("<I", len(name)) + name.encode("utf-16-le") + struct.pack("<Q", 133000000000000000)
    out += struct.pack("<I", len(values))
    for vname, vtype, data in values:
        out += struct.pack("<I", len(vname)) + vname.encode("utf-16-le") + struct.pack("<II", vtype, len(data)) + data
    out += struct.pack("<I", len(subkeys))
    for k in subkeys:
        out += k
    return out


def state_files():
    payload = hive_key("", [], [
        hive_key("SOFTWARE", [("Version", 1, "1.0\0".encode("utf-16-le")), ("Count", 4, struct.pack("<I", 7))], [
            hive_key("Zedq", [("", 3, b"\x01\x02\x03"), ("Multi", 7, "a\0b\0\0".encode("utf-16-le"))], []),
        ]),
        hive_key("SYSTEM", [], []),
    ])
    header = b"ZQREGHV1" + struct.pack("<IIQ", zlib.crc32(payload), 0, len(payload))
    write("statefile_fuzzer", "hive-raw", b"\x00" + header + payload)
    write("statefile_fuzzer", "hive-payload", b"\x01" + payload)
    write("statefile_fuzzer", "user-hive", b"\x02" + payload)
    write("statefile_fuzzer", "users", b"\x03zedq-users 1\ncurrent=Ann\nuser=Ann\tS-1-5-21-1-2-3-1001\t1\n"
          b"user=Bob\tS-1-5-21-1-2-3-1002\t0\n")
    write("statefile_fuzzer", "job", b"\x04zedq-job 1\nid=1\nprinter=QN450-3\ndocument=Doc\\n1\nuser=Ann\n"
          b"machine=HOST\ndatatype=RAW\ndriver=ZEDQ\nstatus=0\npages=2\npriority=1\nsubmitted=133000000000000000\n"
          b"devmode=0A0B\n")
    write("statefile_fuzzer", "ini", b"\x05[First]\nKey=Value\n; comment\nOther = spaced \n[Second]\r\nA=1\r\n")
    write("statefile_fuzzer", "ini-utf16", b"\x06\xff\xfe" + "[W]\nName=\u00e9t\u00e9\n".encode("utf-16-le"))
    write("statefile_fuzzer", "devices", b"\x07; devices\n[USBPRINT\\QN450\\7&1A2B&0&USB001]\nEnumerator = USBPRINT\n"
          b"Class = Printer\nDescription = USB printing support\nHardwareId = USBPRINT\\QN450\n"
          b"Param.PortName = USB001\n[PCI\\VEN_8086]\nEnumerator = PCI\nClass = Net\n")


# ---- zedq-print settings ------------------------------------------------------------------

def settings():
    write("settings_fuzzer", "set", b"\x00nCopies=3\nnDuplex=2\nnOrientation=1\nnPaperSize=9\n"
          b"PTInfoEach[3].nValue=1\nSubTTFontName[12]=Arial\nSimProfile.szProfileName=Seed \xc3\xa9\n"
          b"sizPaper.cx=-5\n")


# ---- the rendering core -------------------------------------------------------------------

def devmode(extra=0, fields=0x1 | 0x2 | 0x100 | 0x1000, orientation=1, paper=9, copies=1, duplex=1, color=2):
    dm = "QN450-3".encode("utf-16-le").ljust(64, b"\0")
    dm += struct.pack("<HHHHI", 0x401, 0x100, 220, extra, fields)
    dm += struct.pack("<hhhhhhhh", orientation, paper, 2970, 2100, 100, copies, 15, 600)
    dm += struct.pack("<hhhhh", color, duplex, 600, 1, 1)
    dm += "A4".encode("utf-16-le").ljust(64, b"\0")
    dm = dm.ljust(220, b"\0")
    return dm + bytes(extra)


def rnd():
    write("rnd_devmode_fuzzer", "public", b"\x00" + devmode())
    write("rnd_devmode_fuzzer", "landscape-reset", b"\x02" + devmode(orientation=2, paper=8, duplex=2, copies=5))
    write("rnd_devmode_fuzzer", "private", b"\x01" + devmode(extra=7676))
    write("uic_devmode_fuzzer", "public", b"\x01\x00\x00\x00" + devmode())
    write("uic_devmode_fuzzer", "private", b"\x00\x80\x00\x00" + devmode(extra=7676))

    def esc(index, data=b"", out=0, flags=0):
        return struct.pack("<BHH", index | flags, len(data), out) + data

    # Indexes into the fuzzer's code table.
    codes = [8, 17, 0x10001, 0x10004, 0x10005, 0x20001, 0x20002, 0x20004,
             0x20009, 0x2000A, 0x2000D, 0x2000F, 0x20010, 0x20011, 0x20012, 0x20013, 0x20014, 0x20015, 0x20016,
             0x30002, 0x30003, 0x30004, 0x30005, 0x30006, 0x30007, 0x30008, 0x3000C, 0x3000D, 0x3000E, 0x30011,
             0x30012, 0x30013, 0x30014, 0x30015, 0x30018, 0x30019, 0x3001A, 0x3001B, 0x3001C, 0x40001, 0x40002,
             0x40003, 0x40004, 0x40005, 0x40010, 0x40020, 0x60001, 0x60002, 0x60003, 0x60004, 0x70001, 0x12345]
    c = codes.index
    page_list = bytearray(82)
    page_list[34:38] = struct.pack("<I", 1)
    write("rnd_escape_fuzzer", "settings",
          esc(c(8), struct.pack("<I", 17), 4) + esc(c(17), struct.pack("<I", 3), 4) +
          esc(c(0x40004), b"\x01\x02", 0, 0xC0) + esc(c(0x40020), b"\x00", 0, 0x40) +
          esc(c(0x30015), b"", 0, 0xC0) + esc(c(0x10001), b"", 36464) + esc(c(0x10004), b"", 1))
    write("rnd_escape_fuzzer", "streams",
          esc(c(0x30004), b"TABPROC\0") + esc(c(0x20009), struct.pack("<hh", 10, 20)) + esc(c(0x30005), b"TABPROC\0") +
          esc(c(0x30012)) + esc(c(0x30013)) + esc(c(0x60003)) + esc(c(0x60004)) + esc(c(0x30007), b"J" * 27) +
          esc(c(0x30011), b"20261216\0") + esc(c(0x70001), "abcdefg".encode("utf-16-le")))
    write("rnd_escape_fuzzer", "records",
          esc(c(0x2000A), bytes(page_list) + bytes(578)) + esc(c(0x20010), b"", 4) +
          esc(c(0x3001A), bytes(9204)) + esc(c(0x3001C)) + esc(c(0x3001B)) + esc(c(0x30018), bytes(451), 451) +
          esc(c(0x60001), b"\x00\x00", 64) + esc(c(0x40005), bytes(4472)) + esc(c(0x2000F), bytes(903)))


# ---- TrueType ------------------------------------------------------------------------------

def truetype(family="Face"):
    def table_checksum(data):
        data = data.ljust((len(data) + 3) // 4 * 4, b"\0")
        return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF

    glyph = struct.pack(">hhhhh", 1, 0, 0, 500, 700) + struct.pack(">H", 3) + struct.pack(">H", 0)
    glyph += bytes([1, 1, 1, 1]) + struct.pack(">hhhh", 0, 500, 0, -500) + struct.pack(">hhhh", 0, 0, 700, 0)
    glyf = glyph + b"\0" * (len(glyph) % 2)
    loca = struct.pack(">HHH", 0, 0, len(glyf) // 2)
    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0, 1000, 0, 0, 0, 0, 500, 700, 0, 8, 2, 0, 0)
    hhea = struct.pack(">Ihhh" + "H" + "hhhhhhhhhhhH", 0x10000, 800, -200, 0, 600, 0, 0, 500, 1, 0, 0, 0, 0, 0, 0, 0, 2)
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x10000, 2, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    hmtx = struct.pack(">HhHh", 600, 0, 600, 0)
    segs = [(0x41, 0x5A, 1 - 0x41), (0xFFFF, 0xFFFF, 1)]
    n = len(segs)
    sub = struct.pack(">HHHHHHH", 4, 0, 0, n * 2, 2, 0, n * 2 - 2)
    sub += b"".join(struct.pack(">H", e) for _, e, _ in segs) + b"\0\0"
    sub += b"".join(struct.pack(">H", s) for s, _, _ in segs)
    sub += b"".join(struct.pack(">h", d) for _, _, d in segs)
    sub += b"\0\0" * n
    sub = sub[:2] + struct.pack(">H", len(sub)) + sub[4:]
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub
    name_text = family.encode("utf-16-be")
    records = [(1, len(name_text)), (4, len(name_text))]
    name = struct.pack(">HHH", 0, len(records), 6 + 12 * len(records))
    name += b"".join(struct.pack(">HHHHHH", 3, 1, 0x409, nid, length, 0) for nid, length in records) + name_text
    post = struct.pack(">IIhhIIIII", 0x30000, 0, -100, 50, 0, 0, 0, 0, 0)
    cvt = struct.pack(">hh", 10, 20)
    tables = {b"cmap": cmap, b"cvt ": cvt, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx,
              b"loca": loca, b"maxp": maxp, b"name": name, b"post": post}
    count = len(tables)
    out = struct.pack(">IHHHH", 0x10000, count, 128, 3, count * 16 - 128)
    offset = 12 + 16 * count
    body = b""
    for tag in sorted(tables):
        data = tables[tag]
        out += tag + struct.pack(">III", table_checksum(data), offset + len(body), len(data))
        body += data.ljust((len(data) + 3) // 4 * 4, b"\0")
    return out + body


def fonts():
    font = truetype()
    write("ttfont_fuzzer", "face.ttf", font)
    collection = b"ttcf" + struct.pack(">IIII", 0x10000, 2, 20, 20)
    # Both members are the same font; their table offsets count from the collection's start.
    shifted = bytearray(font)
    count = struct.unpack(">H", font[4:6])[0]
    for i in range(count):
        at = 12 + 16 * i + 8
        shifted[at:at + 4] = struct.pack(">I", struct.unpack(">I", font[at:at + 4])[0] + 20)
    write("ttfont_fuzzer", "face.ttc", collection + bytes(shifted))


# ---- other targets --------------------------------------------------------------------------

def others():
    write("pxldump_fuzzer", "stream.pxl",
          b"\x1b%-12345X@PJL ENTER LANGUAGE=PCLXL\r\n) HP-PCL XL;2;0;Seed\r\n"
          b"\xc0\x00\xf8\x86\xc1\x58\x02\x58\x02\xf8\x89\xc0\x00\xf8\x87\x41"
          b"\xc0\x02\xf8\x25\xc0\x00\xf8\x28\xc0\x01\xf8\x26\x43"
          b"\xc5\x00\x00\x80\x3f\x00\x00\x80\x3f\xf8\x8a\x44\x42"
          b"\x1b%-12345X")
    for name, head in (("small", bytes([1, 7, 0, 0, 0, 5, 0, 0, 0, 2, 80, 1, 0, 0, 0, 0])),
                       ("gray", bytes([2, 16, 0, 0, 0, 9, 0, 0, 0, 0, 90, 2, 1, 0, 0, 0])),
                       ("raw", bytes([0, 0, 1, 0, 0, 0, 1, 0, 0, 3, 50, 3, 2, 1, 0, 0]))):
        write("ljpeg_fuzzer", name, head + bytes((i * 13) & 255 for i in range(96)))
    write("easyset_fuzzer", "empty-list", b"\x00" + bytes(64))
    write("easyset_fuzzer", "order", b"\x01" + "Standard\tA\n".encode("utf-16-le") * 4)
    settings_files()


def devlink():
    """The device replies and the ControlInfo store: a stored image, a record, an interim record
    and the two session answers, each behind the byte that picks its reader."""
    def put(buf, at, data):
        buf[at:at + len(data)] = data

    def sealed(buf, at, size, length_at, text):
        # Without key material the stored form is the text itself and its length.
        put(buf, at, text.encode()[:size - 1])
        put(buf, length_at, struct.pack("<h", min(len(text), size - 1)))

    image = bytearray(54752)
    put(image, 0, b"VECI")
    put(image, 8, struct.pack("<d", 50.11))
    put(image, 20, b"Login")
    put(image, 52, struct.pack("<h", 2))
    item = 56
    sealed(image, item + 1, 81, item + 82, "User ID")
    image[item + 434] = 3
    image[item + 435] = 1
    sealed(image, item + 436, 401, item + 436 + 402, "guest")
    item = 56 + 5464
    sealed(image, item + 1, 81, item + 82, "Office")
    image[item + 435] = 6
    kind = item + 436
    sealed(image, kind, 49, kind + 50, "n")
    image[kind + 54] = 2
    for c, (key, text) in enumerate([("n", "North"), ("s", "South")]):
        at = kind + 56 + c * 200
        sealed(image, at, 49, at + 50, key)
        sealed(image, at + 52, 145, at + 198, text)
    sealed(image, 54696, 49, 54746, "Screen01")
    write("devlink_fuzzer", "image", b"\x00" + bytes(image))

    record = bytearray(36 + 2 * 9028)
    put(record, 0, b"Login")
    put(record, 32, struct.pack("<h", 2))
    put(record, 36 + 1, b"User ID")
    record[36 + 363] = 1
    put(record, 36 + 364, b"guest")
    record[36 + 9028 + 363] = 4
    put(record, 36 + 9028 + 706, struct.pack("<h", 2026) + b"12\0\0\0\0\0\0" + b"17")
    write("devlink_fuzzer", "record", b"\x01" + bytes(record))

    interim = bytearray(4472)
    put(interim, 36, struct.pack("<h", 2))
    put(interim, 4440, b"Screen01")
    put(interim, 40, b"userid")
    interim[40 + 32] = 1
    sealed(interim, 40 + 36, 401, 40 + 438, "alice")
    date = 40 + 440
    put(interim, date, b"when")
    interim[date + 32] = 4
    interim[date + 36] = 4
    for at, length_at, text in [(37, 54, "2026"), (56, 74, "12"), (76, 94, "17"), (136, 154, "-5"), (156, 174, "30")]:
        sealed(interim, date + at, 17, date + length_at, text)
    write("devlink_fuzzer", "interim", b"\x02" + bytes(interim))

    answers = bytearray(344 + 808 + 64)
    put(answers, 0, struct.pack("<H", 443))
    put(answers, 344 + 16, b"MiddleServer")
    put(answers, 344 + 770, b"AccountPassword")
    put(answers, 344 + 804, struct.pack("<I", 7))
    put(answers, 344 + 48, struct.pack("<H", 2))
    put(answers, 344 + 50, struct.pack("<H", 3) + "Main Ü".encode())
    put(answers, 344 + 86, struct.pack("<H", 5) + b"Backup")
    put(answers, 344 + 808, b"UserDefined")
    put(answers, 344 + 808 + 32, b"passphrase")
    write("devlink_fuzzer", "answers", b"\x03" + bytes(answers))



def deviceinput():
    """Outside input of the device-acquire operations and the personal-information import: a
    personal-information file in code page 1252 and in UTF-8, a copy-protect list answer and the
    option answers naming a machine, the overlay list and the header/footer programs, each behind
    the byte that picks its reader."""
    personal = ("[PersonalInfo]\r\nVEUserName = Alice\r\nVEUserKey=\"p\xe9ss word\"\r\n"
                "VESectionName=Dept\r\n; comment\r\nVESectionKey=1234\r\n[Other]\r\nx=y")
    write("deviceinput_fuzzer", "personal-1252", b"\x00" + personal.encode("cp1252"))
    write("deviceinput_fuzzer", "personal-utf8", b"\x01\xef\xbb\xbf" + personal.encode("utf-8"))
    cp = bytearray(388)
    cp[0:2] = struct.pack("<h", 3)
    for i, (number, registered, name) in enumerate([(1, 1, "Secret"), (3, 1, "Caf\u00e9"), (2, 0, "Draft")]):
        at = 4 + i * 48
        cp[at:at + 4] = struct.pack("<I", number)
        cp[at + 4] = registered
        text = name.encode("utf-8")
        cp[at + 5:at + 5 + len(text)] = text
    write("deviceinput_fuzzer", "copyprotect", b"\x02" + bytes(cp))
    rows = bytearray(4 * 64)
    for i, (name, value) in enumerate([("OpHDD", "EnaOpHDD"), ("OpMachine", "QN450-3X")]):
        rows[i * 64:i * 64 + len(name)] = name.encode()
        rows[i * 64 + 32:i * 64 + 32 + len(value)] = value.encode()
    write("deviceinput_fuzzer", "options", b"\x03" + bytes(rows))
    overlays = bytearray(18404)
    overlays[0:2] = struct.pack("<h", 3)
    for i, (number, name, paper, year) in enumerate([(1, "Letterhead", "A4", 2025), (7, "Caf\u00e9", "Custom", 0),
                                                     (101, "Out", "B5", 2024)]):
        at = 4 + i * 184
        overlays[at:at + 4] = struct.pack("<I", number)
        overlays[at + 4] = 1
        for offset, text in [(5, name.encode("utf-8")), (37, paper.encode()), (69, b"Lef"), (101, b"FullColor"),
                             (136, b"04"), (144, b"01"), (152, b"Dpi600x600")]:
            overlays[at + offset:at + offset + len(text)] = text
        overlays[at + 134:at + 136] = struct.pack("<h", year)
    write("deviceinput_fuzzer", "overlays", b"\x04" + bytes(overlays))
    programs = bytearray(20004)
    programs[0:2] = struct.pack("<h", 2)
    for i, (state, name) in enumerate([(b"On", "Office"), (b"Off", "Spare")]):
        at = 4 + i * 1000
        for offset, text in [(0, state), (34, name.encode("utf-8")), (360, b"Date3"), (392, b"Time2"),
                             (424, b"Confidential"), (584, b"On"), (616, b"On"), (712, b"Footer"), (968, b"On")]:
            programs[at + offset:at + offset + len(text)] = text
    write("deviceinput_fuzzer", "headerfooter", b"\x05" + bytes(programs))

def settings_files():
    # A whole-settings file cut to a few keys of every section, and an Easy Set text with lists.
    bom = b"\xef\xbb\xbf"
    whole = ("[DriverInfo]\r\nmodel=\"QN450-3 PCL XL\"\r\nversion=\"1.2.6\"\r\nversionnum=1\r\n"
             "system=\"Windows NT x64\"\r\nlanguage=\"EN-US\"\r\n\r\n[EasySetName]\r\nname=\"DD-SETTING\"\r\n"
             "comment=\"a \\\"quoted\\\" \\r\\n comment\"\r\n\r\n[OEMDEV]\r\nnOrientation=2\r\nnCopies=3\r\n"
             "PTInfoEach[0].szKey=\"InTray1\"\r\nszChapterPage=\"1-3\"\r\nSubTTFontName[2]=\"Courier New\"\r\n\r\n"
             "[ExcelJobCtrl]\r\nExcelJobCtrl=1\r\n\r\n[InterSheet1]\r\nInterSheetListName=\"L\"\r\nISPerPageNum=1\r\n"
             "ISPerPage1.szPageNumber=\"1\"\r\nTabPaper.nGap=2\r\n\r\n[Overlay]\r\nFormListNum=1\r\n"
             "Form1.szPath=\"C:\\\\f.qfm\"\r\n\r\n[Watermark_Private]\r\nWMInfoCnt=1\r\nWMInfo1.szKey=\"K\"\r\n"
             "WMInfo1.crColor=255\r\n\r\n[Watermark_Order]\r\nWMOrderCnt=1\r\nWMOrder1.bPublic=0\r\n\r\n"
             "[DeviceOption]\r\nOptionCount=2\r\nOption1=1\r\nOption2=0\r\n\r\n[SourceTraySetting]\r\nPaperSize1=9\r\n\r\n"
             "[AcquistionSetting]\r\nIPAddress=\"10.0.0.1\"\r\nDevLinkDrvUserPass=\"0A0B\"\r\n\r\n"
             "[InitialSetting]\r\nEMFSpool=1\r\n\r\n[TrailMark]\r\nTrailMark=1\r\n\r\n[CustomPaper]\r\nPaperCount=1\r\n"
             "name1=\"Card\"\r\nwidth1=100000\r\n")
    write("settingsfile_fuzzer", "whole.ini", bom + whole.encode())
    write("settingsfile_fuzzer", "plain.ini", "; comment\r\nlead\r\n[A]\r\n k = v \r\n=x\r\n[]\r\n[B] tail\r\n#x")


# ---- model data (compiled with vdfc) -------------------------------------------------------

MODEL = os.path.join(HERE, "..", "..", "model", "QN450-3")
DEV_SECTIONS = {"MachineInfo", "Version", "FeatureSetting", "PaperSize", "OutPaperSize", "Copies", "DevInfo",
                "InTray", "MediaType", "OutputTray", "Resolution", "Collate", "Staple", "DoubleSides",
                "ColorSetting", "RGBProf", "Text_Destination"}


def cut_model_source(text, sections, entries_per_section):
    out, section, entries, skipping = [], None, 0, False
    for line in text.split("\n"):
        if line.startswith("section "):
            section, entries, skipping = line.split()[1], 0, False
        elif line.startswith("  entry "):
            entries += 1
            skipping = entries > entries_per_section
        elif not line.startswith("    "):
            skipping = False
        if (section is None or sections is None or section in sections) and not skipping:
            out.append(line)
    return "\n".join(out) + "\n"


def compile_source(vdfc, text):
    with tempfile.TemporaryDirectory() as folder:
        source, target = os.path.join(folder, "seed.vdfsrc"), os.path.join(folder, "seed.vdf")
        with open(source, "w") as f:
            f.write(text)
        subprocess.run([vdfc, source, "-o", target], check=True)
        with open(target, "rb") as f:
            return f.read()


def model_data(vdfc):
    def source(name):
        with open(os.path.join(MODEL, name)) as f:
            return f.read()

    dev = compile_source(vdfc, cut_model_source(source("ZEDQ_DEV.vdfsrc"), DEV_SECTIONS, 3))
    bas = compile_source(vdfc, source("ZEDQ_BAS.vdfsrc"))
    write("modeldata_fuzzer", "model.vdf", dev)
    write("modeldata_fuzzer", "base.vdf", bas)
    startup = cut_model_source(source("ZEDQ_DEV.vdfsrc"), {"Version", "UI_Encryption", "EncryptionKey", "MessageStr"}, 40)
    write("prc_startup_fuzzer", "model.vdf", compile_source(vdfc, startup))
    write("prc_startup_fuzzer", "base.vdf", bas)
    write("pjl_fuzzer", "command.vdf", compile_source(vdfc, cut_model_source(source("ZEDQ_CMD.vdfsrc"), None, 3)))
    write("rules_fuzzer", "rules.vdf", compile_source(vdfc, source("ZEDQ_UIC.vdfsrc")))


# ---- the tools' own inputs and the simulated printer ------------------------------------------

EXAMPLES = os.path.join(HERE, "..", "..", "examples")


def example(name):
    with open(os.path.join(EXAMPLES, name), "rb") as f:
        return f.read()


def sheet_scripts():
    write("script_fuzzer", "sheet.txt", example("sheet.txt"))
    write("script_fuzzer", "easyset-save.txt", example("easyset-save.txt"))
    write("script_fuzzer", "every-step.txt",
          'page 2\r\npick 1133 "Tray ""2"""\r\nclick Landscape # comment\ntype Copies 3\nanswer yes\n'
          'file /tmp/set.qes "My set"\nfile in.ini\nadd-page Initialize\nopen-dialog ColorAdjust\n'
          'picture p1\napply\ncancel\nOK\n')
    write("script_fuzzer", "wrong.txt", 'page Basic\npick "Paper Size\n')


def device_scripts():
    write("devscript_fuzzer", "office-printer.ini", example("devices/office-printer.ini"))
    write("devscript_fuzzer", "middle-server.ini", example("devices/middle-server.ini"))
    write("devscript_fuzzer", "usb.ini",
          "# every answer of the device side\nnetwork = 1\nusb = 1\nsupported = 1\n[dev]\n"
          "option.OpHDD = EnaOpHDD\ntray.InTray3 = A4,Portrait,Plain,Normal,White,Off\n"
          "supplies.12 = 2,7,0xFF00FF\nsupplyitems = Toner:0;Drum:1\n"
          "overlays = Form|Letterhead|device;Form2|Invoice|hdd\n"
          "profiles.rgb = sRGB|srgb.icc|device|6;Photo|photo.icc|device|6\n"
          "profiles.destination = Printer|prn.icc|device|10\n"
          "[oap]\nreachable = 1\ncredentialfree = 1\nlogin.required = 1\ndriverpassword.value = password\n"
          "configanswer@4 = 01 02 0a ff\nauthanswer = text:Device\ndrop.DLNKGetFileInfo = 1\n"
          "result.DLNKGetDeviceInfo = 0\n[bdc]\nresult.BdcSetNotifyPrint = 1\n")


def devmode_files():
    # Bit 0: the rest mixed into the driver's own device mode; bit 1: a matching checksum.
    write("devmodefile_fuzzer", "own", b"\x01")
    write("devmodefile_fuzzer", "own-landscape", b"\x03" + bytes(76) + b"\x03")
    write("devmodefile_fuzzer", "public", b"\x00" + devmode(orientation=2, paper=8, copies=3))
    write("devmodefile_fuzzer", "foreign-private", b"\x00" + devmode(extra=7676))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--vdfc":
        model_data(os.path.abspath(sys.argv[2]))
    jobs()
    state_files()
    settings()
    rnd()
    fonts()
    others()
    devlink()
    deviceinput()
    sheet_scripts()
    device_scripts()
    devmode_files()
