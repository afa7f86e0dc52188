"""Motifs the full-screen pictures share: clouds, sunbursts, twinkles, dot and stripe
patterns, hills, and the opaque 640 x 960 background canvas.
"""

import math

import numpy as np
from PIL import ImageDraw

from art.canvas import BG_SS, Canvas
from art.geometry import star_pts
from art.paints import vgrad
from art.palette import WHITE, darker, hexc, lighter, with_alpha


def cloud_mask(cv, x, y, w):
    parts = [
        cv.rrect(x - w * 0.48, y - w * 0.12, x + w * 0.48, y + w * 0.12, w * 0.12),
        cv.ellipse(x - w * 0.25, y - w * 0.08, w * 0.19),
        cv.ellipse(x + 0.02 * w, y - w * 0.16, w * 0.25),
        cv.ellipse(x + w * 0.26, y - w * 0.06, w * 0.17),
    ]
    return cv.union(*parts)


def draw_cloud(cv, x, y, w, top=WHITE, bottom=hexc("#d4e6ff"), alpha=1.0, rim=None):
    m = cloud_mask(cv, x, y, w)
    if rim is not None:
        cv.fill(cv.dilate(m, max(1.5, w * 0.012)), rim, alpha)
    cv.fill(m, vgrad(y - w * 0.4, y + w * 0.12, top, bottom), alpha)
    cv.fill(cv.inter(m, cv.shift(m, 0, w * 0.05)), (255, 255, 255, 0))


def sunburst(cv, cx, cy, n, color, alpha, r=1600):
    m = cv.blank()
    d = ImageDraw.Draw(m)
    for k in range(n):
        a0 = 2 * math.pi * k / n
        a1 = a0 + math.pi / n
        d.polygon(
            [
                (cx * cv.ss, cy * cv.ss),
                ((cx + r * math.cos(a0)) * cv.ss, (cy + r * math.sin(a0)) * cv.ss),
                ((cx + r * math.cos(a1)) * cv.ss, (cy + r * math.sin(a1)) * cv.ss),
            ],
            fill=255,
        )
    cv.fill(m, color, alpha)


def twinkles(cv, rng, n, box, rmin, rmax, color=WHITE, alpha=(120, 230), dots=0.5):
    x0, y0, x1, y1 = box
    for _ in range(n):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        r = rng.uniform(rmin, rmax)
        a = rng.uniform(*alpha)
        if rng.uniform() < dots:
            cv.fill(cv.ellipse(x, y, r * 0.45), with_alpha(color, a))
        else:
            m = cv.poly(star_pts(x, y, r, r * 0.28, 4, rot=0))
            cv.glow(m, with_alpha(color, a * 0.6), r * 0.5)
            cv.fill(m, with_alpha(color, a))


def dot_pattern(cv, step, r, color, offset_rows=True):
    m = cv.blank()
    d = ImageDraw.Draw(m)
    ss = cv.ss
    for j, y in enumerate(range(0, cv.h + step, step)):
        off = step / 2 if (offset_rows and j % 2) else 0
        for x in np.arange(-step + off, cv.w + step, step):
            d.ellipse([(x - r) * ss, (y - r) * ss, (x + r) * ss, (y + r) * ss], fill=255)
    cv.fill(m, color)


def stripe_pattern(cv, step, width, color, slope=1.0):
    m = cv.blank()
    d = ImageDraw.Draw(m)
    ss = cv.ss
    H = cv.h
    for x in range(-int(H * slope) - step, cv.w + step, step):
        d.polygon(
            [
                (x * ss, H * ss),
                ((x + width) * ss, H * ss),
                ((x + width + H * slope) * ss, 0),
                ((x + H * slope) * ss, 0),
            ],
            fill=255,
        )
    cv.fill(m, color)


def hills(cv, base_y, amp, waves, phase, color, outline=None, shade=0.25):
    pts = [(0, cv.h + 10)]
    for i in range(161):
        x = cv.w * i / 160
        y = (
            base_y
            - amp * math.sin(2 * math.pi * waves * i / 160 + phase)
            - amp * 0.35 * math.sin(2 * math.pi * waves * 2.3 * i / 160 + phase * 1.7)
        )
        pts.append((x, y))
    pts.append((cv.w, cv.h + 10))
    m = cv.poly(pts)
    if outline is not None:
        cv.fill(cv.dilate(m, 2.0), outline)
    cv.fill(m, vgrad(base_y - amp * 1.4, cv.h, lighter(color, shade), darker(color, shade)))
    return m


def bg_canvas():
    return Canvas(640, 960, ss=BG_SS, bg=(0, 0, 0, 255))
