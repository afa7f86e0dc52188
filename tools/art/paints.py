"""Paints: functions of a canvas region that return float RGBA arrays (linear and radial
gradients, a shaded ball, a vertical ramp).
"""

import numpy as np

from art.palette import darker, lighter


def ramp(t, stops):
    t = np.clip(t, 0.0, 1.0)
    pos = [p for p, _ in stops]
    out = np.empty(t.shape + (4,), np.float32)
    for ch in range(4):
        out[..., ch] = np.interp(t, pos, [c[ch] for _, c in stops])
    return out


def lin(p0, p1, stops):
    def paint(cv, bb):
        X, Y = cv.grid(bb)
        dx, dy = p1[0] - p0[0], p1[1] - p0[1]
        t = ((X - p0[0]) * dx + (Y - p0[1]) * dy) / max(dx * dx + dy * dy, 1e-9)
        return ramp(t, stops)

    return paint


def rad(c, r, stops, ry=None):
    ry = r if ry is None else ry

    def paint(cv, bb):
        X, Y = cv.grid(bb)
        t = np.sqrt(((X - c[0]) / r) ** 2 + ((Y - c[1]) / ry) ** 2)
        return ramp(t, stops)

    return paint


def ball(cx, cy, rx, ry, base, spread=1.0, hl=0.55, dk=0.45):
    """Soft 'lit from the top left' shading for a roundish part."""
    light = lighter(base, hl)
    dark = darker(base, dk)
    r = max(rx, ry) * 1.9 * spread
    return rad(
        (cx - rx * 0.45, cy - ry * 0.5), r, [(0.0, light), (0.33, base), (0.72, base), (1.0, dark)]
    )


def vgrad(y0, y1, top, bottom, mid=None):
    stops = [(0.0, top), (1.0, bottom)] if mid is None else [(0.0, top), (0.5, mid), (1.0, bottom)]
    return lin((0, y0), (0, y1), stops)
