#!/usr/bin/env python3
"""Paints the client's artwork: the splash picture, the program icon, the "Remove User" icon and
the icons of the message boxes. Each picture is drawn by one function on an SVG canvas, a
scalable picture the client renders at the screen's own resolution; the build renders the
program icon's SVG at the desktop's fixed icon sizes. Pure standard library; run it from
anywhere to rewrite the files beside it. The drawing is deterministic, so the files only change
when this script does."""

import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))


class SvgCanvas:
    """Drawing calls written as the elements of an SVG picture whose units are the canvas units."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.defs = []
        self.body = []

    @staticmethod
    def _colour(colour):
        return "#%02x%02x%02x" % tuple(int(max(0, min(255, round(v * 255)))) for v in colour)

    @staticmethod
    def _n(value):
        text = "%.3f" % value
        return text.rstrip("0").rstrip(".") if "." in text else text

    def _paint(self, colour, alpha, kind="fill"):
        text = '%s="%s"' % (kind, self._colour(colour))
        if alpha < 1.0:
            text += ' %s-opacity="%s"' % (kind, self._n(max(0.0, alpha)))
        return text

    def _gradient_id(self):
        return "g%d" % len(self.defs)

    def vertical_gradient(self, stops):
        gid = self._gradient_id()
        parts = ['<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">' % gid]
        for t, colour in stops:
            parts.append('<stop offset="%s" stop-color="%s"/>' % (self._n(t), self._colour(colour)))
        parts.append("</linearGradient>")
        self.defs.append("".join(parts))
        self.body.append('<rect x="0" y="0" width="%s" height="%s" fill="url(#%s)"/>'
                         % (self._n(self.width), self._n(self.height), gid))

    def disc(self, cx, cy, r, colour, alpha=1.0):
        self.body.append('<circle cx="%s" cy="%s" r="%s" %s/>'
                         % (self._n(cx), self._n(cy), self._n(r), self._paint(colour, alpha)))

    def ring(self, cx, cy, r, width, colour, alpha=1.0):
        self.body.append('<circle cx="%s" cy="%s" r="%s" fill="none" %s stroke-width="%s"/>'
                         % (self._n(cx), self._n(cy), self._n(r), self._paint(colour, alpha, "stroke"),
                            self._n(width)))

    def glow(self, cx, cy, r, colour, strength=1.0):
        # The raster glow fades as (1 - d) squared from the centre; the stops follow that curve.
        gid = self._gradient_id()
        parts = ['<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">'
                 % (gid, self._n(cx), self._n(cy), self._n(r))]
        for k in range(11):
            d = k / 10.0
            parts.append('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>'
                         % (self._n(d), self._colour(colour), self._n(min(1.0, strength * (1.0 - d) ** 2))))
        parts.append("</radialGradient>")
        self.defs.append("".join(parts))
        self.body.append('<circle cx="%s" cy="%s" r="%s" fill="url(#%s)"/>'
                         % (self._n(cx), self._n(cy), self._n(r), gid))

    def line(self, x0, y0, x1, y1, width, colour, alpha=1.0):
        self.body.append('<line x1="%s" y1="%s" x2="%s" y2="%s" %s stroke-width="%s" stroke-linecap="round"/>'
                         % (self._n(x0), self._n(y0), self._n(x1), self._n(y1), self._paint(colour, alpha, "stroke"),
                            self._n(width)))

    def polygon(self, points, colour, alpha=1.0):
        coords = " ".join("%s,%s" % (self._n(x), self._n(y)) for x, y in points)
        self.body.append('<polygon points="%s" fill-rule="evenodd" %s/>' % (coords, self._paint(colour, alpha)))

    def rounded_rect(self, x0, y0, x1, y1, radius, colour, alpha=1.0):
        self.body.append('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" ry="%s" %s/>'
                         % (self._n(x0), self._n(y0), self._n(x1 - x0), self._n(y1 - y0), self._n(radius),
                            self._n(radius), self._paint(colour, alpha)))

    def stroke_path(self, d, width, colour, alpha=1.0):
        """A path in SVG notation, stroked with round ends; only the SVG pictures use it."""
        self.body.append('<path d="%s" fill="none" %s stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"/>'
                         % (d, self._paint(colour, alpha, "stroke"), self._n(width)))

    def save(self, name):
        text = ['<?xml version="1.0" encoding="UTF-8"?>',
                '<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" width="%s" height="%s" '
                'viewBox="0 0 %s %s">' % (self._n(self.width), self._n(self.height), self._n(self.width),
                                          self._n(self.height))]
        if self.defs:
            text.append("<defs>")
            text.extend(self.defs)
            text.append("</defs>")
        text.extend(self.body)
        text.append("</svg>")
        with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
            f.write("\n".join(text) + "\n")


def rgb(r, g, b):
    return (r / 255.0, g / 255.0, b / 255.0)


GOLD = rgb(255, 204, 64)
PALE_GOLD = rgb(255, 240, 170)
# The four research branches: Military, Industry, Population, Defense.
BRANCHES = [rgb(222, 64, 52), rgb(232, 142, 40), rgb(70, 190, 90), rgb(70, 140, 235)]


def splash(c):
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


def icon(c, size):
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


def dispose(c):
    c.disc(16, 16, 13.5, rgb(120, 20, 24))
    c.disc(16, 16, 12.5, rgb(210, 44, 44))
    c.disc(14, 12, 7, rgb(240, 110, 100), 0.35)
    for (x0, y0, x1, y1) in [(10.5, 10.5, 21.5, 21.5), (21.5, 10.5, 10.5, 21.5)]:
        c.line(x0, y0, x1, y1, 3.6, rgb(255, 255, 255))


# The icons of the message boxes, 32 x 32: the toolkit's own are small bitmaps on some desktops.
WHITE = rgb(255, 255, 255)
BLUE_DARK, BLUE = rgb(22, 68, 150), rgb(52, 120, 220)


def warning(c):
    c.polygon([(16, 2.5), (30.5, 28.5), (1.5, 28.5)], rgb(150, 104, 0))
    c.polygon([(16, 5), (28.4, 27.2), (3.6, 27.2)], rgb(255, 208, 40))
    c.polygon([(16, 5), (22, 15.8), (10, 15.8)], rgb(255, 236, 140), 0.5)
    c.rounded_rect(14.3, 11, 17.7, 21, 1.5, rgb(40, 30, 0))
    c.disc(16, 24, 1.9, rgb(40, 30, 0))


def critical(c):
    c.disc(16, 16, 14.5, rgb(120, 14, 18))
    c.disc(16, 16, 13.3, rgb(214, 40, 40))
    c.disc(13.5, 11.5, 7.5, rgb(246, 120, 110), 0.3)
    for (x0, y0, x1, y1) in [(10, 10, 22, 22), (22, 10, 10, 22)]:
        c.line(x0, y0, x1, y1, 4.0, WHITE)


def information(c):
    c.disc(16, 16, 14.5, BLUE_DARK)
    c.disc(16, 16, 13.3, BLUE)
    c.disc(13.5, 11.5, 7.5, rgb(150, 196, 255), 0.3)
    c.disc(16, 9.2, 2.2, WHITE)
    c.rounded_rect(14.1, 13, 17.9, 24.5, 1.4, WHITE)


def question(c):
    c.disc(16, 16, 14.5, BLUE_DARK)
    c.disc(16, 16, 13.3, BLUE)
    c.disc(13.5, 11.5, 7.5, rgb(150, 196, 255), 0.3)
    c.stroke_path("M11.6,12.2 C11.6,8.9 13.6,7.2 16.2,7.2 C18.9,7.2 20.6,9 20.6,11.3 C20.6,14.6 16.2,15 16.2,18.8",
                  3.4, WHITE)
    c.disc(16.2, 24, 2.1, WHITE)


def draw(function, canvas, name, *args):
    function(canvas, *args)
    canvas.save(name)


if __name__ == "__main__":
    draw(splash, SvgCanvas(245, 221), "splash.svg")
    draw(icon, SvgCanvas(32, 32), "brisklore.svg", 32)
    draw(dispose, SvgCanvas(32, 32), "dispose.svg")
    for picture in (warning, critical, information, question):
        draw(picture, SvgCanvas(32, 32), "%s.svg" % picture.__name__)
