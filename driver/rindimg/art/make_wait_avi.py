#!/usr/bin/env python3
"""Draws the wait window's animation (run from this folder): a RIFF AVI of 12 uncompressed frames of
32 x 32 pixels at 24 bits, 100 ms each, showing a ring of eight dots with the lit dot going round.
Padded with a JUNK chunk to 39,424 bytes."""
import math
import struct

W = H = 32
FRAMES = 12
TOTAL = 39424


def chunk(fourcc, data):
    pad = b'\0' if len(data) % 2 else b''
    return fourcc + struct.pack('<I', len(data)) + data + pad


def lst(kind, data):
    return b'LIST' + struct.pack('<I', len(data) + 4) + kind + data


def frame(n):
    px = bytearray(b'\xff' * (W * H * 3))
    lit = n * 8 / FRAMES
    for d in range(8):
        a = 2 * math.pi * d / 8
        cx, cy = 16 + 10 * math.cos(a), 16 + 10 * math.sin(a)
        dist = (d - lit) % 8
        shade = int(min(200, dist * 28))
        for y in range(H):
            for x in range(W):
                if (x - cx) ** 2 + (y - cy) ** 2 <= 6.5:
                    o = ((H - 1 - y) * W + x) * 3
                    px[o:o + 3] = bytes((255, 120 + shade // 3, shade))  # blue to pale
    return bytes(px)


frames = [frame(n) for n in range(FRAMES)]
size = W * H * 3
avih = struct.pack('<IIIIIIIIII4I', 100000, size * 10, 0, 0x10, FRAMES, 0, 1, size, W, H, 0, 0, 0, 0)
strh = b'vids' + b'DIB ' + struct.pack('<IHHIIIIIIIIhhhh', 0, 0, 0, 0, 1, 10, 0, FRAMES, size, 0xFFFFFFFF, 0, 0, 0, W, H)
strf = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 24, 0, size, 0, 0, 0, 0)
hdrl = lst(b'hdrl', chunk(b'avih', avih) + lst(b'strl', chunk(b'strh', strh) + chunk(b'strf', strf)))
movi = lst(b'movi', b''.join(chunk(b'00db', f) for f in frames))
idx = b''
offset = 4
for f in frames:
    idx += b'00db' + struct.pack('<III', 0x10, offset, len(f))
    offset += 8 + len(f)
idx1 = chunk(b'idx1', idx)
body = hdrl + movi + idx1
junk_len = TOTAL - 12 - len(body) - 8
assert junk_len >= 0
body = hdrl + chunk(b'JUNK', b'\0' * junk_len) + movi + idx1
data = b'RIFF' + struct.pack('<I', len(body) + 4) + b'AVI ' + body
assert len(data) == TOTAL, len(data)
with open('wait11141.avi', 'wb') as out:
    out.write(data)
