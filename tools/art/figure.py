"""`Figure`: drawing through a local transform, so widths and radii scale with it. The hero
and the enemies are drawn in their own units through one.
"""

from art.geometry import ellipse_pts, rrect_pts
from art.paints import ball, lin


class Figure:
    """Drawing through a local transform; widths and radii scale with it."""

    def __init__(self, cv, xf, ow=1.7):
        self.cv, self.xf, self.ow = cv, xf, ow

    def at(self, xf):
        return Figure(self.cv, xf, self.ow)

    def P(self, pts):
        return self.cv.poly(self.xf.pts(pts))

    def E(self, cx, cy, rx, ry=None, rot=0.0):
        return self.P(ellipse_pts(cx, cy, rx, ry, rot))

    def R(self, x0, y0, x1, y1, r):
        return self.P(rrect_pts(x0, y0, x1, y1, r))

    def L(self, pts, w):
        return self.cv.stroke(self.xf.pts(pts), w * self.xf.s)

    def ball(self, cx, cy, rx, ry, base, **kw):
        X, Y = self.xf.p(cx, cy)
        return ball(X, Y, rx * self.xf.s, ry * self.xf.s, base, **kw)

    def lin(self, p0, p1, stops):
        return lin(self.xf.p(*p0), self.xf.p(*p1), stops)

    def part(self, mask, paint, ow=None):
        self.cv.part(mask, paint, (self.ow if ow is None else ow) * self.xf.s)

    def fill(self, mask, paint, alpha=1.0):
        self.cv.fill(mask, paint, alpha)

    def glow(self, mask, color, radius, alpha=1.0):
        self.cv.glow(mask, color, radius * self.xf.s, alpha)

    def shine(self, cx, cy, rx, ry, rot=0.0, alpha=150):
        self.fill(self.E(cx, cy, rx, ry, rot), (255, 255, 255, alpha))
