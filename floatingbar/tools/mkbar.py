#!/usr/bin/env python3
"""Draws the floating bar's pictures (no imaging library needed).

  mkbar.py OUT_DIR
writes
  Bar.png   200 x 73, 32-bit RGBA: a frosted glass strip with three
            translucent oval pads, one under each slot
  Bar120.png, Bar144.png, Bar192.png
            the same drawn for screens of 120, 144 and 192 DPI (250 x 91,
            300 x 110, 400 x 146)
  Hand.cur  a 50 x 51 colour hand cursor, hot spot (0, 0)
"""
import math
import os
import struct
import sys
import zlib

W, H = 200, 73
# Centre of each slot's icon (the icons are drawn at x = 16, 81, 148 and
# y = 8, 32 px): the pads lie under them, nearly centred. The bar's code
# holds the same numbers (kSlots in hx_bar.h).
PADS = [32, 97, 164]
PAD_Y, PAD_RX, PAD_RY = 27, 29, 24
# The DPIs the bar is drawn for, besides 96, and their files.
DPIS = [(120, 'Bar120.png'), (144, 'Bar144.png'), (192, 'Bar192.png')]


def scaled(v, dpi):
    """A length of the 96-DPI bar on a screen of `dpi`, rounded as MulDiv does."""
    return int(v * dpi / 96 + 0.5)


def clamp(v):
    return max(0, min(255, int(round(v))))


def over(dst, src):
    """Straight-alpha 'source over' of two (r, g, b, a) tuples, 0..255."""
    sa = src[3] / 255.0
    da = dst[3] / 255.0
    oa = sa + da * (1 - sa)
    if oa <= 0:
        return (0, 0, 0, 0)
    return tuple(clamp((src[i] * sa + dst[i] * da * (1 - sa)) / oa) for i in range(3)) + (clamp(oa * 255),)


def rrect_cover(x, y, left, top, right, bottom, r):
    """Coverage (0..1) of pixel (x, y) by a rounded rectangle, 4x4 samples."""
    # A pixel well inside or well outside needs no samples.
    cx = min(max(x + 0.5, left + r), right - r)
    cy = min(max(y + 0.5, top + r), bottom - r)
    inside_box = left + 1 <= x and x + 1 <= right - 1 and top + 1 <= y and y + 1 <= bottom - 1
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    if inside_box and d <= r - 1:
        return 1.0
    if x + 1 < left or x > right or y + 1 < top or y > bottom or d > r + 1:
        return 0.0
    hits = 0
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            cx = min(max(px, left + r), right - r)
            cy = min(max(py, top + r), bottom - r)
            if left <= px <= right and top <= py <= bottom and (px - cx) ** 2 + (py - cy) ** 2 <= r * r:
                hits += 1
    return hits / 16.0


def ellipse_cover(x, y, cx, cy, rx, ry):
    d = math.hypot((x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry)
    margin = 1.0 / min(rx, ry)
    if d <= 1 - margin:
        return 1.0
    if d >= 1 + margin:
        return 0.0
    hits = 0
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            if ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1:
                hits += 1
    return hits / 16.0


def bar_pixels(dpi=96):
    """The bar for a screen of `dpi`: every length of the 96-DPI drawing scaled."""
    k = dpi / 96.0
    w, h = scaled(W, dpi), scaled(H, dpi)
    pad_y, rx, ry = PAD_Y * k, PAD_RX * k, PAD_RY * k
    line = k  # the rim and the pads' rings
    px = [[(0, 0, 0, 0)] * w for _ in range(h)]
    for y in range(h):
        t = y / (h - 1)
        for x in range(w):
            # The glass strip: a vertical gradient, a light rim.
            body = rrect_cover(x, y, line, line, w - line, h - line, 16 * k)
            if body > 0:
                col = (clamp(236 - 60 * t), clamp(244 - 40 * t), 255, clamp((118 - 34 * t) * body))
                px[y][x] = over(px[y][x], col)
                inner = rrect_cover(x, y, 2 * line, 2 * line, w - 2 * line, h - 2 * line, 16 * k - line)
                rim = body - inner
                if rim > 0:
                    px[y][x] = over(px[y][x], (255, 255, 255, clamp(200 * rim)))
            # The glossy upper half.
            gloss = rrect_cover(x, y, 4 * k, 3 * k, w - 4 * k, 30 * k, 12 * k)
            if gloss > 0:
                px[y][x] = over(px[y][x], (255, 255, 255, clamp(40 * gloss * (1 - y / (30.0 * k)))))
            # The pads: an oval under each slot, lighter towards its centre.
            for cx in PADS:
                cx *= k
                if abs(x + 0.5 - cx) > rx + 2 or abs(y + 0.5 - pad_y) > ry + 2:
                    continue
                c = ellipse_cover(x, y, cx, pad_y, rx, ry)
                if c > 0:
                    d = math.hypot((x + 0.5 - cx) / rx, (y + 0.5 - pad_y) / ry)
                    a = (70 + 70 * (1 - d)) * c
                    px[y][x] = over(px[y][x], (250, 252, 255, clamp(a)))
                ring = c - ellipse_cover(x, y, cx, pad_y, rx - line, ry - line)
                if ring > 0:
                    px[y][x] = over(px[y][x], (90, 130, 200, clamp(150 * ring)))
    return px, w, h


def png(pixels, w, h):
    raw = b''.join(b'\x00' + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


# The hand: a pointing index finger drawn as rounded rectangles on a 50 x 51
# grid, its tip at the hot spot (0, 0).
HAND = [
    (0, 0, 9, 24, 4.5),     # index finger
    (0, 16, 36, 48, 10),    # palm
    (9, 14, 17, 30, 4),     # middle finger
    (17, 16, 25, 32, 4),    # ring finger
    (25, 19, 33, 34, 4),    # little finger
    (28, 30, 42, 40, 5),    # thumb
]


def hand_pixels(w=50, h=51):
    px = [[(0, 0, 0, 0)] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            outline = max(rrect_cover(x, y, l - 1, t - 1, r + 1, b + 1, rad + 1) for l, t, r, b, rad in HAND)
            fill = max(rrect_cover(x, y, l, t, r, b, rad) for l, t, r, b, rad in HAND)
            if outline > 0:
                px[y][x] = (20, 20, 20, clamp(255 * outline))
            if fill > 0:
                shade = 255 - 30 * (y / h)
                px[y][x] = over(px[y][x], (clamp(shade), clamp(shade), clamp(shade), clamp(255 * fill)))
    return px


def cur(pixels, w, h, hot=(0, 0)):
    """A one-image .cur file with a 32-bit BGRA image and its AND mask."""
    xor = b''.join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(pixels) for p in row)
    stride = ((w + 31) // 32) * 4
    mask = b''
    for row in reversed(pixels):
        bits = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    header = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    return (struct.pack('<HHH', 0, 2, 1) +
            struct.pack('<BBBBHHII', w, h, 0, 0, hot[0], hot[1], len(image), 6 + 16) + image)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for dpi, name in [(96, 'Bar.png')] + DPIS:
        with open(os.path.join(out, name), 'wb') as f:
            f.write(png(*bar_pixels(dpi)))
    with open(os.path.join(out, 'Hand.cur'), 'wb') as f:
        f.write(cur(hand_pixels(), 50, 51))


if __name__ == '__main__':
    main()
