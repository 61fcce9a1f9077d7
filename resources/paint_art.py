#!/usr/bin/env python3
"""Paints the artwork of the login subsystem: the splash picture, the window icon in three sizes
and the "Remove User" icon. Pure standard library; run it from anywhere to rewrite the PNG files
beside it. The drawing is deterministic, so the files only change when this script does."""

import math
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class Canvas:
    """An RGBA canvas drawn at `scale` times its size and averaged down when saved, which
    smooths every edge."""

    def __init__(self, width, height, scale=4, background=(0.0, 0.0, 0.0, 0.0)):
        self.width, self.height, self.scale = width, height, scale
        self.w, self.h = width * scale, height * scale
        self.px = [list(background) for _ in range(self.w * self.h)]

    def _blend(self, i, colour, alpha):
        if alpha <= 0.0:
            return
        alpha = min(alpha, 1.0)
        p = self.px[i]
        a0 = p[3]
        a = alpha + a0 * (1.0 - alpha)
        if a <= 0.0:
            return
        for c in range(3):
            p[c] = (colour[c] * alpha + p[c] * a0 * (1.0 - alpha)) / a
        p[3] = a

    def _box(self, x0, y0, x1, y1):
        s = self.scale
        return (max(0, int(x0 * s)), max(0, int(y0 * s)),
                min(self.w, int(math.ceil(x1 * s)) + 1), min(self.h, int(math.ceil(y1 * s)) + 1))

    def each(self, x0, y0, x1, y1):
        """Yields (index, x, y) for the sample points inside a box, in canvas units."""
        bx0, by0, bx1, by1 = self._box(x0, y0, x1, y1)
        s = self.scale
        for sy in range(by0, by1):
            y = (sy + 0.5) / s
            row = sy * self.w
            for sx in range(bx0, bx1):
                yield row + sx, (sx + 0.5) / s, y

    def vertical_gradient(self, stops):
        for sy in range(self.h):
            t = (sy + 0.5) / self.h
            for k in range(len(stops) - 1):
                if stops[k][0] <= t <= stops[k + 1][0]:
                    (t0, c0), (t1, c1) = stops[k], stops[k + 1]
                    f = (t - t0) / (t1 - t0) if t1 > t0 else 0.0
                    colour = [c0[c] + (c1[c] - c0[c]) * f for c in range(3)]
                    break
            for sx in range(self.w):
                self.px[sy * self.w + sx] = colour + [1.0]

    def disc(self, cx, cy, r, colour, alpha=1.0):
        for i, x, y in self.each(cx - r, cy - r, cx + r, cy + r):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                self._blend(i, colour, alpha)

    def ring(self, cx, cy, r, width, colour, alpha=1.0):
        for i, x, y in self.each(cx - r - width, cy - r - width, cx + r + width, cy + r + width):
            d = math.hypot(x - cx, y - cy)
            if abs(d - r) <= width / 2:
                self._blend(i, colour, alpha)

    def glow(self, cx, cy, r, colour, strength=1.0):
        for i, x, y in self.each(cx - r, cy - r, cx + r, cy + r):
            d = math.hypot(x - cx, y - cy) / r
            if d < 1.0:
                self._blend(i, colour, strength * (1.0 - d) ** 2)

    def line(self, x0, y0, x1, y1, width, colour, alpha=1.0):
        half = width / 2
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9
        for i, x, y in self.each(min(x0, x1) - half, min(y0, y1) - half, max(x0, x1) + half, max(y0, y1) + half):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            if (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= half * half:
                self._blend(i, colour, alpha)

    def polygon(self, points, colour, alpha=1.0):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        n = len(points)
        for i, x, y in self.each(min(xs), min(ys), max(xs), max(ys)):
            inside = False
            j = n - 1
            for k in range(n):
                xk, yk = points[k]
                xj, yj = points[j]
                if (yk > y) != (yj > y) and x < (xj - xk) * (y - yk) / (yj - yk) + xk:
                    inside = not inside
                j = k
            if inside:
                self._blend(i, colour, alpha)

    def rounded_rect(self, x0, y0, x1, y1, radius, colour, alpha=1.0):
        for i, x, y in self.each(x0, y0, x1, y1):
            qx = max(x0 + radius - x, 0, x - (x1 - radius))
            qy = max(y0 + radius - y, 0, y - (y1 - radius))
            if qx * qx + qy * qy <= radius * radius and x0 <= x <= x1 and y0 <= y <= y1:
                self._blend(i, colour, alpha)

    def save(self, name):
        s = self.scale
        n = s * s
        rows = []
        for y in range(self.height):
            row = bytearray([0])
            for x in range(self.width):
                r = g = b = a = 0.0
                for sy in range(y * s, y * s + s):
                    base = sy * self.w + x * s
                    for p in self.px[base:base + s]:
                        r += p[0] * p[3]
                        g += p[1] * p[3]
                        b += p[2] * p[3]
                        a += p[3]
                if a > 0:
                    r, g, b = r / a, g / a, b / a
                a /= n
                row += bytes(int(max(0, min(255, round(v * 255)))) for v in (r, g, b, a))
            rows.append(bytes(row))
        write_png(os.path.join(HERE, name), self.width, self.height, b"".join(rows))


def write_png(path, width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def rgb(r, g, b):
    return (r / 255.0, g / 255.0, b / 255.0)


GOLD = rgb(255, 204, 64)
PALE_GOLD = rgb(255, 240, 170)
# The four research branches: Military, Industry, Population, Defense.
BRANCHES = [rgb(222, 64, 52), rgb(232, 142, 40), rgb(70, 190, 90), rgb(70, 140, 235)]


def splash():
    c = Canvas(245, 221, scale=3)
    c.vertical_gradient([
        (0.0, rgb(14, 10, 40)),
        (0.45, rgb(36, 28, 86)),
        (0.75, rgb(30, 44, 92)),
        (1.0, rgb(10, 12, 28)),
    ])
    rnd = random.Random(1606)
    for _ in range(70):
        x, y = rnd.uniform(2, 243), rnd.uniform(2, 150)
        size = rnd.choice([0.45, 0.55, 0.7, 0.9])
        c.disc(x, y, size, rgb(235, 235, 255), rnd.uniform(0.5, 1.0))
    for x, y in [(30, 22), (208, 30), (176, 70), (60, 64)]:
        c.glow(x, y, 5, rgb(200, 210, 255), 0.6)
        c.disc(x, y, 1.1, rgb(255, 255, 255))

    # Golden Knowledge: the orb the four branches race towards.
    orb_x, orb_y = 122.5, 44
    c.glow(orb_x, orb_y, 62, GOLD, 0.55)
    for k in range(16):
        angle = k * math.pi / 8 + math.pi / 16
        length = 30 if k % 2 == 0 else 22
        c.line(orb_x + 18 * math.cos(angle), orb_y + 18 * math.sin(angle),
               orb_x + length * math.cos(angle), orb_y + length * math.sin(angle), 1.6, PALE_GOLD, 0.7)
    c.disc(orb_x, orb_y, 15, rgb(214, 150, 30))
    c.disc(orb_x - 1.5, orb_y - 1.5, 12.5, GOLD)
    c.disc(orb_x - 5, orb_y - 5, 4.5, rgb(255, 250, 220), 0.8)

    # The branches: four levels each, rising from the ground towards the orb.
    columns = [13, 31, 214, 232]
    for x, colour in zip(columns, BRANCHES):
        nodes = [(x + (orb_x - x) * 0.03 * level, 166 - 26 * level) for level in range(4)]
        c.line(nodes[-1][0], nodes[-1][1], orb_x + (x - orb_x) * 0.16, orb_y + 8, 1.4, colour, 0.6)
        for (ax, ay), (bx, by) in zip(nodes, nodes[1:]):
            c.line(ax, ay, bx, by, 2.4, colour, 0.9)
        for nx, ny in nodes:
            c.glow(nx, ny, 8, colour, 0.5)
            c.disc(nx, ny, 3.9, rgb(20, 18, 40))
            c.ring(nx, ny, 3.9, 1.5, colour)
            c.disc(nx, ny, 1.5, colour)

    # The banner behind the name.
    c.polygon([(52, 96), (193, 96), (200, 120), (193, 144), (52, 144), (45, 120)], rgb(12, 10, 30), 0.78)
    c.line(54, 99, 191, 99, 1.0, GOLD, 0.8)
    c.line(54, 141, 191, 141, 1.0, GOLD, 0.8)
    c.polygon([(45, 120), (52, 96), (45, 102), (40, 120), (45, 138), (52, 144)], rgb(90, 30, 40), 0.9)
    c.polygon([(200, 120), (193, 96), (200, 102), (205, 120), (200, 138), (193, 144)], rgb(90, 30, 40), 0.9)

    # Dark hills and a watchtower, where the loading line and the three lines stand.
    hills = [(0, 221), (0, 186)]
    for k in range(0, 246, 5):
        hills.append((k, 184 - 6 * math.sin(k / 23.0) - 4 * math.sin(k / 9.0 + 1.0)))
    hills += [(245, 186), (245, 221)]
    c.polygon(hills, rgb(6, 8, 18))
    c.polygon([(112, 184), (114, 158), (110, 158), (110, 150), (135, 150), (135, 158), (131, 158), (133, 184)],
              rgb(6, 8, 18))
    for k in range(4):
        c.polygon([(110 + 7 * k, 150), (110 + 7 * k, 146), (114 + 7 * k, 146), (114 + 7 * k, 150)], rgb(6, 8, 18))
    c.glow(122.5, 163, 6, GOLD, 0.9)
    c.rounded_rect(120.5, 160, 124.5, 167, 1.5, PALE_GOLD)
    c.save("splash.png")


def icon(size):
    c = Canvas(size, size, scale=6)
    k = size / 32.0
    c.rounded_rect(1 * k, 1 * k, 31 * k, 31 * k, 7 * k, rgb(30, 24, 76))
    centre = 16 * k
    for j, colour in enumerate(BRANCHES):
        angle = math.pi / 4 + j * math.pi / 2
        ex, ey = centre + 11 * k * math.cos(angle), centre + 11 * k * math.sin(angle)
        c.line(centre, centre, ex, ey, max(1.6, 2.4 * k), colour)
        c.disc(ex, ey, 3.3 * k, colour)
    c.glow(centre, centre, 12 * k, GOLD, 0.6)
    c.disc(centre, centre, 6.5 * k, rgb(214, 150, 30))
    c.disc(centre - 0.6 * k, centre - 0.6 * k, 5.3 * k, GOLD)
    c.disc(centre - 2.2 * k, centre - 2.2 * k, 1.8 * k, rgb(255, 250, 220), 0.85)
    c.save("icon-%d.png" % size)


def dispose():
    c = Canvas(32, 32, scale=6)
    c.disc(16, 16, 13.5, rgb(120, 20, 24))
    c.disc(16, 16, 12.5, rgb(210, 44, 44))
    c.disc(14, 12, 7, rgb(240, 110, 100), 0.35)
    for (x0, y0, x1, y1) in [(10.5, 10.5, 21.5, 21.5), (21.5, 10.5, 10.5, 21.5)]:
        c.line(x0, y0, x1, y1, 3.6, rgb(255, 255, 255))
    c.save("dispose.png")


if __name__ == "__main__":
    splash()
    for size in (16, 32, 64):
        icon(size)
    dispose()
