"""Point lists for the masks (in canvas pixel units of the final image) and `Xf`, the affine
map from a figure's local units to canvas pixels.
"""

import math

import numpy as np


def ellipse_pts(cx, cy, rx, ry=None, rot=0.0, n=None):
    ry = rx if ry is None else ry
    if n is None:
        n = max(48, int((rx + ry) * 2.5))
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        x, y = rx * math.cos(a), ry * math.sin(a)
        pts.append((cx + x * c - y * s, cy + x * s + y * c))
    return pts


def arc_pts(cx, cy, rx, ry, a0, a1, n=32):
    return [
        (
            cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / (n - 1))),
            cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / (n - 1))),
        )
        for i in range(n)
    ]


def rrect_pts(x0, y0, x1, y1, r, n=10):
    r = max(0.0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))
    pts = []
    for cx, cy, a0 in (
        (x1 - r, y0 + r, -90),
        (x1 - r, y1 - r, 0),
        (x0 + r, y1 - r, 90),
        (x0 + r, y0 + r, 180),
    ):
        for i in range(n + 1):
            a = math.radians(a0 + 90 * i / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star_pts(cx, cy, r_out, r_in, n=5, rot=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart_pts(cx, cy, size, n=120):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append((cx + x * size / 32, cy + y * size / 32))
    return pts


def quad_pts(p0, p1, p2, n=24):
    out = []
    for i in range(n):
        t = i / (n - 1)
        out.append(
            (
                (1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
                (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1],
            )
        )
    return out


class Xf:
    """Affine map from a figure's local units to canvas pixels."""

    def __init__(self, cx=0.0, cy=0.0, s=1.0, rot=0.0, flipx=False, m=None):
        if m is not None:
            self.m = m
        else:
            c, sn = math.cos(math.radians(rot)), math.sin(math.radians(rot))
            fx = -1.0 if flipx else 1.0
            self.m = np.array([[s * c * fx, -s * sn, cx], [s * sn * fx, s * c, cy]])
        self.s = math.sqrt(abs(np.linalg.det(self.m[:, :2])))

    def p(self, x, y):
        return (
            self.m[0, 0] * x + self.m[0, 1] * y + self.m[0, 2],
            self.m[1, 0] * x + self.m[1, 1] * y + self.m[1, 2],
        )

    def pts(self, pts):
        return [self.p(x, y) for x, y in pts]

    def sub(self, rot=0.0, pivot=(0.0, 0.0), dx=0.0, dy=0.0, scale=1.0):
        """A child transform rotated about a local pivot (then shifted)."""
        c, sn = math.cos(math.radians(rot)), math.sin(math.radians(rot))
        px, py = pivot
        local = np.array(
            [
                [c * scale, -sn * scale, px - c * scale * px + sn * scale * py + dx],
                [sn * scale, c * scale, py - sn * scale * px - c * scale * py + dy],
                [0, 0, 1],
            ]
        )
        full = np.vstack([self.m, [0, 0, 1]]) @ local
        return Xf(m=full[:2])
