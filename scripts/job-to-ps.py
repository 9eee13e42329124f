#!/usr/bin/env python3
"""Writes a job description (platform/engine/JOBS.md) as PostScript, so that Ghostscript can print
the same pages for a comparison: scripts/job-to-ps.py JOB > OUT.ps

Covers what the examples use: text in Arial and Times New Roman (Ghostscript's metric equivalents
Helvetica and Times), pens, solid, hatched and image brushes, lines, boxes, frames, rectangles,
Beziers, paths, rectangle clips, images (PPM) at their size or stretched, and the three gradient
kinds (rectangles as axial shadings, triangles as Gouraud-shaded triangles). Coordinates are the
job's device pixels of an A4 page at 600 dots per inch, from the top left."""
import os
import shlex
import sys


def colour(text):
    v = int(text.lstrip('#'), 16)
    return ((v >> 16) & 255) / 255, ((v >> 8) & 255) / 255, (v & 255) / 255


def rgb(c):
    return '%.4f %.4f %.4f' % c


def ps_string(text):
    return '(' + text.replace('\\', '\\\\').replace('(', '\\(').replace(')', '\\)') + ')'


def strip_comment(line):
    # '#' starts a comment outside quotes, except in #rrggbb colours.
    quoted = False
    for i, ch in enumerate(line):
        if ch == '"' and (i == 0 or line[i - 1] != '\\'):
            quoted = not quoted
        elif ch == '#' and not quoted:
            digits = line[i + 1:i + 7]
            if not (len(digits) == 6 and all(c in '0123456789abcdefABCDEF' for c in digits)):
                return line[:i]
    return line


def load_ppm(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b'P6' or int(fields[3]) != 255:
        sys.exit('%s: only binary PPM with maximum 255' % path)
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


FACES = {
    ('arial', False, False): 'Helvetica', ('arial', True, False): 'Helvetica-Bold',
    ('arial', False, True): 'Helvetica-Oblique', ('arial', True, True): 'Helvetica-BoldOblique',
    ('times new roman', False, False): 'Times-Roman', ('times new roman', True, False): 'Times-Bold',
    ('times new roman', False, True): 'Times-Italic', ('times new roman', True, True): 'Times-BoldItalic',
}
HATCH = {  # lines of an 8 x 8 cell
    'horizontal': ['0 4 moveto 8 4 lineto'], 'vertical': ['4 0 moveto 4 8 lineto'],
    'fdiagonal': ['0 0 moveto 8 8 lineto'], 'bdiagonal': ['0 8 moveto 8 0 lineto'],
    'cross': ['0 4 moveto 8 4 lineto', '4 0 moveto 4 8 lineto'],
    'diagcross': ['0 0 moveto 8 8 lineto', '0 8 moveto 8 0 lineto'],
}


def main():
    job = sys.argv[1]
    folder = os.path.dirname(job)
    out = sys.stdout
    images = {}

    def image_name(file):
        if file not in images:
            images[file] = ('Img%d' % len(images), load_ppm(os.path.join(folder, file)))
        return images[file][0]

    lines = [shlex.split(strip_comment(l)) for l in open(job, encoding='utf-8')]
    body = []
    pages = 0
    state = {}

    def reset():
        state.update(font='/Helvetica findfont [100 0 0 -100 0 0] makefont', text=(0, 0, 0),
                     pen=dict(width=1, color=(0, 0, 0), dash='[] 0', join=0, cap=0), brush=None,
                     clipped=False)

    def set_pen():
        p = state['pen']
        body.append('%s setrgbcolor %d setlinewidth %s setdash %d setlinejoin %d setlinecap' %
                    (rgb(p['color']), max(p['width'], 1), p['dash'], p['join'], p['cap']))

    def fill(path):
        b = state['brush']
        if b is None or path is None:
            return
        if b[0] == 'solid':
            body.append('%s setrgbcolor %s fill' % (rgb(b[1]), path))
        else:
            body.append('%s setpattern %s fill' % (b[1], path))

    def stroke(path):
        if state['pen'] is None:
            return
        set_pen()
        body.append('%s stroke' % path)

    patterns = 0
    for words in lines:
        if not words:
            continue
        op, args = words[0], words[1:]
        if op == 'document' or op == 'devmode':
            continue
        if op == 'page':
            pages += 1
            reset()
            body.append('%%%%Page: %d %d' % (pages, pages))
            body.append('<< /PageSize [595 842] >> setpagedevice')
            body.append('[0.12 0 0 -0.12 0 842] concat')
        elif op == 'end':
            if state['clipped']:
                body.append('grestore')
            body.append('showpage')
        elif op == 'font':
            size = next((int(a[5:]) for a in args[1:] if a.startswith('size=')), 12) * 600 / 72
            key = (args[0].lower(), 'bold' in args, 'italic' in args)
            state['font'] = '/%s findfont [%g 0 0 %g 0 0] makefont' % (FACES.get(key, 'Helvetica'), size, -size)
        elif op == 'textcolor':
            state['text'] = colour(args[0])
        elif op == 'text':
            body.append('%s setfont %s setrgbcolor %s %s moveto %s show' %
                        (state['font'], rgb(state['text']), args[0], args[1], ps_string(args[2])))
        elif op == 'pen':
            if args[0] == 'none':
                state['pen'] = None
                continue
            p = dict(width=1, color=(0, 0, 0), dash='[] 0', join=0, cap=0)
            for a in args:
                k, _, v = a.partition('=')
                if k == 'width':
                    p['width'] = int(v)
                elif k == 'color':
                    p['color'] = colour(v)
                elif k == 'style' and v != 'solid':
                    w = max(p['width'], 1)
                    p['dash'] = {'dash': '[%d %d] 0' % (3 * w, 2 * w), 'dot': '[%d %d] 0' % (w, 2 * w)}.get(
                        v, '[%d %d %d %d] 0' % (3 * w, 2 * w, w, 2 * w))
                elif k == 'join':
                    p['join'] = {'miter': 0, 'round': 1, 'bevel': 2}[v]
                elif k == 'cap':
                    p['cap'] = {'flat': 0, 'round': 1, 'square': 2}[v]
            state['pen'] = p
        elif op == 'brush':
            if args[0] == 'none':
                state['brush'] = None
            elif args[0] == 'solid':
                state['brush'] = ('solid', colour(args[1]))
            else:
                patterns += 1
                name = '/Pat%d' % patterns
                if args[0] == 'hatch':
                    fore = colour(args[2])
                    back = colour(args[3]) if len(args) > 3 else (1, 1, 1)
                    paint = '%s setrgbcolor 0 0 8 8 rectfill %s setrgbcolor 1 setlinewidth %s stroke' % (
                        rgb(back), rgb(fore), ' '.join(HATCH[args[1]]))
                    size = (8, 8)
                else:
                    img = image_name(args[1])
                    w, h = images[args[1]][1][:2]
                    paint = '%d %d 8 [1 0 0 1 0 0] %s false 3 colorimage' % (w, h, img)
                    size = (w, h)
                body.append('%s << /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 %d %d] /XStep %d '
                            '/YStep %d /PaintProc { pop %s } >> matrix makepattern def' %
                            (name, size[0], size[1], size[0], size[1], paint))
                state['brush'] = ('pattern', name[1:])
        elif op in ('rect', 'box', 'frame'):
            x, y, w, h = map(int, args[:4])
            path = '%d %d moveto %d 0 rlineto 0 %d rlineto %d 0 rlineto closepath' % (x, y, w, h, -w)
            if op != 'frame':
                fill(path)
            if op != 'rect':
                stroke(path)
        elif op == 'line':
            stroke('%s %s moveto %s %s lineto' % tuple(args[:4]))
        elif op == 'polyline':
            pts = args
            stroke('%s %s moveto ' % (pts[0], pts[1]) +
                   ' '.join('%s %s lineto' % (pts[i], pts[i + 1]) for i in range(2, len(pts), 2)))
        elif op == 'bezier':
            pts = args
            stroke('%s %s moveto ' % (pts[0], pts[1]) +
                   ' '.join('%s %s %s %s %s %s curveto' % tuple(pts[i:i + 6]) for i in range(2, len(pts), 6)))
        elif op == 'path':
            kind, rest = args[0], args[1:]
            rule = 'fill'
            if rest and rest[0] in ('winding', 'alternate'):
                rule = 'fill' if rest[0] == 'winding' else 'eofill'
                rest = rest[1:]
            steps, i = [], 0
            while i < len(rest):
                step = rest[i]
                if step == 'move':
                    steps.append('%s %s moveto' % (rest[i + 1], rest[i + 2]))
                    i += 3
                elif step == 'close':
                    steps.append('closepath')
                    i += 1
                else:
                    n = 2 if step == 'line' else 6
                    i += 1
                    while i < len(rest) and rest[i] not in ('move', 'line', 'bezier', 'close'):
                        steps.append(' '.join(rest[i:i + n]) + (' lineto' if n == 2 else ' curveto'))
                        i += n
            path = ' '.join(steps)
            if kind in ('fill', 'both') and state['brush']:
                b = state['brush']
                paint = '%s setrgbcolor' % rgb(b[1]) if b[0] == 'solid' else '%s setpattern' % b[1]
                body.append('%s %s %s' % (paint, path, rule))
            if kind in ('stroke', 'both'):
                stroke(path)
        elif op == 'clip':
            if state['clipped']:
                body.append('grestore')
                state['clipped'] = False
            if args[0] == 'rect':
                body.append('gsave %s rectclip' % ' '.join(args[1:]))
                state['clipped'] = True
        elif op == 'image':
            img = image_name(args[0])
            w, h = images[args[0]][1][:2]
            x, y = int(args[1]), int(args[2])
            dw, dh = (int(args[3]), int(args[4])) if len(args) > 4 and '=' not in args[3] else (w, h)
            body.append('gsave %d %d translate %d %d scale %d %d 8 [%d 0 0 %d 0 0] %s false 3 colorimage grestore' %
                        (x, y, dw, dh, w, h, w, h, img))
        elif op == 'gradient':
            if args[0] in ('hrect', 'vrect'):
                x1, y1, c1, x2, y2, c2 = args[1:7]
                x1, y1, x2, y2 = map(int, (x1, y1, x2, y2))
                coords = '%d 0 %d 0' % (x1, x2) if args[0] == 'hrect' else '0 %d 0 %d' % (y1, y2)
                body.append('gsave %d %d %d %d rectclip << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [%s] '
                            '/Function << /FunctionType 2 /Domain [0 1] /C0 [%s] /C1 [%s] /N 1 >> '
                            '/Extend [true true] >> shfill grestore' %
                            (min(x1, x2), min(y1, y2), abs(x2 - x1), abs(y2 - y1), coords, rgb(colour(c1)),
                             rgb(colour(c2))))
            else:
                v = args[1:10]
                data = ' '.join('0 %s %s %s' % (v[i], v[i + 1], rgb(colour(v[i + 2]))) for i in range(0, 9, 3))
                body.append('<< /ShadingType 4 /ColorSpace /DeviceRGB /DataSource [%s] >> shfill' % data)
        else:
            sys.exit('%s: %s is not written as PostScript' % (job, op))

    out.write('%%!PS-Adobe-3.0\n%%%%Pages: %d\n%%%%EndComments\n' % pages)
    for name, (w, h, data) in images.values():
        out.write('/%s <%s> def\n' % (name, data.hex()))
    for line in body:
        out.write(line + '\n')
    out.write('%%EOF\n')


main()
