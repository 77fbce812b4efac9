#!/usr/bin/env python3
"""Renders the launcher's icon set from its vector source.

icons.txt describes every icon on a 24 x 24 design grid with a few flat
primitives; icon_index.h gives each icon its index. This tool draws every icon
at every size with anti-aliasing (no imaging library needed) and writes:
  icons_<size>.png  one strip per size, icon i at x = i * size (32-bit RGBA)
  app.ico, tray.ico the program and tray icons (32-bit DIB entries)

  mkicons.py --numbered list_icons.txt out_dir
draws a source whose icons are numbered 1..N instead (the pictures of the
lists, installed into Icons\) and writes out_dir/<n>.ico for each.
"""
import math
import os
import re
import struct
import sys
import zlib

SIZES = [16, 24, 32, 48, 64, 96]
ICO_SIZES = {'app.ico': ('kIconApp', [16, 24, 32, 48, 64, 128]),
             'tray.ico': ('kIconTray', [16, 20, 24, 32, 48])}


def fail(msg):
    sys.stderr.write('mkicons: ' + msg + '\n')
    sys.exit(1)


# --- geometry: every primitive becomes groups of polygons (even-odd inside a
# group, groups united) -------------------------------------------------------

def circle_pts(cx, cy, rx, ry, scale, a0=0.0, a1=360.0):
    n = max(12, int(max(rx, ry) * scale * 4 * abs(a1 - a0) / 360.0))
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n)))
            for i in range(n + (0 if abs(a1 - a0) >= 360 else 1))]


def rrect_pts(x, y, w, h, r, scale):
    r = max(0.0, min(r, w / 2, h / 2))
    if r <= 0:
        return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    pts = []
    for cx, cy, a in ((x + w - r, y + r, -90), (x + w - r, y + h - r, 0),
                      (x + r, y + h - r, 90), (x + r, y + r, 180)):
        pts += circle_pts(cx, cy, r, r, scale, a, a + 90)
    return pts


def stroke_groups(pts, w, scale):
    groups = []
    h = w / 2
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        dx, dy = x1 - x0, y1 - y0
        ln = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / ln * h, dx / ln * h
        groups.append([[(x0 + nx, y0 + ny), (x1 + nx, y1 + ny),
                        (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]])
    for x, y in pts:
        groups.append([circle_pts(x, y, h, h, scale)])
    return groups


def nums(args, n, what):
    if len(args) < n:
        fail('%s needs %d numbers' % (what, n))
    return [float(a) for a in args[:n]]


def points(args):
    out = []
    for a in args:
        x, y = a.split(',')
        out.append((float(x), float(y)))
    return out


def shape_groups(kind, args, scale):
    if kind == 'rect':
        x, y, w, h = nums(args, 4, kind)
        r = float(args[4]) if len(args) > 4 else 0.0
        return [[rrect_pts(x, y, w, h, r, scale)]]
    if kind == 'rectline':
        sw, x, y, w, h, r = nums(args, 6, kind)
        return [[rrect_pts(x - sw / 2, y - sw / 2, w + sw, h + sw, r + sw / 2, scale),
                 rrect_pts(x + sw / 2, y + sw / 2, w - sw, h - sw, max(0, r - sw / 2), scale)]]
    if kind == 'circle':
        cx, cy, r = nums(args, 3, kind)
        return [[circle_pts(cx, cy, r, r, scale)]]
    if kind == 'ellipse':
        cx, cy, rx, ry = nums(args, 4, kind)
        return [[circle_pts(cx, cy, rx, ry, scale)]]
    if kind == 'ring':
        sw, cx, cy, r = nums(args, 4, kind)
        return [[circle_pts(cx, cy, r + sw / 2, r + sw / 2, scale),
                 circle_pts(cx, cy, r - sw / 2, r - sw / 2, scale)]]
    if kind == 'ering':
        sw, cx, cy, rx, ry = nums(args, 5, kind)
        return [[circle_pts(cx, cy, rx + sw / 2, ry + sw / 2, scale),
                 circle_pts(cx, cy, rx - sw / 2, ry - sw / 2, scale)]]
    if kind == 'arc':
        sw, cx, cy, r, a0, a1 = nums(args, 6, kind)
        outer = circle_pts(cx, cy, r + sw / 2, r + sw / 2, scale, a0, a1)
        inner = circle_pts(cx, cy, r - sw / 2, r - sw / 2, scale, a0, a1)
        ends = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)))
                for a in (a0, a1)]
        return [[outer + inner[::-1]]] + [[circle_pts(x, y, sw / 2, sw / 2, scale)] for x, y in ends]
    if kind == 'poly':
        return [[points(args)]]
    if kind == 'line':
        return stroke_groups(points(args[1:]), float(args[0]), scale)
    if kind == 'star':
        cx, cy, ro, ri, n = nums(args, 5, kind)
        n = int(n)
        pts = []
        for i in range(2 * n):
            r = ro if i % 2 == 0 else ri
            a = math.radians(-90 + 180.0 * i / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        return [[pts]]
    if kind == 'gear':
        cx, cy, ro, ri, n = nums(args, 5, kind)
        n = int(n)
        pts = []
        for i in range(n):
            base = 360.0 * i / n
            step = 360.0 / n
            for frac, r in ((0.0, ri), (0.18, ro), (0.5, ro), (0.68, ri)):
                a = math.radians(base + step * frac)
                pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        return [[pts]]
    fail('unknown primitive ' + kind)


# --- rasterising --------------------------------------------------------------

def coverage(group, size, scale):
    """Coverage (0..1) of one even-odd polygon group, per pixel."""
    sub = 8 if size <= 32 else 4
    edges = []
    ymin, ymax = size, 0
    for poly in group:
        pts = [(x * scale, y * scale) for x, y in poly]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
            if y0 == y1:
                continue
            edges.append((x0, y0, x1, y1))
            ymin = min(ymin, y0, y1)
            ymax = max(ymax, y0, y1)
    cov = {}
    w = 1.0 / sub
    for row in range(max(0, int(ymin)), min(size, int(math.ceil(ymax)) + 1)):
        acc = [0.0] * size
        touched = False
        for k in range(sub):
            sy = row + (k + 0.5) / sub
            xs = sorted(x0 + (sy - y0) * (x1 - x0) / (y1 - y0)
                        for x0, y0, x1, y1 in edges
                        if (y0 <= sy < y1) or (y1 <= sy < y0))
            for xa, xb in zip(xs[0::2], xs[1::2]):
                xa, xb = max(0.0, xa), min(float(size), xb)
                if xb <= xa:
                    continue
                touched = True
                ia, ib = int(xa), int(xb)
                if ia == ib:
                    acc[ia] += (xb - xa) * w
                    continue
                acc[ia] += (ia + 1 - xa) * w
                for i in range(ia + 1, ib):
                    acc[i] += w
                if ib < size:
                    acc[ib] += (xb - ib) * w
        if touched:
            cov[row] = acc
    return cov


def render(icon, size):
    scale = size / 24.0
    canvas = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]  # premultiplied
    for color, kind, args in icon:
        shape = {}
        for group in shape_groups(kind, args, scale):
            for row, acc in coverage(group, size, scale).items():
                cur = shape.setdefault(row, [0.0] * size)
                for i, c in enumerate(acc):
                    if c > cur[i]:
                        cur[i] = c
        for row, acc in shape.items():
            for i, c in enumerate(acc):
                c = min(1.0, c)
                if c <= 0:
                    continue
                px = canvas[row * size + i]
                if color is None:  # erase
                    for j in range(4):
                        px[j] *= (1 - c)
                    continue
                r, g, b, a = color
                sa = a * c
                px[0] = r * sa + px[0] * (1 - sa)
                px[1] = g * sa + px[1] * (1 - sa)
                px[2] = b * sa + px[2] * (1 - sa)
                px[3] = sa + px[3] * (1 - sa)
    out = bytearray()
    for r, g, b, a in canvas:
        if a <= 0.0:
            out += b'\0\0\0\0'
            continue
        out += bytes((min(255, int(r / a * 255 + 0.5)), min(255, int(g / a * 255 + 0.5)),
                      min(255, int(b / a * 255 + 0.5)), min(255, int(a * 255 + 0.5))))
    return out  # RGBA rows, top-down


# --- files --------------------------------------------------------------------

def png(width, height, rgba):
    def chunk(tag, data):
        return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)
    raw = b''.join(b'\0' + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def ico(images):
    """images: list of (size, rgba). 32-bit DIB entries with an AND mask."""
    head = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    dirs, blobs = b'', b''
    for size, rgba in images:
        bmp = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        for y in range(size - 1, -1, -1):
            for x in range(size):
                r, g, b, a = rgba[(y * size + x) * 4:(y * size + x) * 4 + 4]
                bmp += bytes((b, g, r, a))
        stride = ((size + 31) // 32) * 4
        for y in range(size - 1, -1, -1):
            row = bytearray(stride)
            for x in range(size):
                if rgba[(y * size + x) * 4 + 3] == 0:
                    row[x // 8] |= 0x80 >> (x % 8)
            bmp += bytes(row)
        dirs += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(bmp), offset)
        offset += len(bmp)
        blobs += bmp
    return head + dirs + blobs


# --- sources ------------------------------------------------------------------

def read_index(header):
    names = {}
    for m in re.finditer(r'\b(kIcon\w+)\s*=\s*(\d+)\s*,', open(header, encoding='utf-8').read()):
        if m.group(1) != 'kIconCount':
            names[m.group(1)] = int(m.group(2))
    count = re.search(r'\bkIconCount\s*=\s*(\d+)', open(header, encoding='utf-8').read())
    if not count:
        fail('kIconCount missing in ' + header)
    return names, int(count.group(1))


def read_icons(path):
    palette, macros, icons = {}, {}, {}
    current, target = None, None
    for no, line in enumerate(open(path, encoding='utf-8'), 1):
        line = line.split('#', 1)[0].strip() if not line.lstrip().startswith('color') else line.strip()
        if not line:
            continue
        parts = line.split()
        if parts[0] == 'color':
            h = parts[2].lstrip('#')
            palette[parts[1]] = tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)) + (1.0,)
        elif parts[0] in ('icon', 'macro'):
            current = []
            target = (icons if parts[0] == 'icon' else macros, parts[1])
        elif parts[0] == 'end':
            target[0][target[1]] = current
            current = None
        elif parts[0] == 'use':
            current += macros[parts[1]]
        else:
            if current is None:
                fail('%s:%d: shape outside an icon' % (path, no))
            kind, cname = parts[0], parts[1]
            alpha = 1.0
            if '@' in cname:
                cname, a = cname.split('@')
                alpha = float(a)
            if cname == 'clear':
                color = None
            elif cname in palette:
                color = palette[cname][:3] + (alpha,)
            else:
                fail('%s:%d: unknown colour %s' % (path, no, cname))
            current.append((color, kind, parts[2:]))
    return icons


NUMBERED_SIZES = [16, 24, 32, 48]


def numbered(src, out):
    icons = read_icons(src)
    if not all(name.isdigit() for name in icons):
        fail('%s: icons are named by their numbers' % src)
    numbers = sorted(int(name) for name in icons)
    if numbers != list(range(1, len(numbers) + 1)):
        fail('%s: numbers must run 1..N without gaps' % src)
    os.makedirs(out, exist_ok=True)
    for name, icon in icons.items():
        with open(os.path.join(out, '%d.ico' % int(name)), 'wb') as f:
            f.write(ico([(s, render(icon, s)) for s in NUMBERED_SIZES]))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == '--numbered':
        numbered(sys.argv[2], sys.argv[3])
        return
    if len(sys.argv) != 4:
        fail('usage: mkicons.py icons.txt icon_index.h out_dir | --numbered list_icons.txt out_dir')
    src, header, out = sys.argv[1:]
    names, count = read_index(header)
    icons = read_icons(src)
    by_index = {}
    for name, idx in names.items():
        if name not in icons:
            fail('no drawing for ' + name)
        by_index[idx] = icons[name]
    for name in icons:
        if name not in names:
            fail('drawing %s has no index' % name)
    if sorted(by_index) != list(range(count)):
        fail('indices must run 0..kIconCount-1 without gaps')
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        strip = bytearray(count * size * size * 4)
        for idx in range(count):
            img = render(by_index[idx], size)
            for y in range(size):
                row = img[y * size * 4:(y + 1) * size * 4]
                at = (y * count * size + idx * size) * 4
                strip[at:at + size * 4] = row
        with open(os.path.join(out, 'icons_%d.png' % size), 'wb') as f:
            f.write(png(count * size, size, strip))
    for fname, (name, sizes) in ICO_SIZES.items():
        with open(os.path.join(out, fname), 'wb') as f:
            f.write(ico([(s, render(icons[name], s)) for s in sizes]))


if __name__ == '__main__':
    main()
