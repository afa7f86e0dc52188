#!/usr/bin/python3
"""Generates every picture, sound and music track that peekshot ships.

Run from anywhere:  /usr/bin/python3 tools/gen_assets.py
Needs python3-numpy and python3-pil; music and sounds are encoded with oggenc
(vorbis-tools). Everything is drawn or synthesised from code with fixed seeds,
so a re-run reproduces the same files.

Pictures are drawn at SS times their final size and box-filtered down, which
gives clean anti-aliased edges without any external art. World sprites use 2
texture pixels per stage unit (a 64-unit enemy is a 128 px PNG).
"""

import math
import shutil
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = Path(__file__).resolve().parents[1]
ASSETS = ROOT / "assets"
SPRITES = ASSETS / "sprites"
MUSIC = ASSETS / "music"
SOUNDS = ASSETS / "sounds"
FONTS = ASSETS / "fonts"
FONT_SRC = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
FONT_COPYRIGHT = Path("/usr/share/doc/fonts-dejavu-core/copyright")

SS = 4  # supersampling factor for sprites

# ---------------------------------------------------------------------------
# Palette: one outline colour and a handful of hues shared by every picture,
# so sprites, buttons and backgrounds read as one game.
# ---------------------------------------------------------------------------


def hexc(s, a=255):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), a)


OUT = hexc("#2a1b3d")  # plum outline used everywhere
WHITE = (255, 255, 255, 255)
WARM_WHITE = hexc("#fff8ec")
DARK = hexc("#2a1b3d")

SKIN = hexc("#ffd3b4")
HELMET = hexc("#ff8a3d")
LENS = hexc("#5fe3ff")
SUIT = hexc("#3f7cff")
SCARF = hexc("#ff4d6d")
BOOT = hexc("#8a4b2f")
PACK = hexc("#e6ebf5")
METAL = hexc("#8a94ad")
GOLD = hexc("#ffcf3f")
CHEEK = hexc("#ff7a8a", 120)

STAGE_THEMES = {
    1: dict(base=hexc("#4fb8ff"), light=hexc("#a8e4ff"), dark=hexc("#2a78d6")),  # sky
    2: dict(base=hexc("#ff8a4c"), light=hexc("#ffd08a"), dark=hexc("#d9485f")),  # sunset
    3: dict(base=hexc("#3a4fb8"), light=hexc("#6f86ea"), dark=hexc("#1c2466")),  # night
    4: dict(base=hexc("#8e4fe0"), light=hexc("#c79bff"), dark=hexc("#3d1a7a")),  # space
}


def mix(c1, c2, t):
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c1, c2))


def lighter(c, t):
    return mix(c, WARM_WHITE[:3] + (c[3],), t)


def darker(c, t):
    return mix(c, DARK[:3] + (c[3],), t)


def with_alpha(c, a):
    return (c[0], c[1], c[2], int(a))


# ---------------------------------------------------------------------------
# Geometry helpers (point lists in canvas pixel units of the final image)
# ---------------------------------------------------------------------------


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


# ---------------------------------------------------------------------------
# Paints: functions of the canvas region that return float RGBA arrays
# ---------------------------------------------------------------------------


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


# ---------------------------------------------------------------------------
# Canvas
# ---------------------------------------------------------------------------


def _dilate_arr(a, r):
    """Grey-scale dilation by a disc of radius r (pixels), row-run decomposition."""
    if r <= 0:
        return a
    ri = int(math.ceil(r))
    h, w = a.shape
    pad = np.zeros((h + 2 * ri, w + 2 * ri), np.float32)
    pad[ri : ri + h, ri : ri + w] = a
    # Horizontal running maxima of every half-width needed, by doubling.
    runs = {}

    def hrun(k):
        # Max over the window [x-k, x+k], built from power-of-two windows.
        if k in runs:
            return runs[k]
        width = 2 * k + 1
        cur, step, offs, acc = pad, 1, 0, None
        n = pad.shape[1]
        while width:
            if width & 1:
                sh = np.zeros_like(cur)
                if offs < n:
                    sh[:, : n - offs] = cur[:, offs:]
                acc = sh if acc is None else np.maximum(acc, sh)
                offs += step
            width >>= 1
            if width:
                nxt = cur.copy()
                if step < n:
                    np.maximum(cur[:, : n - step], cur[:, step:], out=nxt[:, : n - step])
                cur, step = nxt, step * 2
        res = np.zeros_like(acc)
        res[:, k:] = acc[:, : n - k]
        runs[k] = res
        return res

    out = np.zeros((h, w), np.float32)
    for dy in range(-ri, ri + 1):
        if abs(dy) > r:
            continue
        k = int(math.floor(math.sqrt(max(r * r - dy * dy, 0.0))))
        row = hrun(k)
        np.maximum(out, row[ri + dy : ri + dy + h, ri : ri + w], out=out)
    return out


class Canvas:
    def __init__(self, w, h, ss=SS, bg=(0, 0, 0, 0)):
        self.w, self.h, self.ss = w, h, ss
        self.img = Image.new("RGBA", (w * ss, h * ss), bg)

    @property
    def size(self):
        return self.img.size

    def grid(self, bb):
        x = (np.arange(bb[0], bb[2], dtype=np.float32) + 0.5) / self.ss
        y = (np.arange(bb[1], bb[3], dtype=np.float32) + 0.5) / self.ss
        return np.meshgrid(x, y)

    # -- masks ------------------------------------------------------------
    def blank(self):
        return Image.new("L", self.size, 0)

    def full(self):
        return Image.new("L", self.size, 255)

    def poly(self, pts):
        m = self.blank()
        ImageDraw.Draw(m).polygon([(x * self.ss, y * self.ss) for x, y in pts], fill=255)
        return m

    def ellipse(self, cx, cy, rx, ry=None, rot=0.0):
        return self.poly(ellipse_pts(cx, cy, rx, ry, rot))

    def rrect(self, x0, y0, x1, y1, r):
        return self.poly(rrect_pts(x0, y0, x1, y1, r))

    def rect(self, x0, y0, x1, y1):
        return self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])

    def stroke(self, pts, width, closed=False):
        m = self.blank()
        d = ImageDraw.Draw(m)
        sp = [(x * self.ss, y * self.ss) for x, y in pts]
        if closed:
            sp = sp + [sp[0]]
        w = max(1, int(round(width * self.ss)))
        if len(sp) > 1:
            d.line(sp, fill=255, width=w, joint="curve")
        rr = width * self.ss / 2
        ends = [sp[0], sp[-1]] if not closed else []
        for x, y in ends:
            d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=255)
        return m

    def text(self, text, size, cx, cy, font=None, stroke=0):
        """Mask of text whose ink box is centred on (cx, cy)."""
        font = ImageFont.truetype(str(font or FONT_SRC), int(size * self.ss))
        tmp = Image.new(
            "L",
            (
                int(len(text) * size * self.ss * 1.2 + 40 * self.ss),
                int(size * self.ss * 2 + 40 * self.ss),
            ),
            0,
        )
        ImageDraw.Draw(tmp).text(
            (20 * self.ss, 20 * self.ss),
            text,
            font=font,
            fill=255,
            stroke_width=int(stroke * self.ss),
            stroke_fill=255,
        )
        bb = tmp.getbbox()
        if bb is None:
            return self.blank()
        glyph = tmp.crop(bb)
        m = self.blank()
        m.paste(
            glyph,
            (
                int(round(cx * self.ss - glyph.width / 2)),
                int(round(cy * self.ss - glyph.height / 2)),
            ),
        )
        return m

    # -- mask algebra -----------------------------------------------------
    @staticmethod
    def union(*ms):
        a = np.asarray(ms[0], np.uint8)
        for m in ms[1:]:
            a = np.maximum(a, np.asarray(m, np.uint8))
        return Image.fromarray(a, "L")

    @staticmethod
    def minus(m, cut):
        a = np.asarray(m, np.int16) - np.asarray(cut, np.int16)
        return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "L")

    @staticmethod
    def inter(m, other):
        a = np.asarray(m, np.float32) * np.asarray(other, np.float32) / 255.0
        return Image.fromarray(np.clip(a + 0.5, 0, 255).astype(np.uint8), "L")

    def dilate(self, m, r):
        bb = m.getbbox()
        if bb is None or r <= 0:
            return m
        rp = r * self.ss
        ri = int(math.ceil(rp)) + 2
        W, H = m.size
        x0, y0 = max(bb[0] - ri, 0), max(bb[1] - ri, 0)
        x1, y1 = min(bb[2] + ri, W), min(bb[3] + ri, H)
        a = np.asarray(m, np.float32)[y0:y1, x0:x1]
        out = _dilate_arr(a, rp)
        res = self.blank()
        res.paste(Image.fromarray(np.clip(out, 0, 255).astype(np.uint8), "L"), (x0, y0))
        return res

    def blur(self, m, r):
        return m.filter(ImageFilter.GaussianBlur(r * self.ss))

    def shift(self, m, dx, dy):
        res = self.blank()
        res.paste(m, (int(round(dx * self.ss)), int(round(dy * self.ss))))
        return res

    def alpha_mask(self):
        return self.img.getchannel("A")

    # -- painting ---------------------------------------------------------
    def fill(self, mask, paint, alpha=1.0):
        bb = mask.getbbox()
        if bb is None:
            return
        m = np.asarray(mask.crop(bb), np.float32) / 255.0 * alpha
        if isinstance(paint, tuple):
            col = np.empty(m.shape + (4,), np.float32)
            col[...] = paint
        elif isinstance(paint, Image.Image):
            col = np.asarray(paint.crop(bb).convert("RGBA"), np.float32)
        else:
            col = paint(self, bb)
        sa = col[..., 3] / 255.0 * m
        dst = np.asarray(self.img.crop(bb), np.float32)
        da = dst[..., 3] / 255.0
        oa = sa + da * (1 - sa)
        rgb = (
            col[..., :3] * sa[..., None] + dst[..., :3] * (da * (1 - sa))[..., None]
        ) / np.maximum(oa[..., None], 1e-6)
        out = np.dstack([rgb, oa[..., None] * 255.0])
        self.img.paste(Image.fromarray(np.clip(out + 0.5, 0, 255).astype(np.uint8), "RGBA"), bb[:2])

    def outline(self, mask, width, color=OUT):
        self.fill(self.dilate(mask, width), color)

    def part(self, mask, paint, ow=2.0, color=OUT):
        if ow > 0:
            self.outline(mask, ow, color)
        self.fill(mask, paint)

    def glow(self, mask, color, radius, alpha=1.0):
        self.fill(self.blur(mask, radius), color, alpha)

    def sil_outline(self, width, color=OUT):
        """Outline the whole drawing so far (drawn underneath)."""
        a = self.alpha_mask()
        d = self.dilate(a, width)
        under = Image.new("RGBA", self.size, color[:3] + (0,))
        under.putalpha(
            Image.fromarray((np.asarray(d, np.float32) * color[3] / 255.0).astype(np.uint8), "L")
        )
        self.img = Image.alpha_composite(under, self.img)

    def paste_canvas(self, other, alpha=1.0):
        if alpha >= 1.0:
            self.img = Image.alpha_composite(self.img, other.img)
        else:
            self.fill(other.img.getchannel("A"), other.img, alpha)

    def drop_shadow(self, dx, dy, blur, color=(20, 10, 40, 90)):
        a = self.alpha_mask()
        sh = self.shift(self.blur(a, blur) if blur > 0 else a, dx, dy)
        under = Image.new("RGBA", self.size, color[:3] + (0,))
        under.putalpha(
            Image.fromarray((np.asarray(sh, np.float32) * color[3] / 255.0).astype(np.uint8), "L")
        )
        self.img = Image.alpha_composite(under, self.img)

    # -- output -----------------------------------------------------------
    def final(self, opaque=False):
        img = self.img
        if self.ss > 1:
            img = img.convert("RGBa").reduce(self.ss).convert("RGBA")
        if opaque:
            bg = Image.new("RGBA", img.size, (0, 0, 0, 255))
            img = Image.alpha_composite(bg, img)
        else:
            img = bleed(img)
        return img

    def save(self, path, opaque=False):
        img = self.final(opaque)
        img.save(path, optimize=True)
        return img


def bleed(img):
    """Give fully transparent pixels the colour of their nearest ink, so that
    bilinear filtering never pulls black into the edges."""
    a = np.asarray(img, np.float32)
    alpha = a[..., 3:4] / 255.0
    pm = a[..., :3] * alpha
    acc_c = np.zeros_like(pm)
    acc_a = np.zeros_like(alpha)
    src = Image.fromarray(np.clip(np.dstack([pm, alpha * 255]), 0, 255).astype(np.uint8), "RGBA")
    for r in (1, 3, 8):
        b = np.asarray(src.filter(ImageFilter.GaussianBlur(r)), np.float32)
        acc_c += b[..., :3]
        acc_a += b[..., 3:4] / 255.0
    fill_rgb = np.where(acc_a > 1e-4, acc_c / np.maximum(acc_a, 1e-4), OUT[:3])
    rgb = np.where(alpha > 0, a[..., :3], fill_rgb)
    out = np.dstack([rgb, a[..., 3:4]])
    return Image.fromarray(np.clip(out + 0.5, 0, 255).astype(np.uint8), "RGBA")


# ---------------------------------------------------------------------------
# The hero: a kid pilot with an orange helmet, goggles, red scarf, blue suit
# and a twin-tank jet-pack. Drawn in local units (about 110 tall) through an
# Xf, so the same code serves the small play sprite and the big title art.
# ---------------------------------------------------------------------------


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


def flame_pts(x, y, w, length, wobble=0.0, n=28):
    """A teardrop flame hanging down from (x, y)."""
    left, right = [], []
    for i in range(n + 1):
        t = i / n
        hw = w * (1 - t) ** 0.85 * (1.0 + 0.35 * math.sin(math.pi * t))
        cx = x + wobble * t * t
        left.append((cx - hw, y + length * t))
        right.append((cx + hw, y + length * t))
    cap = [
        (x + w * math.cos(math.radians(a)), y - w * 0.6 * math.sin(math.radians(a)))
        for a in range(0, 181, 15)
    ]
    return right[::-1] + cap + left


def draw_flame(f, x, y, w, length, wobble=0.0, alpha=1.0, colors=None):
    outer, mid, core = colors or (hexc("#ff6a1a"), hexc("#ffc93c"), hexc("#fffbe0"))
    g = f.P(flame_pts(x, y, w * 1.5, length * 1.25, wobble))
    f.glow(g, with_alpha(outer, 200 * alpha), 4.0, 0.8)
    f.fill(
        f.P(flame_pts(x, y, w, length, wobble)),
        f.lin((x, y), (x, y + length), [(0, lighter(outer, 0.2)), (1, with_alpha(outer, 0))]),
        alpha,
    )
    f.fill(
        f.P(flame_pts(x, y, w * 0.66, length * 0.72, wobble * 0.7)),
        f.lin((x, y), (x, y + length * 0.72), [(0, mid), (1, with_alpha(mid, 60))]),
        alpha,
    )
    f.fill(f.P(flame_pts(x, y, w * 0.36, length * 0.42, wobble * 0.4)), core, alpha)


def draw_jetpack_tank(f, x0, y0, x1, y1, flame_len, wobble=0.0, smoke=None, flame_alpha=1.0):
    cx = (x0 + x1) / 2
    w = x1 - x0
    # nozzle
    nz = f.P(
        [
            (cx - w * 0.32, y1 - 2),
            (cx + w * 0.32, y1 - 2),
            (cx + w * 0.42, y1 + 5),
            (cx - w * 0.42, y1 + 5),
        ]
    )
    if flame_len > 0:
        draw_flame(f, cx, y1 + 5.5, w * 0.42, flame_len, wobble, flame_alpha)
    f.part(
        nz,
        f.lin(
            (cx - w / 2, 0),
            (cx + w / 2, 0),
            [(0, hexc("#4a5273")), (0.4, hexc("#9aa3c0")), (1, hexc("#3a405c"))],
        ),
    )
    tank = f.R(x0, y0, x1, y1, w * 0.45)
    f.part(
        tank,
        f.lin((x0, 0), (x1, 0), [(0, lighter(PACK, 0.5)), (0.35, PACK), (1, darker(PACK, 0.35))]),
    )
    cap = f.cv.inter(f.R(x0, y0 - 1, x1, y0 + w * 0.75, w * 0.45), tank)
    f.fill(
        cap,
        f.lin((x0, 0), (x1, 0), [(0, lighter(SCARF, 0.35)), (0.4, SCARF), (1, darker(SCARF, 0.3))]),
    )
    f.fill(f.L([(x0 + 1, y0 + w * 0.75), (x1 - 1, y0 + w * 0.75)], 1.0), OUT)
    f.shine(x0 + w * 0.3, (y0 + y1) / 2 + 3, w * 0.09, (y1 - y0) * 0.25, alpha=170)
    if smoke:
        for sx, sy, sr in smoke:
            m = f.E(cx + sx, y1 + 6 + sy, sr)
            f.part(m, f.ball(cx + sx, y1 + 6 + sy, sr, sr, hexc("#b9bfd6")), ow=1.2)


def draw_goggles(f, side=False):
    if side:
        f.fill(f.L(quad_pts((-25, -21), (-8, -43), (12, -36)), 3.4), darker(HELMET, 0.4))
        rim = f.E(17, -35, 7.5, 9.5, 12)
        f.part(rim, f.ball(17, -35, 7.5, 9.5, WARM_WHITE))
        lens = f.E(18, -35, 5.2, 7.0, 12)
        f.fill(lens, f.ball(18, -35, 5.2, 7.0, LENS, hl=0.7))
        f.shine(16.2, -38, 1.6, 2.6, 12, 220)
        return
    for sx in (-1, 1):
        rim = f.E(sx * 10.5, -33, 9.8, 8.6)
        f.part(rim, f.ball(sx * 10.5, -33, 9.8, 8.6, WARM_WHITE))
        lens = f.E(sx * 10.5, -33, 7.2, 6.2)
        f.fill(lens, f.ball(sx * 10.5, -33, 7.2, 6.2, LENS, hl=0.7))
        f.shine(sx * 10.5 - 2.8, -35.3, 2.2, 1.5, -20, 230)
    f.fill(f.R(-2.2, -35, 2.2, -31, 1.5), darker(WARM_WHITE, 0.3))


def draw_head_front(f, mood="happy", blink=False):
    """Head centred about (0, -22), neck at (0, 0)."""
    # ear flaps sit behind the face outline
    for sx in (-1, 1):
        flap = f.E(sx * 24.5, -15, 7.5, 9.5)
        f.part(flap, f.ball(sx * 24.5, -15, 7.5, 9.5, HELMET))
    face = f.E(0, -20, 25, 23.5)
    f.part(face, f.ball(0, -20, 25, 23.5, SKIN, hl=0.4, dk=0.25))
    # helmet dome over the top of the head
    dome = f.cv.minus(f.E(0, -27, 27.5, 23.5), f.E(0, -3, 30, 20))
    f.part(dome, f.ball(0, -30, 27.5, 20, HELMET))
    f.fill(f.cv.inter(f.E(0, -30, 6, 22), dome), with_alpha(lighter(HELMET, 0.35), 170))
    # hair tuft under the rim
    tuft = f.P([(-9, -22.5), (-6, -15.5), (-3, -21), (1, -14.5), (3.5, -21.5), (7, -17), (8, -23)])
    f.part(tuft, hexc("#7a4526"), ow=1.2)
    draw_goggles(f)
    # eyes
    if mood == "dizzy":
        for sx in (-1, 1):
            spiral = []
            for i in range(60):
                t = i / 59
                a = t * 4.2 * math.pi * sx
                r = 0.4 + 5.2 * t
                spiral.append((sx * 9.5 + r * math.cos(a), -13 + r * math.sin(a)))
            f.fill(f.L(spiral, 1.7), OUT)
    elif blink or mood == "joy":
        for sx in (-1, 1):
            f.fill(f.L(arc_pts(sx * 9.5, -11.5, 5, 4.5, 200, 340, 16), 2.4), OUT)
    else:
        for sx in (-1, 1):
            eye = f.E(sx * 9.5, -13, 4.3, 5.8)
            f.fill(eye, OUT)
            f.fill(f.E(sx * 9.5 + 1.4, -15.3, 1.8, 2.1), WHITE)
            f.fill(f.E(sx * 9.5 - 1.2, -10.8, 0.9, 0.9), (255, 255, 255, 200))
    for sx in (-1, 1):
        f.fill(f.E(sx * 16.5, -5.5, 4.6, 2.9), CHEEK)
    # mouth
    if mood in ("happy", "joy"):
        mouth = f.cv.inter(f.E(0, -5.5, 7.0, 6.3), f.R(-10, -5.5, 10, 4, 0))
        f.part(mouth, hexc("#8c2a3c"), ow=1.1)
        f.fill(f.cv.inter(f.E(0, 1.5, 4.5, 3.0), mouth), hexc("#ff7f8e"))
    elif mood == "smile":
        f.fill(f.L(arc_pts(0, -8, 5.5, 4.2, 25, 155, 18), 1.9), OUT)
    elif mood == "dizzy":
        pts = [(-6 + 12 * i / 30, -3.5 + 1.3 * math.sin(i / 30 * 3 * math.pi)) for i in range(31)]
        f.fill(f.L(pts, 1.7), OUT)


def draw_head_side(f):
    """Profile facing right; head about (2, -22)."""
    face = f.E(3, -20, 24.5, 23.5)
    nose = f.E(26.5, -13.5, 3.6, 3.2)
    skin = f.cv.union(face, nose)
    f.part(skin, f.ball(3, -20, 24.5, 23.5, SKIN, hl=0.4, dk=0.25))
    dome = f.cv.minus(f.E(1, -27, 27.5, 23.5), f.E(19, -6, 21, 21))
    f.part(dome, f.ball(0, -30, 27.5, 20, HELMET))
    f.fill(f.cv.inter(f.E(-2, -32, 18, 6, -15), dome), with_alpha(lighter(HELMET, 0.35), 150))
    flap = f.E(-4, -13, 7.5, 9.5)
    f.part(flap, f.ball(-4, -13, 7.5, 9.5, HELMET))
    f.fill(f.E(-4, -13, 3.2, 4.2), darker(HELMET, 0.25))
    tuft = f.P([(8, -23), (12, -15.5), (14, -21), (18, -15.5), (19, -22.5), (22, -18), (21, -25)])
    f.part(tuft, hexc("#7a4526"), ow=1.2)
    draw_goggles(f, side=True)
    eye = f.E(16, -13.5, 3.6, 5.6)
    f.fill(eye, OUT)
    f.fill(f.E(17.3, -15.8, 1.5, 1.9), WHITE)
    f.fill(f.E(8.5, -5.5, 4.5, 2.9), CHEEK)
    f.fill(f.L(arc_pts(19.5, -8, 4.2, 3.4, 30, 140, 14), 1.8), OUT)


def draw_scarf_tail(f, x0, y0, dirx, wave, length=30):
    pts_top, pts_bot = [], []
    for i in range(13):
        t = i / 12
        x = x0 + dirx * length * t
        y = y0 + 3 + 4 * t + wave * math.sin(t * math.pi * 1.6 + 0.4) * t
        hw = 5.0 * (1 - 0.55 * t)
        pts_top.append((x, y - hw))
        pts_bot.append((x, y + hw))
    tip = (x0 + dirx * (length + 5), y0 + 3 + 4 + wave * math.sin(math.pi * 1.6 + 0.4) + 1)
    m = f.P(pts_top + [tip] + pts_bot[::-1])
    f.part(m, f.ball(x0, y0, length, 8, SCARF))
    # a stripe near the end
    st = f.P([pts_top[8], pts_top[9], pts_bot[9], pts_bot[8]])
    f.fill(f.cv.inter(st, m), with_alpha(WARM_WHITE, 230))


def draw_glove(f, x, y, r=5.2):
    g = f.E(x, y, r, r * 0.95)
    f.part(g, f.ball(x, y, r, r, WHITE, dk=0.3))


def draw_arm(f, pts, sleeve=SUIT, w=8.5):
    m = f.L(pts, w)
    f.part(m, f.ball(pts[0][0], pts[0][1], 14, 14, sleeve))


def draw_blaster(f, x, y, rot):
    """Small raygun; (x, y) is the grip, barrel along `rot` degrees."""
    g = f.at(f.xf.sub(rot, (x, y)))
    body = g.R(x - 3.5, y - 16, x + 3.5, y + 3, 3)
    g.part(
        body,
        g.lin(
            (x - 4, 0),
            (x + 4, 0),
            [(0, hexc("#aab4d0")), (0.4, hexc("#e8ecf8")), (1, hexc("#6a7396"))],
        ),
    )
    ring = g.R(x - 4.6, y - 12, x + 4.6, y - 8.5, 1.5)
    g.part(ring, SCARF, ow=1.1)
    tip = g.E(x, y - 17.5, 3.6, 3.2)
    g.glow(tip, with_alpha(LENS, 200), 2.5)
    g.part(tip, g.ball(x, y - 17.5, 3.6, 3.2, LENS, hl=0.8), ow=1.2)


def draw_body_front(f, frame=0):
    legs_swing = [0, 1.0, 0, -1.0][frame % 4]
    for sx in (-1, 1):
        leg = f.L([(sx * 7.5, 30), (sx * (8.5 + legs_swing * sx), 43)], 9.5)
        f.part(leg, f.ball(sx * 8, 34, 8, 10, SUIT))
        boot = f.E(sx * (8.8 + legs_swing * sx), 46.5, 6.6, 5.4)
        f.part(boot, f.ball(sx * 8.8, 46, 6.6, 5.4, BOOT))
        f.fill(f.cv.inter(f.R(sx * 8.8 - 7, 48.5, sx * 8.8 + 7, 53, 0), boot), darker(BOOT, 0.35))
    torso = f.R(-16.5, 1, 16.5, 35, 12)
    f.part(torso, f.ball(0, 14, 18, 20, SUIT))
    belt = f.cv.inter(f.R(-17, 25, 17, 30.5, 0), torso)
    f.fill(belt, hexc("#ffd34d"))
    f.fill(f.L([(-17, 25), (17, 25)], 0.9), OUT)
    f.fill(f.L([(-17, 30.5), (17, 30.5)], 0.9), OUT)
    buckle = f.R(-4, 24, 4, 31.5, 1.5)
    f.part(buckle, hexc("#fff0b0"), ow=1.0)
    badge = f.P(star_pts(0, 13.5, 6.2, 2.8))
    f.part(badge, f.ball(0, 13.5, 6, 6, GOLD), ow=1.1)
    f.shine(-9.5, 11, 2.2, 6, 10, 110)


def draw_scarf_band(f, side=False):
    band = f.E(2 if side else 0, 1.5, 13 if side else 16, 5.2)
    f.part(band, f.ball(0, 0, 16, 6, SCARF))
    f.shine(-5 if not side else -2, 0, 4, 1.3, -5, 120)


def draw_kid_front(cv, xf, frame=0, pose="fly", mood="happy", flame=1.0, extra=None):
    f = Figure(cv, xf)
    flick = [1.0, 0.8, 1.12, 0.9][frame % 4]
    wob = [0.0, -1.5, 1.0, 1.5][frame % 4]
    # jet-pack tanks behind the body
    for sx in (-1, 1):
        x0, x1 = (13, 27) if sx > 0 else (-27, -13)
        if pose == "dizzy":
            smoke = [(wob, 4 + 2 * frame % 3, 3.2), (-wob * 1.5, 10 + 1.5 * (frame % 2), 4.2)]
            draw_jetpack_tank(f, x0, -3, x1, 29, 0, smoke=smoke)
        else:
            draw_jetpack_tank(f, x0, -3, x1, 29, 21 * flick * flame, wobble=wob * sx)
    # scarf tail flutters out to the left
    draw_scarf_tail(
        f,
        -8,
        -1,
        -1,
        [3, 0, -3, 0][frame % 4] if pose != "dizzy" else 1.5,
        length=20 if pose != "title" else 26,
    )
    draw_body_front(f, frame)
    # arms
    if pose == "fly":
        draw_arm(f, [(-14, 7), (-21.5, 17), (-19, 25)])
        draw_glove(f, -19, 26)
        draw_arm(f, [(14, 7), (24, 12), (30, 4)])
    elif pose == "title":
        draw_arm(f, [(-14, 7), (-22, 16), (-17.5, 24)])
        draw_glove(f, -17.5, 25)
    elif pose == "dizzy":
        draw_arm(f, [(-14, 7), (-22, 17), (-24, 27)])
        draw_glove(f, -24.5, 28)
        draw_arm(f, [(14, 7), (22, 17), (24, 27)])
        draw_glove(f, 24.5, 28)
    draw_scarf_band(f)
    if pose == "dizzy":
        tilt = [-7, -3, 7, 3][frame % 4]
        h = f.at(f.xf.sub(tilt, (0, 0)))
        draw_head_front(h, "dizzy")
    else:
        draw_head_front(f, mood)
    if pose == "fly":
        # the raised blaster sits in front of the ear flap
        draw_arm(f, [(24, 12), (30, 4)])
        draw_blaster(f, 30.5, 3.5, 0)
        draw_glove(f, 30, 4)
    elif pose == "title":
        ang = [-14, 0, 14, 0][frame % 4]
        a = f.at(f.xf.sub(ang, (14, 6)))
        draw_arm(a, [(14, 7), (28, 1), (36, -12)])
        hand = a.E(37, -18.5, 6.4, 7.2, 10)
        thumb = a.E(30.8, -15.5, 2.8, 3.8, -35)
        a.part(thumb, WHITE, ow=1.3)
        a.part(hand, a.ball(37, -18.5, 6.4, 7.2, WHITE, dk=0.3))
        for dx in (-2.6, 0.4, 3.4):
            a.fill(a.L([(37 + dx, -24.5), (37.4 + dx, -21)], 0.9), with_alpha(OUT, 150))
        # motion ticks beside the waving hand
        for rr in (11.5, 15.5):
            a.fill(a.L(arc_pts(37, -18.5, rr, rr, -50, 10, 10), 1.6), with_alpha(OUT, 170))
    if extra:
        extra(f)


def draw_kid_side(cv, xf, frame=0):
    f = Figure(cv, xf)
    flick = [1.0, 0.8, 1.12, 0.9][frame % 4]
    wob = [0.0, -1.5, 1.0, 1.5][frame % 4]
    # far leg and arm (shaded darker) go first
    leg2 = f.L([(5, 29), (-3, 38), (-8, 44)], 9.0)
    f.part(leg2, f.ball(0, 34, 8, 10, darker(SUIT, 0.25)))
    boot2 = f.E(-10, 46, 6.4, 5.0, 20)
    f.part(boot2, f.ball(-10, 46, 6.4, 5, darker(BOOT, 0.2)))
    draw_jetpack_tank(f, -31, -4, -14, 27, 21 * flick, wobble=wob)
    draw_scarf_tail(f, -6, -2, -1, [3, 0, -3, 0][frame % 4], length=24)
    leg1 = f.L([(-2, 29), (-10, 37), (-16, 42)], 9.5)
    f.part(leg1, f.ball(-6, 34, 8, 10, SUIT))
    boot1 = f.E(-18, 44.5, 6.8, 5.3, 25)
    f.part(boot1, f.ball(-18, 44, 6.8, 5.3, BOOT))
    torso = f.R(-14, 0, 14, 34, 11)
    f.part(torso, f.ball(0, 14, 16, 20, SUIT))
    belt = f.cv.inter(f.R(-15, 24.5, 15, 30, 0), torso)
    f.fill(belt, hexc("#ffd34d"))
    f.fill(f.L([(-15, 24.5), (15, 24.5)], 0.9), OUT)
    f.fill(f.L([(-15, 30), (15, 30)], 0.9), OUT)
    badge = f.P(star_pts(7, 13.5, 5.2, 2.4))
    f.part(badge, f.ball(7, 13.5, 5, 5, GOLD), ow=1.0)
    f.shine(-7, 11, 2.0, 6, 10, 110)
    draw_arm(f, [(0, 7), (12, 15), (24, 12)])
    draw_blaster(f, 25, 11.5, 90)
    draw_glove(f, 24.5, 12)
    draw_scarf_band(f, side=True)
    draw_head_side(f)


def make_player():
    for i in range(4):
        bob = [0.0, -1.2, -2.0, -0.8][i]
        cv = Canvas(192, 192)
        draw_kid_front(cv, Xf(96, 85 + bob * 1.5, 1.5), i, "fly")
        cv.sil_outline(1.1 * 1.5 + 0.6)
        cv.save(SPRITES / f"player_{i}.png")
        cv = Canvas(192, 192)
        draw_kid_side(cv, Xf(100, 86 + bob * 1.5, 1.5, rot=14), i)
        cv.sil_outline(1.1 * 1.5 + 0.6)
        cv.save(SPRITES / f"player_side_{i}.png")


def make_characters():
    for i in range(4):
        bob = [0.0, -2.0, -3.0, -1.2][i]
        cv = Canvas(384, 384)
        draw_kid_front(cv, Xf(180, 178 + bob * 3, 3.1), i, "title", "happy", flame=0.85)
        cv.sil_outline(3.8)
        # twinkles near the waving hand
        for k, (sx, sy, r) in enumerate([(342, 52, 11), (306, 26, 7), (362, 112, 7)]):
            rr = r * [1.0, 0.65, 1.15, 0.8][(i + k) % 4]
            m = cv.poly(star_pts(sx, sy, rr, rr * 0.3, 4, rot=0))
            cv.glow(m, hexc("#ffd84a"), 3, 1.0)
            cv.part(m, hexc("#fff3a0"), 1.6)
        cv.save(SPRITES / f"character_title_{i}.png")

        cv = Canvas(384, 384)

        def stars(f, i=i):
            for k in range(3):
                a = math.radians(i * 30 + k * 120)
                x, y = 30 * math.cos(a), -55 + 5 * math.sin(a)
                sz = 5.5 + 1.2 * math.sin(a)
                m = f.P(star_pts(x, y, sz, sz * 0.45))
                f.part(m, f.ball(x, y, sz, sz, GOLD), ow=1.2)
            drop = f.P(
                quad_pts((25, -28), (31, -18), (25, -16))
                + quad_pts((24, -16), (19, -18), (25, -28))
            )
            f.part(drop, f.ball(25, -20, 4, 6, hexc("#8fd8ff")), ow=1.2)

        draw_kid_front(cv, Xf(192, 206 + bob * 2, 2.85), i, "dizzy", extra=stars)
        cv.sil_outline(3.6)
        cv.save(SPRITES / f"character_over_{i}.png")


# ---------------------------------------------------------------------------
# Stage actors
# ---------------------------------------------------------------------------

ENEMY1 = hexc("#9b4dff")
ENEMY2 = hexc("#22c7a0")


def bat_wing(f, sx, ty, span=56):
    rt, rb = (sx * 17, -9), (sx * 17, 12)
    tip = (sx * span, ty)
    upper = quad_pts(rt, (sx * (span * 0.55), ty - 16), tip, 20)
    a1 = (sx * span * 0.76, ty * 0.45 + 12)
    a2 = (sx * span * 0.52, ty * 0.18 + 16)
    lower = []
    for p0, p1 in ((tip, a1), (a1, a2), (a2, rb)):
        mid = ((p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2 - 6)
        lower += quad_pts(p0, mid, p1, 10)[1:]
    m = f.P(upper + lower)
    base = darker(ENEMY1, 0.25)
    f.part(m, f.lin((sx * 17, 0), tip, [(0, lighter(base, 0.15)), (1, darker(base, 0.3))]))
    for q in (tip, a1, a2):
        f.fill(
            f.L(quad_pts((sx * 16, 0), ((sx * 16 + q[0]) / 2, (q[1]) / 2 - 5), q, 10), 1.6),
            with_alpha(lighter(ENEMY1, 0.45), 220),
        )


def make_enemy1():
    for i in range(4):
        ty = [-26, -8, 12, -8][i]
        bob = [1.5, 0, -2, 0][i]
        cv = Canvas(128, 128)
        f = Figure(cv, Xf(64, 64 + bob, 1.0), ow=1.8)
        for sx in (-1, 1):
            bat_wing(f, sx, ty)
        # little horns
        for sx in (-1, 1):
            horn = f.P(
                quad_pts((sx * 7, -21), (sx * 13, -34), (sx * 20, -37), 12)
                + quad_pts((sx * 20, -37), (sx * 21, -27), (sx * 19, -17), 12)
            )
            f.part(horn, f.ball(sx * 15, -28, 6, 9, hexc("#ffd1f0")))
        body = f.E(0, 3, 30, 28)
        f.part(body, f.ball(0, 3, 30, 28, ENEMY1, hl=0.5))
        f.fill(f.E(0, 15, 17, 12), with_alpha(lighter(ENEMY1, 0.55), 170))
        for sx in (-1, 1):
            w = f.E(sx * 11, -1, 9, 10)
            f.part(w, WHITE, ow=1.4)
            f.fill(f.E(sx * 9.5, 2, 4.6, 5.6), OUT)
            f.fill(f.E(sx * 9.5 + 1.5, 0, 1.6, 1.8), WHITE)
            brow = f.L([(sx * 21, -14), (sx * 4, -7)], 4.2)
            f.fill(brow, OUT)
        mouth = f.cv.inter(f.E(0, 13, 9, 6), f.R(-10, 13, 10, 22, 0))
        f.part(mouth, hexc("#4a1438"), ow=1.2)
        for sx in (-1, 1):
            fang = f.P([(sx * 6.5, 12.6), (sx * 2.5, 12.6), (sx * 4.4, 17.8)])
            f.fill(fang, WHITE)
        f.shine(-14, -14, 7, 4, -35, 140)
        cv.sil_outline(1.6)
        cv.save(SPRITES / f"enemy1_{i}.png")


def make_enemy2():
    for i in range(4):
        flap = [0, 22, 40, 22][i]
        glow_k = [0.6, 0.85, 1.0, 0.85][i]
        cv = Canvas(128, 128)
        f = Figure(cv, Xf(64, 62, 1.0), ow=1.8)
        # buzzing wings, see-through
        for sx in (-1, 1):
            rot = sx * (-18 + flap)
            wx, wy = sx * 30, -16
            wm = f.E(wx, wy, 27, 10.5, rot)
            f.cv.fill(f.cv.minus(f.cv.dilate(wm, 1.5), wm), with_alpha(OUT, 220))
            f.cv.fill(wm, (220, 250, 255, 150))
            g = f.at(f.xf.sub(rot, (wx, wy)))
            g.fill(g.L([(wx - sx * 20, wy), (wx + sx * 18, wy)], 1.0), (120, 200, 230, 200))
            g.fill(g.L([(wx - sx * 4, wy), (wx + sx * 10, wy + 5)], 0.8), (120, 200, 230, 170))
            g.shine(wx - sx * 4, wy - 4, 9, 2.2, 0, 150)
        # stubby legs
        for sx in (-1, 1):
            for y0, dy in ((2, -3), (13, 2), (23, 7)):
                leg = f.L([(sx * 27, y0), (sx * 35, y0 + dy), (sx * 38, y0 + dy + 4)], 3.4)
                f.part(leg, hexc("#4a3d70"), ow=1.3)
        # head and pincers below the shell, facing the player
        for sx in (-1, 1):
            pin = f.P(
                quad_pts((sx * 5, 42), (sx * 17, 50), (sx * 7, 60), 12)
                + quad_pts((sx * 7, 60), (sx * 10, 50), (sx * 1, 46), 12)
            )
            f.part(pin, f.ball(sx * 9, 50, 6, 9, hexc("#ffd27a")))
        head = f.E(0, 36, 20, 13)
        f.part(head, f.ball(0, 36, 20, 13, hexc("#4a3d70"), hl=0.35))
        for sx in (-1, 1):
            eye = f.E(sx * 8.5, 39, 5.8, 3.4, -sx * 20)
            f.glow(eye, hexc("#ff3b3b"), 3.5, glow_k)
            f.fill(eye, mix(hexc("#c81e3a"), hexc("#ff7a5a"), glow_k))
            f.fill(f.E(sx * 7.6, 38.2, 2.0, 1.1, -sx * 20), (255, 240, 220, 230))
        shell = f.E(0, -6, 34, 33)
        f.part(shell, f.ball(0, -6, 34, 33, ENEMY2, hl=0.5, dk=0.6), ow=2.2)
        # armour rim and the split between the wing cases
        rim = f.cv.minus(shell, f.E(0, -8, 29, 28))
        f.fill(rim, with_alpha(darker(ENEMY2, 0.45), 200))
        f.fill(f.L([(0, -38), (0, 26)], 2.2), OUT)
        for sx in (-1, 1):
            f.shine(sx * 14 - 3, -18, 5, 9, sx * 20 - 10, 120 if sx < 0 else 60)
            for x, y in ((sx * 15, -4), (sx * 11, 11)):
                stud = f.E(x, y, 3.6)
                f.part(stud, f.ball(x, y, 3.6, 3.6, hexc("#ffd34d")), ow=1.1)
            spike = f.P([(sx * 29, -25), (sx * 45, -31), (sx * 33, -14)])
            f.part(
                spike,
                f.lin((sx * 30, -30), (sx * 40, -18), [(0, hexc("#e4e8f5")), (1, hexc("#7d87a6"))]),
                ow=1.5,
            )
        # horn at the back of the shell
        horn = f.P([(-7, -34), (0, -52), (7, -34)])
        f.part(horn, f.lin((-7, 0), (7, 0), [(0, hexc("#e4e8f5")), (1, hexc("#7d87a6"))]))
        cv.sil_outline(1.6)
        cv.save(SPRITES / f"enemy2_{i}.png")


def make_block():
    for i in range(4):
        k = [0.3, 0.65, 1.0, 0.65][i]
        cv = Canvas(128, 128)
        outer = cv.rrect(7, 7, 121, 121, 20)
        inner = cv.rrect(21, 21, 107, 107, 11)
        cv.part(outer, lin((0, 0), (128, 128), [(0, hexc("#ffe27a")), (1, hexc("#f0a92a"))]), 3.0)
        # hazard stripes on the frame
        stripes = cv.blank()
        d = ImageDraw.Draw(stripes)
        for x in range(-140, 280, 26):
            d.polygon(
                [
                    ((x) * SS, 0),
                    ((x + 13) * SS, 0),
                    ((x + 13 - 128) * SS, 128 * SS),
                    ((x - 128) * SS, 128 * SS),
                ],
                fill=255,
            )
        cv.fill(cv.inter(cv.minus(outer, inner), stripes), with_alpha(hexc("#3a2f4f"), 235))
        cv.fill(
            cv.inter(cv.shift(outer, 0, 3), cv.minus(outer, cv.shift(outer, 0, -3))),
            (255, 255, 255, 0),
        )
        cv.part(
            inner,
            lin(
                (21, 21),
                (107, 107),
                [(0, hexc("#e3e8f4")), (0.45, hexc("#a6b0c8")), (1, hexc("#5c6684"))],
            ),
            2.4,
        )
        cv.fill(cv.minus(inner, cv.shift(inner, 2, 2)), (255, 255, 255, 150))
        cv.fill(cv.minus(inner, cv.shift(inner, -2, -2)), with_alpha(OUT, 90))
        for x, y in ((31, 31), (97, 31), (31, 97), (97, 97)):
            rv = cv.ellipse(x, y, 4.2)
            cv.part(rv, ball(x, y, 4.2, 4.2, hexc("#c9d0e2")), 1.2)
        housing = cv.ellipse(64, 64, 21)
        cv.part(housing, ball(64, 64, 21, 21, hexc("#4a5275"), hl=0.3), 2.0)
        lamp = cv.ellipse(64, 64, 14.5)
        lamp_col = mix(hexc("#8c1f36"), hexc("#ff5a3c"), k)
        cv.glow(cv.ellipse(64, 64, 16), hexc("#ff6a3c"), 7, k)
        cv.part(lamp, ball(64, 64, 14.5, 14.5, lamp_col, hl=0.5 + 0.3 * k), 1.6)
        cv.fill(cv.ellipse(64, 64, 6 + 3 * k), (255, 230, 200, int(150 * k)))
        cv.fill(cv.ellipse(58.5, 58, 4.5, 3, -35), (255, 255, 255, 200))
        cv.fill(cv.stroke(arc_pts(64, 64, 18, 18, 200, 250, 10), 1.6), (255, 255, 255, 90))
        cv.save(SPRITES / f"block_{i}.png")


def make_item():
    for i in range(4):
        dy = [0, -2.5, -4, -2.5][i]
        k = [0.65, 0.85, 1.0, 0.85][i]
        cv = Canvas(128, 128)
        cy = 64 + dy
        cv.fill(
            cv.ellipse(64, cy, 58),
            rad(
                (64, cy),
                58,
                [(0, hexc("#ff8fb0", 150)), (0.6, hexc("#ff6f9a", 90)), (1, hexc("#ff6f9a", 0))],
            ),
            k,
        )
        bubble = cv.ellipse(64, cy, 40)
        cv.outline(bubble, 2.8)
        cv.fill(
            bubble,
            rad(
                (64, cy),
                40,
                [(0, (255, 240, 246, 70)), (0.75, (255, 210, 228, 120)), (1, (255, 255, 255, 220))],
            ),
        )
        heart = cv.poly(heart_pts(64, cy + 1, 58))
        cv.part(heart, ball(64, cy, 26, 24, hexc("#ff3f62"), hl=0.55), 2.4)
        cv.fill(cv.ellipse(52, cy - 9, 6.5, 4.2, -40), (255, 255, 255, 210))
        cv.fill(cv.ellipse(59.5, cy - 13, 2.2, 1.8), (255, 255, 255, 200))
        plus = cv.union(
            cv.rrect(72, cy + 1, 84, cy + 5, 1.5), cv.rrect(76, cy - 3, 80, cy + 9, 1.5)
        )
        cv.part(plus, WHITE, 1.4)
        cv.fill(cv.stroke(arc_pts(64, cy, 33, 33, 195, 255, 14), 4.0), (255, 255, 255, 200))
        cv.fill(cv.ellipse(91, cy + 20, 3, 3), (255, 255, 255, 190))
        for j, (x, y, r) in enumerate(((104, cy - 34, 7), (22, cy + 30, 5))):
            rr = r * [1.0, 0.6, 1.2, 0.8][(i + j * 2) % 4]
            m = cv.poly(star_pts(x, y, rr, rr * 0.3, 4, rot=0))
            cv.part(m, WHITE, 1.2)
        cv.save(SPRITES / f"item_{i}.png")


def make_obstacle():
    rng = np.random.default_rng(1107)
    cv = Canvas(192, 192)
    cx, cy = 96, 96
    phases = rng.uniform(0, 2 * math.pi, 4)
    pts = []
    for k in range(120):
        a = 2 * math.pi * k / 120
        r = 76 * (
            1
            + 0.07 * math.sin(3 * a + phases[0])
            + 0.05 * math.sin(5 * a + phases[1])
            + 0.025 * math.sin(9 * a + phases[2])
        )
        pts.append((cx + r * math.cos(a), cy + r * 0.94 * math.sin(a)))
    rock = cv.poly(pts)
    base = hexc("#a58f86")
    cv.outline(rock, 3.6)
    cv.fill(rock, ball(cx, cy, 76, 72, base, hl=0.5, dk=0.55))
    # speckles
    for _ in range(40):
        x, y = rng.uniform(30, 162, 2)
        r = rng.uniform(1.2, 3.2)
        cv.fill(cv.inter(cv.ellipse(x, y, r, r * 0.8), rock), with_alpha(darker(base, 0.35), 90))
    craters = [
        (70, 70, 19, 15),
        (122, 86, 14, 12),
        (88, 128, 22, 15),
        (132, 132, 10, 8),
        (52, 112, 9, 8),
        (110, 50, 9, 7),
    ]
    for x, y, rx, ry in craters:
        c = cv.ellipse(x, y, rx, ry, -15)
        cv.fill(cv.inter(c, rock), darker(base, 0.3))
        inner = cv.ellipse(x + rx * 0.12, y + ry * 0.15, rx * 0.86, ry * 0.82, -15)
        cv.fill(cv.inter(inner, c), darker(base, 0.5))
        lit = cv.minus(c, cv.ellipse(x - rx * 0.12, y - ry * 0.18, rx * 0.92, ry * 0.9, -15))
        cv.fill(cv.inter(lit, rock), with_alpha(lighter(base, 0.45), 220))
        cv.fill(cv.stroke(arc_pts(x, y, rx, ry, 190, 320, 14), 1.5), with_alpha(OUT, 120))
    cv.fill(cv.inter(cv.ellipse(62, 46, 20, 8, -30), rock), (255, 255, 255, 70))
    cv.fill(cv.inter(cv.minus(rock, cv.shift(rock, -5, -5)), rock), with_alpha(OUT, 60))
    cv.save(SPRITES / "obstacle.png")


def make_point():
    cv = Canvas(96, 96)
    cv.fill(
        cv.ellipse(48, 49, 46),
        rad(
            (48, 49),
            46,
            [(0, hexc("#fff2a0", 210)), (0.5, hexc("#ffd84a", 110)), (1, hexc("#ffb02e", 0))],
        ),
    )
    star = cv.dilate(cv.poly(star_pts(48, 50, 31, 13.5)), 3.2)
    cv.part(star, ball(48, 50, 30, 30, hexc("#ffc933"), hl=0.6, dk=0.35), 2.6)
    bevel = cv.dilate(cv.poly(star_pts(46.5, 48, 19, 8.5)), 1.5)
    cv.fill(bevel, with_alpha(hexc("#fff3b0"), 150))
    for sx in (-1, 1):
        cv.fill(cv.ellipse(48 + sx * 6, 50, 2.2, 3.4), OUT)
        cv.fill(cv.ellipse(48 + sx * 6 + 0.6, 48.8, 0.9, 1.1), WHITE)
    cv.fill(cv.stroke(arc_pts(48, 54.5, 3.6, 2.6, 20, 160, 10), 1.5), OUT)
    cv.fill(cv.ellipse(38, 36, 4.2, 2.2, -40), (255, 255, 255, 220))
    for x, y, r in ((80, 16, 7), (15, 72, 5)):
        m = cv.poly(star_pts(x, y, r, r * 0.3, 4, rot=0))
        cv.part(m, WHITE, 1.2)
    cv.save(SPRITES / "point.png")


def make_bullets():
    cv = Canvas(64, 64)
    cv.fill(
        cv.ellipse(32, 32, 31),
        rad(
            (32, 32),
            31,
            [(0, hexc("#9ff4ff", 230)), (0.45, hexc("#34d8ff", 150)), (1, hexc("#1a9fff", 0))],
        ),
    )
    orb = cv.ellipse(32, 32, 15)
    # A near-black ring and a white core: one of the two stands out on any backdrop.
    cv.outline(orb, 4.0, hexc("#0b1030"))
    cv.fill(orb, rad((29, 29), 17, [(0, WHITE), (0.55, WHITE), (1, hexc("#2ec8ff"))]))
    cv.fill(cv.ellipse(27, 26, 4.5, 3, -35), (255, 255, 255, 230))
    cv.save(SPRITES / "bullet_player.png")

    cv = Canvas(64, 64)
    cv.fill(
        cv.ellipse(32, 32, 31),
        rad(
            (32, 32),
            31,
            [(0, hexc("#ff9ad0", 220)), (0.45, hexc("#ff2e7e", 140)), (1, hexc("#ff2e5e", 0))],
        ),
    )
    spiky = cv.poly(star_pts(32, 32, 22, 12.5, 8, rot=-90))
    spiky = cv.dilate(spiky, 0.8)
    cv.part(
        spiky,
        rad((29, 29), 24, [(0, hexc("#ffe0f0")), (0.35, hexc("#ff5aa0")), (1, hexc("#d4124f"))]),
        3.5,
        hexc("#1a0010"),
    )
    core = cv.ellipse(32, 32, 10)
    cv.fill(core, rad((31, 31), 10, [(0, WHITE), (0.7, WHITE), (1, hexc("#ffc2dd"))]))
    cv.fill(cv.ellipse(28.5, 27.5, 3, 2, -35), (255, 255, 255, 220))
    cv.save(SPRITES / "bullet_enemy.png")

    # The hero's hit core: a red dot in a white and a dark ring (12 stage units).
    cv = Canvas(24, 24)
    cv.part(cv.ellipse(12, 12, 8), WHITE, 3.0, hexc("#0b1030"))
    cv.fill(cv.ellipse(12, 12, 4.5), hexc("#ff2e5e"))
    cv.save(SPRITES / "hit_core.png")


def make_burst():
    """The burst of a shot-down enemy: four pictures of a star of sparks that opens into a
    ring and thins out (128 px, 64 stage units; the game also grows and fades it)."""
    for k in range(4):
        t = k / 3.0
        cv = Canvas(128, 128)
        r = 20 + 34 * t
        cv.fill(
            cv.ellipse(64, 64, r + 8),
            rad((64, 64), r + 8, [(0, hexc("#fff6c0", int(200 * (1 - t)))), (0.6, hexc("#ffb13b", int(150 * (1 - t) + 40))), (1, hexc("#ff6a2e", 0))]),
        )
        if k < 3:
            star = cv.poly(star_pts(64, 64, r, r * (0.45 + 0.15 * t), 8, rot=-90 + 22.5 * k))
            cv.part(star, rad((60, 60), r, [(0, WHITE), (0.4, hexc("#ffe36b")), (1, hexc("#ff8a1e"))]), 1.6, hexc("#c2410c"))
        ring = cv.minus(cv.ellipse(64, 64, r + 4), cv.ellipse(64, 64, r - 2 - 2 * t))
        cv.fill(ring, (255, 240, 200, int(230 * (1 - 0.6 * t))))
        for i in range(8):
            a = math.radians(i * 45 + 22.5 + 10 * k)
            d = r + 10 + 6 * t
            cv.fill(cv.ellipse(64 + d * math.cos(a), 64 + d * math.sin(a), 4.5 - 1.2 * k), (255, 250, 220, 235))
        cv.save(SPRITES / f"burst_{k}.png")


def make_player_overlays():
    cv = Canvas(192, 192)
    cv.fill(
        cv.full(),
        rad(
            (96, 96),
            92,
            [
                (0, hexc("#ff7a3c", 20)),
                (0.62, hexc("#ff6a3c", 55)),
                (0.86, hexc("#ff5a36", 220)),
                (0.93, hexc("#ffb07a", 235)),
                (1.0, hexc("#ff5a36", 0)),
            ],
        ),
    )
    for a0 in (200, 20):
        cv.fill(cv.stroke(arc_pts(96, 96, 80, 80, a0, a0 + 55, 20), 3.0), (255, 255, 255, 170))
    for k in range(6):
        a = math.radians(k * 60 + 30)
        x, y = 96 + 86 * math.cos(a), 96 + 86 * math.sin(a)
        m = cv.poly(star_pts(x, y, 7, 2.2, 4, rot=k * 60))
        cv.fill(m, (255, 240, 200, 220))
    cv.save(SPRITES / "player_damage.png")

    cv = Canvas(192, 192)
    ring = cv.minus(cv.ellipse(96, 100, 77), cv.ellipse(96, 100, 66))
    cv.glow(ring, hexc("#ffe27a"), 5, 0.8)
    cv.part(
        ring,
        rad(
            (78, 80),
            100,
            [(0, hexc("#fff6c0")), (0.55, GOLD), (0.85, hexc("#f0a020")), (1, hexc("#c77a12"))],
        ),
        2.4,
    )
    cv.fill(cv.stroke(arc_pts(96, 100, 71.5, 71.5, 195, 250, 16), 2.6), (255, 255, 255, 200))
    badge = cv.rrect(56, 6, 136, 44, 19)
    cv.part(badge, vgrad(6, 44, hexc("#ff8a5c"), hexc("#e8364f")), 2.6)
    cv.fill(cv.rrect(64, 10, 128, 20, 6), (255, 255, 255, 70))
    t = cv.text("1UP", 25, 96, 25.5)
    cv.outline(t, 2.2)
    cv.fill(t, WHITE)
    for x, y, r in ((30, 40, 8), (166, 158, 7), (170, 52, 5), (24, 150, 5)):
        m = cv.poly(star_pts(x, y, r, r * 0.3, 4, rot=0))
        cv.part(m, hexc("#fff3a0"), 1.3)
    cv.save(SPRITES / "player_coin1up.png")


# ---------------------------------------------------------------------------
# Interface: round buttons, pills, stage tiles, bars, panel, logo
# ---------------------------------------------------------------------------

BTN_SOUND = hexc("#3fb6ff")
BTN_GAME = hexc("#63d46a")
BTN_PHOTO = hexc("#ff6fae")
BTN_CLOSE = hexc("#ff5a5f")
BTN_PAD = hexc("#9b6bff")
BTN_GREY = hexc("#a3a8ba")


def button_face(cv, x0, y0, x1, y1, r, color, lip=7, ow=3.5):
    face = cv.rrect(x0, y0, x1, y1 - lip, r)
    low = cv.rrect(x0, y0 + lip, x1, y1, r)
    cv.outline(cv.union(face, low), ow)
    cv.fill(low, vgrad(y0, y1, darker(color, 0.3), darker(color, 0.5)))
    cv.fill(face, vgrad(y0, y1 - lip, lighter(color, 0.35), darker(color, 0.12), color))
    rim = cv.minus(face, cv.shift(face, 0, 2.5))
    cv.fill(rim, (255, 255, 255, 110))
    h = y1 - lip - y0
    gloss = cv.inter(
        cv.rrect(x0 + h * 0.12, y0 + h * 0.07, x1 - h * 0.12, y0 + h * 0.42, h * 0.2), face
    )
    cv.fill(gloss, vgrad(y0, y0 + h * 0.45, (255, 255, 255, 120), (255, 255, 255, 10)))
    return face


def round_face(cv, color):
    return button_face(cv, 7, 5, 121, 122, 57, color)


def icon(cv, mask, color=WHITE, ow=3.0, shadow=None):
    if shadow is not None:
        cv.fill(cv.shift(cv.dilate(mask, ow), 0, 3.5), shadow)
    cv.part(mask, color if isinstance(color, tuple) and len(color) == 4 else color, ow)


def speaker_mask(cv, ox=0.0, oy=0.0):
    body = cv.rrect(28 + ox, 48 + oy, 44 + ox, 72 + oy, 4)
    cone = cv.dilate(
        cv.poly([(40 + ox, 49 + oy), (60 + ox, 33 + oy), (60 + ox, 87 + oy), (40 + ox, 71 + oy)]),
        2.0,
    )
    return cv.union(body, cone)


def make_round_buttons():
    def save(name, color, draw):
        cv = Canvas(128, 128)
        round_face(cv, color)
        draw(cv, color)
        cv.save(SPRITES / name)

    def sound_on(cv, c):
        sp = speaker_mask(cv, 2, -3)
        waves = cv.union(
            cv.stroke(arc_pts(64, 57, 13, 13, -48, 48, 20), 6.0),
            cv.stroke(arc_pts(64, 57, 25, 25, -50, 50, 24), 6.0),
        )
        icon(cv, cv.union(sp, waves), shadow=with_alpha(darker(c, 0.5), 120))

    def sound_off(cv, c):
        sp = speaker_mask(cv, -2, -3)
        icon(cv, sp, shadow=with_alpha(darker(c, 0.5), 120))
        x = cv.union(cv.stroke([(72, 46), (96, 70)], 8.0), cv.stroke([(96, 46), (72, 70)], 8.0))
        icon(cv, x, hexc("#ff4d5e"), shadow=with_alpha(darker(c, 0.5), 120))

    def play(cv, c):
        tri = cv.dilate(cv.poly([(50, 38), (50, 80), (85, 59)]), 4.0)
        icon(cv, tri, shadow=with_alpha(darker(c, 0.5), 120))

    def pause(cv, c):
        bars = cv.union(cv.rrect(41, 35, 57, 83, 5), cv.rrect(71, 35, 87, 83, 5))
        icon(cv, bars, shadow=with_alpha(darker(c, 0.5), 120))

    def camera(cv, c):
        body = cv.union(cv.rrect(28, 42, 100, 88, 11), cv.rrect(48, 33, 78, 48, 5))
        lens_hole = cv.ellipse(64, 65, 16)
        icon(cv, body, shadow=with_alpha(darker(c, 0.5), 120))
        cv.outline(lens_hole, 2.5)
        cv.fill(lens_hole, ball(64, 65, 16, 16, hexc("#4a6bd6"), hl=0.4))
        cv.fill(cv.ellipse(64, 65, 8), hexc("#1f2a66"))
        cv.fill(cv.ellipse(59, 60, 4, 3, -35), (255, 255, 255, 220))
        flash = cv.rrect(84, 48, 94, 54, 2)
        cv.fill(flash, hexc("#ffd34d"))

    def close(cv, c):
        x = cv.union(cv.stroke([(42, 38), (86, 82)], 15.0), cv.stroke([(86, 38), (42, 82)], 15.0))
        icon(cv, x, shadow=with_alpha(darker(c, 0.5), 120))

    def pad(lit):
        def draw(cv, c):
            body = cv.union(
                cv.rrect(24, 42, 104, 78, 18),
                cv.ellipse(38, 76, 14, 13),
                cv.ellipse(90, 76, 14, 13),
            )
            col = WHITE if lit else hexc("#d6d9e3")
            icon(cv, body, col, shadow=with_alpha(darker(c, 0.5), 120))
            dpad = cv.union(cv.rrect(33, 56, 51, 62, 1.5), cv.rrect(39, 50, 45, 68, 1.5))
            cv.fill(dpad, darker(c, 0.45) if lit else hexc("#8e93a6"))
            cols = [hexc("#ff5a5f"), hexc("#ffd34d"), hexc("#63d46a"), hexc("#3fb6ff")]
            for (x, y), bc in zip(((89, 52), (96, 59), (89, 66), (82, 59)), cols):
                m = cv.ellipse(x, y, 4.2)
                if lit:
                    cv.glow(m, bc, 2.5, 0.9)
                    cv.fill(m, bc)
                else:
                    cv.fill(m, hexc("#9aa0b3"))
            if lit:
                cv.fill(cv.stroke(arc_pts(64, 28, 9, 6, 200, 340, 12), 3.0), WHITE)
                cv.fill(cv.stroke(arc_pts(64, 28, 17, 11, 205, 335, 14), 3.0), WHITE)
            else:
                cv.fill(cv.ellipse(64, 60, 50), (120, 126, 145, 60))

        return draw

    save("button_sound_on.png", BTN_SOUND, sound_on)
    save("button_sound_off.png", BTN_SOUND, sound_off)
    save("button_play_game.png", BTN_GAME, play)
    save("button_pause_game.png", BTN_GAME, pause)
    save("button_photo.png", BTN_PHOTO, camera)
    save("button_close.png", BTN_CLOSE, close)
    save("button_joystick_on.png", BTN_PAD, pad(True))
    save("button_joystick_off.png", BTN_GREY, pad(False))


def label(cv, text, size, cx, cy, ow=4.0, color=WHITE, shadow=None):
    t = cv.text(text, size, cx, cy)
    if shadow is not None:
        cv.fill(cv.shift(cv.dilate(t, ow), 0, 4), shadow)
    cv.outline(t, ow)
    cv.fill(t, vgrad(cy - size / 2, cy + size / 2, color, mix(color, hexc("#dfe8ff"), 0.6)))
    return t


def make_pills():
    def pill(name, color, text, cx=192, film=False, size=58):
        cv = Canvas(384, 144)
        button_face(cv, 8, 8, 376, 136, 58, color, lip=10, ow=4.0)
        if film:
            fm = cv.rrect(40, 34, 112, 98, 9)
            icon(cv, fm, WHITE, 3.0, shadow=with_alpha(darker(color, 0.5), 120))
            for x in range(48, 108, 13):
                cv.fill(cv.rrect(x, 38, x + 7, 45, 1.5), darker(color, 0.35))
                cv.fill(cv.rrect(x, 87, x + 7, 94, 1.5), darker(color, 0.35))
            tri = cv.dilate(cv.poly([(68, 53), (68, 79), (88, 66)]), 1.5)
            cv.fill(tri, darker(color, 0.2))
        label(cv, text, size, cx, 66, 4.5, shadow=with_alpha(darker(color, 0.55), 140))
        cv.save(SPRITES / name)

    pill("button_play.png", hexc("#4fcf5e"), "PLAY", size=64)
    pill("button_restart.png", hexc("#ff9a3c"), "RESTART", size=52)
    pill("button_share.png", hexc("#3f8cff"), "SHARE", size=58)
    pill("button_reward.png", hexc("#b563ff"), "+1UP", cx=240, film=True, size=60)
    pill("button_save.png", hexc("#2fb3a0"), "SAVE", size=58)


def tile_motif(cv, n, face):
    def clip(m):
        return cv.inter(m, face)

    if n == 1:
        for x, y, r in (
            (60, 206, 34),
            (100, 196, 40),
            (148, 210, 34),
            (196, 200, 42),
            (230, 214, 28),
            (30, 220, 28),
        ):
            cv.fill(clip(cv.ellipse(x, y, r)), (255, 255, 255, 150))
        for x, y, r in ((196, 52, 16), (216, 48, 12), (180, 56, 11)):
            cv.fill(clip(cv.ellipse(x, y, r)), (255, 255, 255, 90))
    elif n == 2:
        sun = cv.ellipse(128, 230, 70)
        for k in range(12):
            a = math.radians(180 + k * 15 + 7.5)
            ray = cv.poly(
                [
                    (128, 230),
                    (128 + 200 * math.cos(a - 0.05), 230 + 200 * math.sin(a - 0.05)),
                    (128 + 200 * math.cos(a + 0.05), 230 + 200 * math.sin(a + 0.05)),
                ]
            )
            cv.fill(clip(ray), (255, 240, 190, 45))
        cv.fill(clip(sun), (255, 236, 150, 150))
    elif n == 3:
        moon = cv.minus(cv.ellipse(194, 60, 26), cv.ellipse(206, 52, 22))
        cv.fill(clip(moon), (255, 246, 200, 190))
        rng = np.random.default_rng(3)
        for _ in range(14):
            x, y = rng.uniform(24, 232), rng.uniform(24, 232)
            r = rng.uniform(2, 5)
            cv.fill(clip(cv.poly(star_pts(x, y, r, r * 0.4, 4, rot=0))), (255, 255, 255, 150))
    elif n == 4:
        planet = cv.ellipse(196, 200, 40)
        ring = cv.minus(cv.ellipse(196, 200, 66, 16, -20), cv.ellipse(196, 200, 52, 10, -20))
        cv.fill(clip(planet), (255, 200, 255, 110))
        cv.fill(clip(ring), (255, 230, 255, 130))
        rng = np.random.default_rng(4)
        for _ in range(16):
            x, y = rng.uniform(24, 232), rng.uniform(24, 180)
            r = rng.uniform(1.5, 4)
            cv.fill(clip(cv.ellipse(x, y, r)), (255, 255, 255, 140))


def make_stage_tiles():
    for n in range(1, 5):
        th = STAGE_THEMES[n]
        cv = Canvas(256, 256)
        face = button_face(cv, 10, 8, 246, 248, 46, th["base"], lip=12, ow=5.0)
        cv.fill(
            face,
            lin(
                (10, 8),
                (246, 236),
                [
                    (0, with_alpha(th["light"], 140)),
                    (0.55, with_alpha(th["base"], 0)),
                    (1, with_alpha(th["dark"], 150)),
                ],
            ),
        )
        tile_motif(cv, n, face)
        ring = cv.minus(cv.rrect(22, 20, 234, 224, 36), cv.rrect(26, 24, 230, 220, 32))
        cv.fill(ring, (255, 255, 255, 110))
        label(cv, str(n), 150, 128, 118, 7.0, shadow=with_alpha(th["dark"], 200))
        cv.save(SPRITES / f"button_stage_{n}.png")

    cv = Canvas(256, 256)
    face = button_face(cv, 10, 8, 246, 248, 46, hexc("#a9aebf"), lip=12, ow=5.0)
    stripes = cv.blank()
    d = ImageDraw.Draw(stripes)
    for x in range(-256, 512, 40):
        d.polygon(
            [
                (x * SS, 0),
                ((x + 18) * SS, 0),
                ((x + 18 - 256) * SS, 256 * SS),
                ((x - 256) * SS, 256 * SS),
            ],
            fill=255,
        )
    cv.fill(cv.inter(stripes, face), (255, 255, 255, 28))
    ring = cv.minus(cv.rrect(22, 20, 234, 224, 36), cv.rrect(26, 24, 230, 220, 32))
    cv.fill(ring, (255, 255, 255, 90))
    shackle = cv.stroke(arc_pts(128, 104, 31, 34, 180, 360, 40) + [(159, 118)], 15.0)
    shackle = cv.union(shackle, cv.stroke([(97, 104), (97, 118)], 15.0))
    cv.part(
        shackle,
        lin(
            (90, 0), (166, 0), [(0, hexc("#eef1f8")), (0.5, hexc("#c3c9d8")), (1, hexc("#7f879e"))]
        ),
        3.5,
    )
    body = cv.rrect(78, 112, 178, 192, 16)
    cv.fill(cv.shift(cv.dilate(body, 3.5), 0, 5), with_alpha(hexc("#5d6378"), 150))
    cv.part(body, vgrad(112, 192, hexc("#ffe27a"), hexc("#f0a020")), 3.5)
    cv.fill(cv.minus(body, cv.shift(body, 0, 4)), (255, 255, 255, 130))
    hole = cv.union(
        cv.ellipse(128, 142, 10), cv.poly([(122, 146), (134, 146), (131, 170), (125, 170)])
    )
    cv.fill(hole, hexc("#5b3a12"))
    cv.save(SPRITES / "button_stage_locked.png")


def make_bars():
    cv = Canvas(512, 32)
    trough = cv.rrect(1.5, 1.5, 510.5, 30.5, 14.5)
    cv.fill(trough, with_alpha(OUT, 215))
    inner = cv.rrect(4, 4, 508, 28, 12)
    cv.fill(inner, vgrad(4, 28, hexc("#1a1030", 230), hexc("#3d2f63", 210)))
    cv.fill(cv.minus(inner, cv.shift(inner, 0, 3)), (0, 0, 0, 70))
    cv.fill(cv.minus(inner, cv.shift(inner, 0, -2)), (255, 255, 255, 40))
    cv.save(SPRITES / "progress_bg.png")

    cv = Canvas(512, 32)
    bar = cv.rrect(4, 4, 508, 28, 12)
    cv.fill(bar, vgrad(4, 28, hexc("#c6ff7a"), hexc("#2fbf5a"), hexc("#7fe35a")))
    stripes = cv.blank()
    d = ImageDraw.Draw(stripes)
    for x in range(-40, 560, 28):
        d.polygon(
            [(x * SS, 0), ((x + 12) * SS, 0), ((x - 12) * SS, 32 * SS), ((x - 24) * SS, 32 * SS)],
            fill=255,
        )
    cv.fill(cv.inter(stripes, bar), (255, 255, 255, 45))
    cv.fill(cv.inter(cv.rrect(12, 7, 500, 14, 4), bar), (255, 255, 255, 120))
    cv.fill(cv.minus(bar, cv.shift(bar, 0, -2)), with_alpha(hexc("#1f7a3c"), 140))
    cv.save(SPRITES / "progress_fill.png")


def make_panel():
    cv = Canvas(512, 512, ss=2)
    outer = cv.rrect(3, 3, 509, 509, 44)
    cv.fill(outer, with_alpha(OUT, 225))
    body = cv.rrect(8, 8, 504, 504, 40)
    cv.fill(body, vgrad(8, 504, hexc("#3a2c66", 215), hexc("#1e1638", 205)))
    ring = cv.minus(cv.rrect(16, 16, 496, 496, 34), cv.rrect(20, 20, 492, 492, 30))
    cv.fill(ring, (180, 160, 255, 110))
    cv.fill(
        cv.inter(cv.rrect(24, 24, 488, 120, 28), body),
        vgrad(24, 120, (255, 255, 255, 34), (255, 255, 255, 0)),
    )
    cv.save(SPRITES / "panel.png")


def iris_blades(cv, cx, cy, R, ap, rot=15.0):
    """Camera-shutter blades around a hexagonal aperture of radius ap."""
    v = [
        (
            cx + ap * math.cos(math.radians(rot + 60 * k)),
            cy + ap * math.sin(math.radians(rot + 60 * k)),
        )
        for k in range(6)
    ]
    q = []
    for k in range(6):
        a, b = v[k], v[(k + 1) % 6]
        dx, dy = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(dx, dy)
        dx, dy = dx / ln, dy / ln
        # extend the aperture edge past b until it meets the rim
        fx, fy = b[0] - cx, b[1] - cy
        pb = fx * dx + fy * dy
        t = -pb + math.sqrt(max(pb * pb - (fx * fx + fy * fy - R * R), 0))
        q.append((b[0] + dx * t, b[1] + dy * t))
    blades = []
    for k in range(6):
        b = v[(k + 1) % 6]
        c = v[(k + 2) % 6]
        a0 = math.degrees(math.atan2(q[k][1] - cy, q[k][0] - cx))
        a1 = math.degrees(math.atan2(q[(k + 1) % 6][1] - cy, q[(k + 1) % 6][0] - cx))
        while a1 < a0:
            a1 += 360
        arc = arc_pts(cx, cy, R * 1.02, R * 1.02, a0, a1, 16)
        blades.append(cv.poly([b] + arc + [c]))
    return v, blades


def make_logo():
    cv = Canvas(576, 224)
    letters = "PEEKSHOT"
    size = 118
    font = ImageFont.truetype(str(FONT_SRC), size * SS)
    widths = []
    for ch in letters:
        bb = font.getbbox(ch)
        widths.append((bb[2] - bb[0]) / SS)
    gap = -2.0
    R = 52.0
    o_w = 2 * R - 4
    others = sum(w for i, w in enumerate(widths) if i != 6)
    xscale = min(1.0, (576 - 52 - o_w - gap * (len(letters) - 1)) / others)
    x = 26.0
    masks = []
    centers = []
    for i, ch in enumerate(letters):
        w = o_w if i == 6 else widths[i] * xscale
        cx = x + w / 2
        cy = 108 + 7 * math.sin(i * 1.15 + 0.3)
        ang = [-7, 4, -3, 6, -5, 3, 0, 6][i]
        centers.append((cx, cy, w))
        if ch == "O" and i == 6:
            masks.append(None)
        else:
            tm = cv.text(ch, size, cx, cy)
            if True:
                bb = tm.getbbox()
                g = tm.crop(bb)
                g = g.resize((max(1, int(g.width * xscale)), int(g.height * 1.3)), Image.LANCZOS)
                tm = cv.blank()
                tm.paste(g, (int(cx * SS - g.width / 2), int(cy * SS - g.height / 2)))
            tm = tm.rotate(ang, resample=Image.BICUBIC, center=(cx * SS, cy * SS))
            masks.append(tm)
        x += w + gap
    ocx, ocy, ow_ = centers[6]
    disc = cv.ellipse(ocx, ocy + 2, R)
    allm = cv.union(*[m for m in masks if m is not None], disc)
    # shadow, then a chunky outline, then the coloured faces
    cv.fill(cv.shift(cv.dilate(allm, 10.0), 0, 9), with_alpha(hexc("#1d1033"), 150))
    cv.fill(cv.dilate(allm, 9.0), OUT)
    cv.fill(cv.dilate(allm, 4.5), hexc("#fff7e6"))
    cv.fill(cv.dilate(allm, 2.0), OUT)
    warm = [hexc("#fff27a"), hexc("#ffc93c"), hexc("#ff8a3d")]
    cool = [hexc("#b8f6ff"), hexc("#4fc3ff"), hexc("#3a6cff")]
    for i, m in enumerate(masks):
        if m is None:
            continue
        cols = warm if i < 4 else cool
        cy = centers[i][1]
        cv.fill(m, vgrad(cy - 58, cy + 58, cols[0], cols[2], cols[1]))
        top = cv.inter(m, cv.rect(0, 0, 576, cy - 16))
        cv.fill(top, (255, 255, 255, 80))
        cv.fill(cv.minus(m, cv.shift(m, 0, -3)), with_alpha(darker(cols[2], 0.3), 150))
    # the O is a camera shutter with an eye peeking through
    cy0 = ocy + 2
    cv.fill(
        disc,
        lin(
            (ocx - R, cy0 - R),
            (ocx + R, cy0 + R),
            [(0, hexc("#eef2fa")), (0.5, hexc("#b7bfd4")), (1, hexc("#6f7894"))],
        ),
    )
    inner_r = R - 9
    inner = cv.ellipse(ocx, cy0, inner_r)
    cv.fill(inner, OUT)
    ap = inner_r * 0.62
    v, blades = iris_blades(cv, ocx, cy0, inner_r - 2, ap)
    for k, b in enumerate(blades):
        cv.fill(cv.inter(b, inner), [hexc("#5a4a8a"), hexc("#4a3c78"), hexc("#6a5a9c")][k % 3])
    hexm = cv.poly(v)
    eye = cv.ellipse(ocx, cy0, ap * 1.05)
    cv.fill(cv.inter(eye, hexm), WHITE)
    cv.fill(cv.inter(cv.ellipse(ocx + 3, cy0 + 1, ap * 0.62), hexm), hexc("#2a7bff"))
    cv.fill(cv.inter(cv.ellipse(ocx + 3.5, cy0 + 1.5, ap * 0.34), hexm), OUT)
    cv.fill(cv.ellipse(ocx - 1, cy0 - 4, 4.2), WHITE)
    for k in range(6):
        a = v[k]
        cv.fill(cv.stroke([a, v[(k + 1) % 6]], 1.2), with_alpha(OUT, 200))
    cv.fill(
        cv.inter(cv.stroke(arc_pts(ocx, cy0, R - 4, R - 4, 200, 260, 16), 3.0), disc),
        (255, 255, 255, 200),
    )
    # sparkles
    for sx, sy, r in ((556, 26, 13), (16, 196, 10), (250, 18, 8)):
        m = cv.poly(star_pts(sx, sy, r, r * 0.3, 4, rot=0))
        cv.part(m, hexc("#fff3a0"), 2.2)
    cv.save(SPRITES / "logo.png")


# ---------------------------------------------------------------------------
# Backgrounds (640 x 960, opaque), covers and placeholder pictures
# ---------------------------------------------------------------------------

BG_SS = 2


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


def make_backgrounds():
    # title: bright sky with a soft sunburst and puffy clouds
    cv = bg_canvas()
    cv.fill(cv.full(), vgrad(0, 960, hexc("#49b8ff"), hexc("#d8f6ff"), hexc("#8fd8ff")))
    sunburst(cv, 320, 330, 18, (255, 255, 255, 255), 0.10)
    cv.fill(
        cv.ellipse(320, 330, 300),
        rad((320, 330), 300, [(0, (255, 255, 255, 110)), (1, (255, 255, 255, 0))]),
    )
    rng = np.random.default_rng(11)
    twinkles(cv, rng, 26, (20, 20, 620, 620), 4, 11)
    for x, y, w, a in (
        (90, 150, 170, 0.75),
        (560, 250, 150, 0.7),
        (120, 560, 140, 0.6),
        (540, 620, 190, 0.65),
    ):
        draw_cloud(cv, x, y, w, alpha=a)
    for x, y, w in (
        (80, 900, 360),
        (330, 930, 420),
        (600, 890, 340),
        (200, 980, 420),
        (520, 990, 420),
    ):
        draw_cloud(cv, x, y, w, bottom=hexc("#e3efff"))
    cv.save(SPRITES / "bg_title.png", opaque=True)

    # stage select: lilac to blue with polka dots
    cv = bg_canvas()
    cv.fill(cv.full(), vgrad(0, 960, hexc("#6f7dff"), hexc("#c9b6ff"), hexc("#9b97ff")))
    dot_pattern(cv, 48, 5, (255, 255, 255, 30))
    rng = np.random.default_rng(12)
    twinkles(cv, rng, 30, (10, 10, 630, 700), 4, 12)
    for x, y, w in (
        (60, 890, 320),
        (330, 920, 400),
        (610, 880, 320),
        (200, 985, 420),
        (500, 990, 420),
    ):
        draw_cloud(cv, x, y, w, top=hexc("#ffffff"), bottom=hexc("#e6dcff"), alpha=0.9)
    cv.save(SPRITES / "bg_select.png", opaque=True)

    # photo menu: mint with soft stripes and bokeh
    cv = bg_canvas()
    cv.fill(cv.full(), vgrad(0, 960, hexc("#2fc7c0"), hexc("#c4f7df"), hexc("#7fe3cf")))
    stripe_pattern(cv, 64, 24, (255, 255, 255, 22), slope=0.6)
    rng = np.random.default_rng(13)
    for _ in range(16):
        x, y, r = rng.uniform(0, 640), rng.uniform(0, 960), rng.uniform(20, 70)
        cv.fill(
            cv.ellipse(x, y, r),
            rad(
                (x, y),
                r,
                [(0, (255, 255, 255, 50)), (0.8, (255, 255, 255, 30)), (1, (255, 255, 255, 0))],
            ),
        )
    twinkles(cv, rng, 20, (10, 10, 630, 950), 4, 10, alpha=(100, 200))
    cv.save(SPRITES / "bg_menu.png", opaque=True)

    # game over: dusk-dark, with stars and a low moon glow
    cv = bg_canvas()
    cv.fill(cv.full(), vgrad(0, 960, hexc("#15123a"), hexc("#4a2a6e"), hexc("#2a1f5a")))
    cv.fill(
        cv.ellipse(480, 200, 260),
        rad((480, 200), 260, [(0, (190, 170, 255, 70)), (1, (190, 170, 255, 0))]),
    )
    moon = cv.minus(cv.ellipse(480, 200, 58), cv.ellipse(508, 180, 52))
    cv.fill(moon, hexc("#fff2c4", 230))
    rng = np.random.default_rng(14)
    twinkles(cv, rng, 70, (0, 0, 640, 760), 2, 9, alpha=(70, 200), dots=0.7)
    for x, y, w in (
        (80, 900, 360),
        (330, 930, 420),
        (600, 890, 340),
        (200, 985, 420),
        (520, 990, 420),
    ):
        draw_cloud(cv, x, y, w, top=hexc("#5a3f8c"), bottom=hexc("#3a2a6a"))
    cv.save(SPRITES / "bg_over.png", opaque=True)

    # share: warm peach with confetti
    cv = bg_canvas()
    cv.fill(cv.full(), vgrad(0, 960, hexc("#ff8fa0"), hexc("#ffe0a8"), hexc("#ffb59a")))
    sunburst(cv, 320, 420, 20, (255, 255, 255, 255), 0.09)
    rng = np.random.default_rng(15)
    conf = [
        hexc("#ffffff"),
        hexc("#ffd34d"),
        hexc("#3fb6ff"),
        hexc("#9b6bff"),
        hexc("#63d46a"),
        hexc("#ff5a7a"),
    ]
    for _ in range(70):
        x, y = rng.uniform(0, 640), rng.uniform(0, 960)
        w, h = rng.uniform(8, 16), rng.uniform(4, 7)
        rot = rng.uniform(0, 180)
        c = conf[int(rng.integers(0, len(conf)))]
        pts = [
            (
                x + px * math.cos(math.radians(rot)) - py * math.sin(math.radians(rot)),
                y + px * math.sin(math.radians(rot)) + py * math.cos(math.radians(rot)),
            )
            for px, py in ((-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2))
        ]
        cv.fill(cv.poly(pts), with_alpha(c, 170))
    twinkles(cv, rng, 18, (10, 10, 630, 950), 5, 12)
    cv.save(SPRITES / "bg_share.png", opaque=True)


def make_play_backgrounds():
    # 1: daytime sky
    cv = bg_canvas()
    cv.fill(cv.full(), vgrad(0, 960, hexc("#4cb4ff"), hexc("#dff6ff"), hexc("#93d8ff")))
    for x, y, w, a in (
        (110, 80, 200, 0.8),
        (540, 170, 170, 0.7),
        (300, 300, 140, 0.55),
        (70, 420, 180, 0.75),
        (590, 520, 210, 0.8),
        (260, 640, 150, 0.6),
        (90, 800, 220, 0.8),
        (470, 860, 190, 0.7),
    ):
        draw_cloud(cv, x, y, w, alpha=a)
    cv.save(SPRITES / "bg_play_1.png", opaque=True)

    # 2: sunset
    cv = bg_canvas()
    cv.fill(
        cv.full(),
        lin(
            (0, 0),
            (0, 960),
            [
                (0, hexc("#4e3a9e")),
                (0.35, hexc("#c9508f")),
                (0.62, hexc("#ff7f6e")),
                (0.85, hexc("#ffb35c")),
                (1, hexc("#ffe29a")),
            ],
        ),
    )
    cv.fill(
        cv.ellipse(320, 800, 330),
        rad((320, 800), 330, [(0, (255, 240, 170, 170)), (1, (255, 200, 120, 0))]),
    )
    sun = cv.ellipse(320, 800, 120)
    cv.fill(sun, vgrad(680, 920, hexc("#fff6c0"), hexc("#ffb347")))
    for k, y in enumerate((790, 820, 848, 874, 898)):
        cv.fill(cv.inter(cv.rect(0, y, 640, y + 5 + k * 1.5), sun), hexc("#ff9a5c", 200))
    rng = np.random.default_rng(22)
    twinkles(cv, rng, 18, (0, 0, 640, 300), 2, 6, alpha=(80, 180), dots=0.8)
    for x, y, w in (
        (90, 110, 200),
        (520, 230, 180),
        (180, 380, 230),
        (600, 470, 200),
        (40, 610, 170),
        (560, 690, 150),
        (130, 880, 200),
        (540, 910, 220),
    ):
        draw_cloud(cv, x, y, w, top=hexc("#ffc2b0"), bottom=hexc("#c05a8f"), alpha=0.75)
    cv.save(SPRITES / "bg_play_2.png", opaque=True)

    # 3: night
    cv = bg_canvas()
    cv.fill(cv.full(), vgrad(0, 960, hexc("#0b1238"), hexc("#2f3f96"), hexc("#18246a")))
    cv.fill(
        cv.ellipse(500, 170, 220),
        rad((500, 170), 220, [(0, (180, 200, 255, 80)), (1, (180, 200, 255, 0))]),
    )
    moon = cv.minus(cv.ellipse(500, 170, 64), cv.ellipse(530, 148, 56))
    cv.fill(moon, vgrad(100, 240, hexc("#fffbe0"), hexc("#ffe08a")))
    rng = np.random.default_rng(23)
    twinkles(cv, rng, 130, (0, 0, 640, 960), 2, 10, alpha=(60, 230), dots=0.75)
    for x, y, w in (
        (120, 330, 220),
        (560, 500, 200),
        (200, 690, 240),
        (520, 880, 230),
        (40, 900, 180),
    ):
        draw_cloud(cv, x, y, w, top=hexc("#4a5fb8"), bottom=hexc("#26327a"), alpha=0.55)
    cv.save(SPRITES / "bg_play_3.png", opaque=True)

    # 4: deep space
    cv = bg_canvas()
    cv.fill(cv.full(), vgrad(0, 960, hexc("#090418"), hexc("#2c0f52"), hexc("#170a34")))
    rng = np.random.default_rng(24)
    for x, y, r, c in (
        (140, 260, 260, hexc("#ff4fd8")),
        (520, 620, 300, hexc("#3fd0ff")),
        (300, 880, 240, hexc("#9b5bff")),
        (560, 120, 180, hexc("#ff7a5a")),
    ):
        cv.fill(
            cv.full(),
            rad(
                (x, y),
                r,
                [(0, with_alpha(c, 75)), (0.5, with_alpha(c, 35)), (1, with_alpha(c, 0))],
                ry=r * 0.75,
            ),
        )
    twinkles(cv, rng, 180, (0, 0, 640, 960), 1.5, 9, alpha=(60, 240), dots=0.8)
    planet = cv.ellipse(500, 760, 70)
    cv.fill(planet, ball(500, 760, 70, 70, hexc("#ff9a6b"), hl=0.45, dk=0.7))
    for k, y in enumerate((735, 762, 785)):
        cv.fill(cv.inter(cv.ellipse(500, y, 80, 7 + k), planet), (180, 80, 60, 60))
    ring = cv.minus(cv.ellipse(500, 760, 128, 26, -15), cv.ellipse(500, 760, 102, 16, -15))
    front = cv.inter(ring, cv.rect(0, 760, 640, 960))
    back = cv.minus(ring, front)
    cv.fill(cv.minus(back, planet), hexc("#ffd9a8", 200))
    cv.fill(front, hexc("#ffd9a8", 220))
    moonlet = cv.ellipse(120, 560, 26)
    cv.fill(moonlet, ball(120, 560, 26, 26, hexc("#9fb8ff"), hl=0.4, dk=0.7))
    cv.save(SPRITES / "bg_play_4.png", opaque=True)


def make_covers():
    for n in range(1, 5):
        th = STAGE_THEMES[n]
        cv = Canvas(640, 640, ss=2, bg=with_alpha(th["dark"], 255))
        t = 80
        q = cv.text("?", 46, 320, 320)
        qbb = q.getbbox()
        qglyph = q.crop(qbb)
        for j in range(8):
            for i in range(8):
                x0, y0 = i * t, j * t
                alt = (i + j) % 2
                base = mix(th["base"], th["light"], 0.18) if alt else th["base"]
                tile = cv.rrect(x0 + 3, y0 + 3, x0 + t - 3, y0 + t - 3, 14)
                cv.fill(
                    tile,
                    lin(
                        (x0, y0),
                        (x0 + t, y0 + t),
                        [(0, lighter(base, 0.2)), (0.5, base), (1, darker(base, 0.14))],
                    ),
                )
                cv.fill(cv.minus(tile, cv.shift(tile, 2, 2)), (255, 255, 255, 70))
                cv.fill(cv.minus(tile, cv.shift(tile, -2, -2)), with_alpha(DARK, 60))
                if alt and (i // 2 + j // 2) % 2 == 0:
                    m = cv.blank()
                    m.paste(
                        qglyph,
                        (
                            int((x0 + t / 2) * cv.ss - qglyph.width / 2),
                            int((y0 + t / 2) * cv.ss - qglyph.height / 2),
                        ),
                    )
                    cv.fill(cv.shift(m, 1.5, 2), with_alpha(DARK, 40))
                    cv.fill(m, (255, 255, 255, 70))
                elif not alt and (i // 2 + j // 2) % 2 == 1:
                    m = cv.poly(star_pts(x0 + t / 2, y0 + t / 2, 15, 6.5))
                    cv.fill(m, (255, 255, 255, 40))
        cv.save(SPRITES / f"cover_{n}.png", opaque=True)


def landscape(cv, w, h, sun_face=False, rainbow=True):
    cv.fill(cv.full(), vgrad(0, h, hexc("#5ec2ff"), hexc("#e4f8ff"), hexc("#a6e0ff")))
    sx, sy, sr = w * 0.2, h * 0.2, w * 0.1
    cv.fill(
        cv.ellipse(sx, sy, sr * 2.6),
        rad((sx, sy), sr * 2.6, [(0, (255, 246, 180, 200)), (1, (255, 246, 180, 0))]),
    )
    for k in range(16):
        a = math.radians(k * 22.5 + 8)
        L = sr * (1.85 if k % 2 == 0 else 1.55)
        da = 0.12
        ray = cv.dilate(
            cv.poly(
                [
                    (sx + sr * 1.2 * math.cos(a - da), sy + sr * 1.2 * math.sin(a - da)),
                    (sx + L * math.cos(a), sy + L * math.sin(a)),
                    (sx + sr * 1.2 * math.cos(a + da), sy + sr * 1.2 * math.sin(a + da)),
                ]
            ),
            sr * 0.04,
        )
        cv.part(ray, hexc("#ffc93c"), sr * 0.045)
    sun = cv.ellipse(sx, sy, sr)
    cv.part(sun, ball(sx, sy, sr, sr, hexc("#ffd84a"), hl=0.6, dk=0.25), sr * 0.06)
    if sun_face:
        for ex in (-1, 1):
            cv.fill(cv.ellipse(sx + ex * sr * 0.33, sy - sr * 0.12, sr * 0.1, sr * 0.15), OUT)
        cv.fill(
            cv.stroke(arc_pts(sx, sy + sr * 0.12, sr * 0.38, sr * 0.3, 20, 160, 16), sr * 0.09), OUT
        )
        for ex in (-1, 1):
            cv.fill(cv.ellipse(sx + ex * sr * 0.58, sy + sr * 0.2, sr * 0.14, sr * 0.09), CHEEK)
    if rainbow:
        cols = ["#ff5a5f", "#ff9a3c", "#ffd34d", "#63d46a", "#3fb6ff", "#9b6bff"]
        cx, cy = w * 0.57, h * 0.8
        R = w * 0.4
        bw = w * 0.026
        for k, c in enumerate(cols):
            band = cv.minus(cv.ellipse(cx, cy, R - k * bw), cv.ellipse(cx, cy, R - (k + 1) * bw))
            cv.fill(band, hexc(c, 215))
    draw_cloud(cv, w * 0.78, h * 0.16, w * 0.28, alpha=0.95)
    draw_cloud(cv, w * 0.5, h * 0.28, w * 0.18, alpha=0.85)


def make_content_default():
    w = h = 512
    cv = Canvas(w, h, ss=2, bg=(0, 0, 0, 255))
    landscape(cv, w, h, sun_face=False, rainbow=True)
    hills(
        cv, h * 0.7, h * 0.05, 1.2, 0.8, hexc("#8fe07a"), outline=with_alpha(hexc("#2e7a46"), 200)
    )
    # a little tree on the far hill
    trunk = cv.rrect(382, 318, 392, 350, 3)
    cv.part(trunk, hexc("#9a5b34"), 2.0, hexc("#2e7a46"))
    crown = cv.union(cv.ellipse(387, 305, 24), cv.ellipse(372, 318, 16), cv.ellipse(402, 318, 16))
    cv.part(crown, ball(387, 308, 28, 24, hexc("#4cc35a")), 2.0, hexc("#2e7a46"))
    hills(
        cv, h * 0.8, h * 0.045, 0.8, 2.6, hexc("#5ccc5a"), outline=with_alpha(hexc("#2e7a46"), 200)
    )
    near = hills(
        cv, h * 0.9, h * 0.035, 1.1, 4.4, hexc("#3fb24f"), outline=with_alpha(hexc("#2e7a46"), 220)
    )
    rng = np.random.default_rng(31)
    petals = [hexc("#ffffff"), hexc("#ffd34d"), hexc("#ff7aa8"), hexc("#b58cff")]
    for _ in range(34):
        x, y = rng.uniform(10, 502), rng.uniform(452, 508)
        c = petals[int(rng.integers(0, len(petals)))]
        r = rng.uniform(3.2, 5.2)
        fl = cv.inter(
            cv.union(
                *[
                    cv.ellipse(x + r * 0.6 * math.cos(a), y + r * 0.6 * math.sin(a), r * 0.55)
                    for a in np.linspace(0, 2 * math.pi, 5, endpoint=False)
                ]
            ),
            near,
        )
        cv.fill(fl, c)
        cv.fill(cv.inter(cv.ellipse(x, y, r * 0.35), near), hexc("#ffb02e"))
    cv.save(SPRITES / "content_default.png", opaque=True)


def make_photo_default():
    cv = Canvas(256, 256, ss=4, bg=(0, 0, 0, 255))
    cv.fill(cv.full(), lin((0, 0), (256, 256), [(0, hexc("#ffe3f0")), (1, hexc("#d9d2ff"))]))
    dot_pattern(cv, 24, 2.2, (255, 255, 255, 120))
    rot = -5
    card_xf = Xf(128, 126, 1.0, rot=rot)
    card = cv.poly(card_xf.pts(rrect_pts(-98, -104, 98, 108, 6)))
    cv.fill(cv.shift(cv.blur(card, 4), 3, 5), (60, 30, 90, 90))
    cv.part(card, vgrad(20, 236, hexc("#fffdf7"), hexc("#f1ece2")), 2.0)
    window = cv.poly(card_xf.pts(rrect_pts(-86, -92, 86, 62, 3)))
    pic = Canvas(256, 256, ss=4)
    pic.fill(pic.full(), vgrad(30, 190, hexc("#6ccaff"), hexc("#e6f8ff")))
    # smiling sun
    sx, sy, sr = 80, 78, 22
    for k in range(10):
        a = math.radians(k * 36)
        ray = pic.stroke(
            [
                (sx + sr * 1.35 * math.cos(a), sy + sr * 1.35 * math.sin(a)),
                (sx + sr * 1.8 * math.cos(a), sy + sr * 1.8 * math.sin(a)),
            ],
            4.5,
        )
        pic.part(ray, hexc("#ffd34d"), 1.4)
    sun = pic.ellipse(sx, sy, sr)
    pic.part(sun, ball(sx, sy, sr, sr, hexc("#ffd84a"), hl=0.6, dk=0.25), 1.8)
    for ex in (-1, 1):
        pic.fill(pic.ellipse(sx + ex * 7.5, sy - 3, 2.3, 3.3), OUT)
        pic.fill(pic.ellipse(sx + ex * 13, sy + 5, 3.2, 2.0), CHEEK)
    pic.fill(pic.stroke(arc_pts(sx, sy + 3, 8.5, 6.5, 20, 160, 16), 2.2), OUT)
    draw_cloud(pic, 176, 86, 64)
    # mountains with snow caps and a lake
    for px, py, pw, c in (
        (150, 112, 86, hexc("#8a7fd6")),
        (205, 128, 70, hexc("#6f66c2")),
        (92, 130, 80, hexc("#7a72cc")),
    ):
        mtn = pic.poly([(px - pw, 200), (px, py), (px + pw, 200)])
        pic.part(
            mtn,
            lin(
                (px - pw * 0.4, py),
                (px + pw * 0.6, 200),
                [(0, lighter(c, 0.3)), (1, darker(c, 0.3))],
            ),
            1.6,
        )
        cap = pic.inter(
            pic.poly(
                [
                    (px - pw * 0.3, py + 26),
                    (px - pw * 0.12, py + 20),
                    (px, py + 28),
                    (px + pw * 0.14, py + 19),
                    (px + pw * 0.3, py + 26),
                    (px, py - 2),
                ]
            ),
            mtn,
        )
        pic.fill(cap, WARM_WHITE)
    pic.fill(pic.rect(0, 168, 256, 256), vgrad(168, 200, hexc("#5fd06a"), hexc("#3aa852")))
    lake = pic.ellipse(128, 186, 60, 9)
    pic.fill(lake, vgrad(178, 195, hexc("#8fe3ff"), hexc("#3fb6ff")))
    pic.fill(pic.stroke([(104, 184), (124, 184)], 1.5), (255, 255, 255, 200))
    cv.fill(window, pic.img)
    cv.fill(cv.minus(cv.dilate(window, 1.4), window), with_alpha(OUT, 140))
    gloss = cv.inter(cv.poly(card_xf.pts([(-86, -92), (-20, -92), (-86, 20)])), window)
    cv.fill(gloss, (255, 255, 255, 50))
    # a strip of tape holding the print
    tape = cv.poly(Xf(128, 22, 1.0, rot=rot + 3).pts(rrect_pts(-30, -9, 30, 9, 1.5)))
    cv.fill(tape, (255, 248, 200, 170))
    cv.save(SPRITES / "photo_default.png", opaque=True)


def make_camera_guide():
    """The camera view's guide overlay: corner marks, thirds, a centre ring and an arrow
    at the top edge, so that a turned preview shows which way is up."""
    n = 320
    cv = Canvas(n, n, ss=4)
    line = (255, 255, 255, 230)
    faint = (255, 255, 255, 110)
    m, arm, w = 14, 58, 6
    for x0, y0, dx, dy in ((m, m, 1, 1), (n - m, m, -1, 1), (m, n - m, 1, -1), (n - m, n - m, -1, -1)):
        cv.fill(cv.stroke([(x0 + dx * arm, y0), (x0, y0), (x0, y0 + dy * arm)], w), line)
    for k in (1, 2):
        t = n * k / 3
        cv.fill(cv.stroke([(t, m + 30), (t, n - m - 30)], 2), faint)
        cv.fill(cv.stroke([(m + 30, t), (n - m - 30, t)], 2), faint)
    cv.fill(cv.minus(cv.ellipse(n / 2, n / 2, 26), cv.ellipse(n / 2, n / 2, 22)), line)
    cv.fill(cv.stroke([(n / 2 - 9, n / 2), (n / 2 + 9, n / 2)], 2.5), line)
    cv.fill(cv.stroke([(n / 2, n / 2 - 9), (n / 2, n / 2 + 9)], 2.5), line)
    cv.fill(cv.poly([(n / 2 - 16, m + 24), (n / 2, m + 4), (n / 2 + 16, m + 24)]), line)
    cv.save(SPRITES / "camera_guide.png")


def make_brush():
    Image.new("RGBA", (32, 32), (255, 255, 255, 255)).save(SPRITES / "brush.png")


# ---------------------------------------------------------------------------
# Audio: a small chiptune synthesiser. Tracks are rendered into a circular
# buffer an integer number of bars long: note tails and echoes that run past
# the end wrap around to the start, so the loop point is seamless.
# ---------------------------------------------------------------------------

SR = 44100
NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    name = name.strip()
    n = NOTE_INDEX[name[0].upper()]
    i = 1
    while i < len(name) and name[i] in "#b":
        n += 1 if name[i] == "#" else -1
        i += 1
    return n + 12 * (int(name[i:]) + 1)


def hz(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def seq(text, start=0.0):
    """'E5:.5 G5:1 r:.5' -> [(beat, dur, midi)], rests dropped."""
    out, t = [], start
    for tok in text.split():
        n, d = tok.split(":")
        d = float(d)
        if n != "r":
            out.append((t, d, midi(n)))
        t += d
    return out, t


CHORD_SHAPES = {"": [0, 4, 7], "m": [0, 3, 7], "7": [0, 4, 7, 10], "sus": [0, 5, 7]}


def chord(name, octave):
    root = name[0]
    i = 1
    if len(name) > 1 and name[1] in "#b":
        root += name[1]
        i = 2
    quality = name[i:]
    base = midi(root + str(octave))
    return [base + iv for iv in CHORD_SHAPES[quality]]


def polyblep(t, dt):
    r = np.zeros_like(t)
    m = t < dt
    x = t[m] / dt[m] if np.ndim(dt) else t[m] / dt
    r[m] = x + x - x * x - 1.0
    m2 = t > 1.0 - dt
    x2 = (t[m2] - 1.0) / (dt[m2] if np.ndim(dt) else dt)
    r[m2] = x2 * x2 + x2 + x2 + 1.0
    return r


def osc(kind, freq, n, duty=0.5, vib=(0.0, 0.0, 0.0), slide=None):
    """Band-limited oscillator. freq may be swept with slide=(f_end, curve)."""
    t = np.arange(n) / SR
    f = np.full(n, float(freq))
    if slide is not None:
        f_end, k = slide
        f = freq * (f_end / freq) ** ((t / max(t[-1], 1e-9)) ** k)
    depth, rate, delay = vib
    if depth > 0:
        ramp_in = np.clip((t - delay) / 0.12, 0, 1)
        f = f * 2 ** (depth * ramp_in * np.sin(2 * np.pi * rate * t) / 12.0)
    dt = f / SR
    phase = np.cumsum(dt) % 1.0
    if kind == "pulse":
        sq = np.where(phase < duty, 1.0, -1.0)
        sq += polyblep(phase, dt)
        sq -= polyblep((phase - duty) % 1.0, dt)
        return sq - (2 * duty - 1)
    if kind == "tri":
        return 2 * np.abs(2 * phase - 1) - 1
    if kind == "sine":
        return np.sin(2 * np.pi * phase)
    if kind == "saw":
        return 2 * phase - 1 - polyblep(phase, dt)
    raise ValueError(kind)


def adsr(n_gate, n_total, a=0.005, d=0.08, s=0.6, r=0.06):
    na, nd, nr = int(a * SR), int(d * SR), int(r * SR)
    t = np.arange(n_total)
    env = np.where(t < na, t / max(na, 1), 1.0)
    dec = np.clip((t - na) / max(nd, 1), 0, 1)
    env = np.where(t >= na, 1.0 - (1.0 - s) * dec, env)
    level_at_gate = env[min(n_gate, n_total - 1)] if n_total else 0
    rel = np.clip((t - n_gate) / max(nr, 1), 0, 1)
    env = np.where(t >= n_gate, level_at_gate * (1 - rel), env)
    return env


def fft_filter(x, lo=None, hi=None, order=1.0):
    """Zero-phase filter through the FFT; circular, which suits loops."""
    X = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / SR)
    H = np.ones_like(f)
    if hi is not None:
        H *= 1 / np.sqrt(1 + (f / hi) ** (2 * order))
    if lo is not None:
        H *= 1 / np.sqrt(1 + (lo / np.maximum(f, 1e-3)) ** (2 * order))
    return np.fft.irfft(X * H, len(x))


class Track:
    def __init__(self, bpm, bars, beats_per_bar=4, seed=0):
        self.bpm = bpm
        self.spb = 60.0 / bpm
        self.n = int(round(bars * beats_per_bar * self.spb * SR))
        self.bus = {}
        self.rng = np.random.default_rng(seed)

    def smp(self, beat):
        return int(round(beat * self.spb * SR))

    def add(self, bus, start, sig, pan=0.0):
        if bus not in self.bus:
            self.bus[bus] = np.zeros((2, self.n))
        idx = (start + np.arange(len(sig))) % self.n
        lg, rg = math.cos((pan + 1) * math.pi / 4), math.sin((pan + 1) * math.pi / 4)
        np.add.at(self.bus[bus][0], idx, sig * lg * math.sqrt(2))
        np.add.at(self.bus[bus][1], idx, sig * rg * math.sqrt(2))

    def notes(self, bus, notes, inst, pan=0.0, transpose=0):
        for beat, dur, m in notes:
            sig = inst(hz(m + transpose), dur * self.spb)
            self.add(bus, self.smp(beat), sig, pan)

    def echo(self, bus, beats, fb=0.35, taps=4, mix=0.3, spread=0.6):
        d = self.smp(beats)
        x = self.bus[bus]
        wet = np.zeros_like(x)
        for k in range(1, taps + 1):
            # taps alternate between the sides for a little width
            gl, gr = (1.0, 1.0 - spread) if k % 2 else (1.0 - spread, 1.0)
            g = mix * fb ** (k - 1)
            sh = np.roll(x, d * k, axis=1)
            wet[0] += sh[0] * g * gl
            wet[1] += sh[1] * g * gr
        self.bus[bus] = x + wet

    def mixdown(self, gains, peak=0.8, tone_hi=12000):
        out = np.zeros((2, self.n))
        for name, g in gains.items():
            if name in self.bus:
                out += self.bus[name] * g
        for ch in range(2):
            out[ch] = fft_filter(out[ch], lo=25, hi=tone_hi)
            out[ch] -= out[ch].mean()
        # gentle soft limiting keeps peaks round without changing the loop
        pk = np.max(np.abs(out)) + 1e-9
        out = np.tanh(out / pk * 1.3) / math.tanh(1.3) * peak
        return out


def inst_pulse(duty, vol, a=0.004, d=0.1, s=0.55, r=0.05, gate=0.85, vib=(0.0, 0.0, 0.0)):
    def play(f, secs):
        n_gate = int(secs * gate * SR)
        n = n_gate + int(r * SR) + 1
        return osc("pulse", f, n, duty, vib) * adsr(n_gate, n, a, d, s, r) * vol

    return play


def inst_tri(vol, a=0.004, d=0.1, s=0.8, r=0.04, gate=0.9, vib=(0.0, 0.0, 0.0)):
    def play(f, secs):
        n_gate = int(secs * gate * SR)
        n = n_gate + int(r * SR) + 1
        return osc("tri", f, n, vib=vib) * adsr(n_gate, n, a, d, s, r) * vol

    return play


def inst_pluck(duty, vol, decay=0.18):
    def play(f, secs):
        n = int((secs + decay * 2) * SR)
        t = np.arange(n) / SR
        env = np.exp(-t / decay) * np.clip(t / 0.002, 0, 1)
        env *= np.clip((n - np.arange(n)) / (0.01 * SR), 0, 1)
        return osc("pulse", f, n, duty) * env * vol

    return play


def inst_lead_soft(vol):
    def play(f, secs):
        n_gate = int(secs * 0.92 * SR)
        n = n_gate + int(0.12 * SR)
        env = adsr(n_gate, n, 0.02, 0.2, 0.7, 0.12)
        sig = (
            osc("tri", f, n, vib=(0.25, 5.0, 0.18)) * 0.8
            + osc("pulse", f, n, 0.5, vib=(0.25, 5.0, 0.18)) * 0.25
        )
        return sig * env * vol

    return play


def drum_kick(vol=1.0):
    n = int(0.2 * SR)
    t = np.arange(n) / SR
    f = 45 + 120 * np.exp(-t / 0.03)
    ph = np.cumsum(f / SR)
    sig = np.sin(2 * np.pi * ph) * np.exp(-t / 0.09)
    sig[: int(0.002 * SR)] *= np.linspace(0, 1, int(0.002 * SR))
    return sig * vol


def drum_snare(rng, vol=1.0, length=0.16):
    n = int(length * SR)
    t = np.arange(n) / SR
    noise = fft_filter(rng.standard_normal(n), lo=900, hi=7000)
    noise /= np.max(np.abs(noise)) + 1e-9
    tone = np.sin(2 * np.pi * 185 * t) * np.exp(-t / 0.03)
    sig = noise * np.exp(-t / 0.045) * 0.8 + tone * 0.5
    sig *= np.clip((n - np.arange(n)) / (0.01 * SR), 0, 1)
    return sig * vol


def drum_hat(rng, vol=1.0, length=0.05, decay=0.012):
    n = int(length * SR)
    t = np.arange(n) / SR
    noise = fft_filter(rng.standard_normal(n), lo=6500)
    noise /= np.max(np.abs(noise)) + 1e-9
    sig = noise * np.exp(-t / decay)
    sig *= np.clip((n - np.arange(n)) / (0.004 * SR), 0, 1)
    return sig * vol


def bar_chords(progression, octave):
    return [chord(c, octave) for c in progression]


def render_title():
    bpm, bars = 132, 16
    tr = Track(bpm, bars, seed=71)
    prog = ["C", "G", "Am", "F", "C", "G", "F", "G", "F", "G", "Em", "Am", "F", "G", "C", "G"]
    melody = """
    G4:.5 C5:.5 E5:.5 G5:.5 E5:.5 G5:.5 C6:1
    B5:.5 A5:.5 G5:.5 D5:.5 G5:1 r:.5 D5:.5
    E5:.5 A5:.5 C6:.5 A5:.5 E5:.5 A5:.5 B5:.5 C6:.5
    A5:1 G5:.5 F5:.5 E5:.5 F5:.5 G5:1
    G4:.5 C5:.5 E5:.5 G5:.5 E5:.5 G5:.5 C6:.5 E6:.5
    D6:1 B5:.5 G5:.5 A5:.5 B5:.5 D6:1
    C6:.5 A5:.5 F5:.5 A5:.5 C6:1 A5:1
    B5:.5 A5:.5 G5:.5 F5:.5 E5:.5 D5:.5 B4:.5 D5:.5
    A5:1.5 G5:.5 F5:.5 G5:.5 A5:1
    B5:1.5 A5:.5 G5:.5 A5:.5 B5:1
    G5:.5 B5:.5 E6:1 D6:.5 B5:.5 G5:1
    A5:.5 C6:.5 E6:1 D6:.5 C6:.5 A5:1
    F5:.5 A5:.5 C6:.5 F6:.5 E6:.5 C6:.5 A5:1
    G5:.5 B5:.5 D6:.5 G6:.5 F6:.5 D6:.5 B5:1
    C6:1 G5:.5 E5:.5 G5:.5 C6:.5 E6:1
    D6:.5 r:.5 D6:.5 C6:.5 B5:.5 A5:.5 G5:1
    """
    mel, total = seq(melody)
    assert abs(total - bars * 4) < 1e-6, total
    tr.notes(
        "lead",
        mel,
        inst_pulse(0.25, 0.30, d=0.12, s=0.5, r=0.05, gate=0.7, vib=(0.18, 6.0, 0.14)),
        pan=-0.1,
    )
    tr.echo("lead", 0.75, fb=0.35, mix=0.28)
    for b, ch in enumerate(bar_chords(prog, 2)):
        root = ch[0]
        pat = [root, root + 12] * 3 + [root + 7, root + 12]
        tr.notes(
            "bass", [(b * 4 + k * 0.5, 0.5, m) for k, m in enumerate(pat)], inst_tri(0.55, gate=0.6)
        )
    for b, ch in enumerate(bar_chords(prog, 4)):
        for k in range(4):
            for m in ch[:3]:
                tr.notes(
                    "stab",
                    [(b * 4 + k + 0.5, 0.5, m)],
                    inst_pulse(0.5, 0.07, d=0.06, s=0.3, r=0.03, gate=0.45),
                    pan=0.35,
                )
        if b >= 8:
            tones = [ch[0], ch[1], ch[2], ch[0] + 12]
            arp = tones + tones[::-1] + tones + tones[::-1]
            tr.notes(
                "arp",
                [(b * 4 + k * 0.25, 0.25, m + 12) for k, m in enumerate(arp)],
                inst_pluck(0.125, 0.06, 0.09),
                pan=-0.4,
            )
    rng = tr.rng
    for b in range(bars):
        for beat in (0, 2, 2.5):
            tr.add("drums", tr.smp(b * 4 + beat), drum_kick(0.9))
        for beat in (1, 3):
            tr.add("drums", tr.smp(b * 4 + beat), drum_snare(rng, 0.45), pan=0.05)
        for k in range(8):
            tr.add(
                "drums", tr.smp(b * 4 + k * 0.5), drum_hat(rng, 0.16 if k % 2 else 0.09), pan=0.3
            )
        if b % 8 == 7:
            for k in range(4):
                tr.add("drums", tr.smp(b * 4 + 3 + k * 0.25), drum_snare(rng, 0.22 + 0.06 * k))
    return tr.mixdown({"lead": 1.0, "bass": 0.8, "stab": 1.0, "arp": 1.0, "drums": 0.8})


def render_play():
    bpm, bars = 156, 16
    tr = Track(bpm, bars, seed=72)
    prog = ["Em", "C", "D", "Em", "Em", "C", "D", "B", "C", "D", "Bm", "Em", "C", "D", "B", "B"]
    melody = """
    E5:.5 B4:.25 E5:.25 G5:.5 F#5:.25 E5:.25 B5:1 A5:.5 G5:.5
    E5:.5 G5:.25 E5:.25 C6:.5 B5:.25 A5:.25 G5:1 E5:1
    F#5:.5 A5:.25 F#5:.25 D6:.5 C6:.25 B5:.25 A5:.5 F#5:.5 D5:1
    E5:.75 G5:.75 B5:.5 E6:1 r:.5 B5:.5
    E6:.5 D6:.25 B5:.25 G5:.5 B5:.5 A5:.25 G5:.25 F#5:.5 E5:1
    G5:.5 E5:.25 G5:.25 C6:.5 E6:.5 D6:.25 C6:.25 B5:.5 G5:1
    A5:.5 F#5:.25 A5:.25 D6:.5 F#6:.5 E6:.25 D6:.25 C6:.5 A5:1
    B5:1 D#6:.5 F#6:.5 B6:1 A6:.5 F#6:.5
    G6:1.5 E6:.5 C6:.5 E6:.5 G6:1
    F#6:1.5 D6:.5 A5:.5 D6:.5 F#6:1
    D6:.5 F#6:.5 B6:.5 A6:.5 F#6:.5 D6:.5 B5:1
    E6:.5 G6:.5 B6:1 A6:.25 G6:.25 F#6:.25 E6:.25 B5:1
    C6:.25 E6:.25 G6:.5 C6:.25 E6:.25 G6:.5 B6:.5 A6:.5 G6:1
    D6:.25 F#6:.25 A6:.5 D6:.25 F#6:.25 A6:.5 C7:.5 B6:.5 A6:1
    B6:.5 A6:.25 G6:.25 F#6:.5 E6:.25 D#6:.25 F#6:1 B5:1
    D#6:.5 F#6:.5 B6:.5 A6:.5 G6:.5 F#6:.5 D#6:.5 B5:.5
    """
    mel, total = seq(melody)
    assert abs(total - bars * 4) < 1e-6, total
    tr.notes(
        "lead",
        mel,
        inst_pulse(0.25, 0.27, d=0.1, s=0.55, r=0.04, gate=0.8, vib=(0.2, 6.5, 0.12)),
        pan=-0.05,
        transpose=-12,
    )
    tr.notes(
        "lead2", mel, inst_pulse(0.5, 0.08, d=0.1, s=0.5, r=0.04, gate=0.7), pan=0.45, transpose=-24
    )
    tr.echo("lead", 0.75, fb=0.3, mix=0.22)
    for b, ch in enumerate(bar_chords(prog, 2)):
        root = ch[0]
        pat = []
        for beat in range(4):
            pat += [root, root, root + 12, root]
        tr.notes(
            "bass",
            [(b * 4 + k * 0.25, 0.25, m) for k, m in enumerate(pat)],
            inst_pulse(0.25, 0.2, d=0.05, s=0.5, r=0.02, gate=0.55),
        )
        tr.notes("bass", [(b * 4 + k * 0.5, 0.5, root) for k in range(8)], inst_tri(0.42, gate=0.7))
    for b, ch in enumerate(bar_chords(prog, 4)):
        tones = [ch[0], ch[1], ch[2], ch[0] + 12]
        arp = (tones * 4)[:16]
        tr.notes(
            "arp",
            [(b * 4 + k * 0.25, 0.25, m + 12) for k, m in enumerate(arp)],
            inst_pluck(0.125, 0.05, 0.07),
            pan=-0.45,
        )
    rng = tr.rng
    for b in range(bars):
        for beat in range(4):
            tr.add("drums", tr.smp(b * 4 + beat), drum_kick(0.95))
        for beat in (1, 3):
            tr.add("drums", tr.smp(b * 4 + beat), drum_snare(rng, 0.5))
        for k in range(16):
            tr.add(
                "drums",
                tr.smp(b * 4 + k * 0.25),
                drum_hat(rng, 0.13 if k % 2 else 0.07, decay=0.02 if k % 4 == 2 else 0.01),
                pan=0.3,
            )
        if b % 4 == 3:
            for k in range(4):
                tr.add("drums", tr.smp(b * 4 + 3 + k * 0.25), drum_snare(rng, 0.2 + 0.08 * k))
    return tr.mixdown({"lead": 1.0, "lead2": 1.0, "bass": 0.8, "arp": 1.0, "drums": 0.75})


def render_over():
    bpm, bars = 80, 8
    tr = Track(bpm, bars, seed=73)
    prog = ["Am", "F", "C", "G", "F", "C", "Dm", "E"]
    melody = """
    E5:1.5 D5:.5 C5:1 B4:.5 C5:.5
    A4:2 C5:1 F5:1
    E5:1.5 G5:.5 E5:1 D5:.5 C5:.5
    D5:3 r:.5 B4:.5
    C5:1.5 A4:.5 C5:1 F5:.5 E5:.5
    E5:1 G5:1 C6:1 B5:.5 G5:.5
    A5:1.5 F5:.5 D5:1 E5:.5 F5:.5
    E5:2 G#4:1 B4:1
    """
    mel, total = seq(melody)
    assert abs(total - bars * 4) < 1e-6, total
    tr.notes("lead", mel, inst_lead_soft(0.36), pan=-0.05)
    tr.echo("lead", 0.75, fb=0.4, mix=0.3)
    for b, ch in enumerate(bar_chords(prog, 3)):
        root, third, fifth = ch[0], ch[1], ch[2]
        pat = [root, fifth, root + 12, third + 12, root + 12, fifth, root + 12, fifth]
        tr.notes(
            "arp",
            [(b * 4 + k * 0.5, 0.5, m) for k, m in enumerate(pat)],
            inst_pluck(0.5, 0.07, 0.22),
            pan=0.35,
        )
        tr.notes(
            "pad",
            [(b * 4, 4.0, m + 12) for m in ch[:3]],
            inst_tri(0.05, a=0.4, d=0.5, s=0.8, r=0.4, gate=0.95),
            pan=-0.3,
        )
        tr.notes(
            "bass",
            [(b * 4, 2.0, root - 12), (b * 4 + 2, 2.0, root - 12 + 7)],
            inst_tri(0.5, a=0.01, d=0.4, s=0.6, r=0.15, gate=0.92),
        )
    tr.echo("arp", 0.5, fb=0.3, mix=0.2)
    rng = tr.rng
    for b in range(bars):
        tr.add("drums", tr.smp(b * 4), drum_kick(0.55))
        tr.add("drums", tr.smp(b * 4 + 2.5), drum_kick(0.35))
        tr.add("drums", tr.smp(b * 4 + 2), drum_snare(rng, 0.18, 0.12), pan=0.1)
        for k in range(8):
            tr.add(
                "drums", tr.smp(b * 4 + k * 0.5), drum_hat(rng, 0.07 if k % 2 else 0.04), pan=0.35
            )
    return tr.mixdown(
        {"lead": 1.0, "arp": 1.0, "pad": 1.0, "bass": 0.8, "drums": 0.8}, peak=0.72, tone_hi=9000
    )


def fade_ends(x, ms_in=2.0, ms_out=8.0):
    n_in, n_out = int(ms_in * SR / 1000), int(ms_out * SR / 1000)
    x = x.copy()
    x[:n_in] *= np.linspace(0, 1, n_in) ** 2
    x[-n_out:] *= np.linspace(1, 0, n_out) ** 2
    x[0] = 0.0
    x[-1] = 0.0
    return x


def norm(x, peak):
    x = x - np.mean(x)
    return x / (np.max(np.abs(x)) + 1e-9) * peak


def sfx_attack():
    n = int(0.15 * SR)
    t = np.arange(n) / SR
    tone = osc("pulse", 1500, n, 0.25, slide=(320, 0.6))
    env = np.exp(-t / 0.06)
    rng = np.random.default_rng(81)
    zap = fft_filter(rng.standard_normal(n), lo=3000) * np.exp(-t / 0.008) * 0.25
    sig = fft_filter(tone * env, hi=9000) + zap
    return fade_ends(norm(sig, 0.7))


def sfx_hit():
    n = int(0.2 * SR)
    t = np.arange(n) / SR
    rng = np.random.default_rng(82)
    noise = fft_filter(rng.standard_normal(n), lo=200, hi=3500) * np.exp(-t / 0.05)
    thump = osc("sine", 170, n, slide=(50, 0.5)) * np.exp(-t / 0.07)
    crunch = osc("pulse", 110, n, 0.5, slide=(60, 0.7)) * np.exp(-t / 0.035) * 0.35
    sig = noise / (np.max(np.abs(noise)) + 1e-9) * 0.7 + thump * 0.9 + crunch
    return fade_ends(norm(np.tanh(sig * 1.6), 0.75), ms_in=3.0)


def sfx_dead():
    n = int(1.0 * SR)
    t = np.arange(n) / SR
    steps = [midi(x) for x in ("A5", "E5", "C5", "A4", "E4", "C4", "A3", "E3")]
    step_len = 0.11
    f = np.zeros(n)
    for k, m in enumerate(steps):
        a, b = int(k * step_len * SR), int((k + 1) * step_len * SR)
        f[a:b] = hz(m)
    f[int(len(steps) * step_len * SR) :] = hz(steps[-1])
    f *= 2 ** (-1.2 * t / 12.0) * (1 + 0.02 * np.sin(2 * np.pi * 11 * t))
    # smooth the steps a touch so each drop slides
    kern = np.ones(int(0.008 * SR)) / int(0.008 * SR)
    f = np.convolve(f, kern, mode="same")
    f[: len(kern)] = f[len(kern)]
    f[-len(kern) :] = f[-len(kern) - 1]
    ph = np.cumsum(f / SR) % 1.0
    sq = np.where(ph < 0.5, 1.0, -1.0)
    sig = fft_filter(sq, hi=5000)
    env = np.clip(t / 0.005, 0, 1) * (1 - t / 1.0) ** 1.3
    rng = np.random.default_rng(83)
    poof = fft_filter(rng.standard_normal(n), lo=300, hi=4000) * np.exp(-t / 0.09) * 0.5
    return fade_ends(norm(sig * env * 0.6 + poof, 0.8), ms_out=20)


def sfx_orb():
    n = int(0.35 * SR)
    t = np.arange(n) / SR
    sig = np.zeros(n)
    for k, (name, at) in enumerate((("E6", 0.0), ("B6", 0.045), ("E7", 0.09))):
        s0 = int(at * SR)
        tt = t[: n - s0]
        f = hz(midi(name))
        bell = (
            np.sin(2 * np.pi * f * tt)
            + 0.35 * np.sin(2 * np.pi * f * 2.76 * tt) * np.exp(-tt / 0.05)
            + 0.2 * osc("tri", f, len(tt))
        )
        env = np.clip(tt / 0.002, 0, 1) * np.exp(-tt / (0.12 + 0.03 * k))
        sig[s0:] += bell * env * (0.8 - 0.12 * k)
    rng = np.random.default_rng(84)
    shimmer = fft_filter(rng.standard_normal(n), lo=7000) * np.exp(-t / 0.1) * 0.08
    sig += shimmer * (0.5 + 0.5 * np.sin(2 * np.pi * 38 * t))
    return fade_ends(norm(sig, 0.7), ms_out=15)


def sfx_button():
    n = int(0.1 * SR)
    t = np.arange(n) / SR
    f = np.where(t < 0.035, 660.0, 990.0)
    ph = np.cumsum(f / SR) % 1.0
    sq = np.where(ph < 0.5, 1.0, -1.0)
    sig = fft_filter(sq, hi=4500) * np.exp(-t / 0.05)
    return fade_ends(norm(sig, 0.45), ms_in=3.0, ms_out=10)


def sfx_locked():
    """A low, short double buzz: the button heard the press and says no."""
    n = int(0.26 * SR)
    t = np.arange(n) / SR
    f = np.where(t < 0.11, 196.0, 147.0)
    ph = np.cumsum(f / SR) % 1.0
    sq = np.where(ph < 0.5, 1.0, -1.0)
    gate = np.where((t < 0.09) | ((t > 0.12) & (t < 0.24)), 1.0, 0.0)
    kern = np.ones(int(0.004 * SR)) / int(0.004 * SR)
    gate = np.convolve(gate, kern, mode="same")
    sig = fft_filter(sq, hi=2500) * gate * np.exp(-t / 0.3)
    return fade_ends(norm(sig, 0.5), ms_in=3.0, ms_out=12)


def sfx_kill():
    """An enemy shot down: a bright pop that sparkles upward, unlike the dull hit."""
    n = int(0.28 * SR)
    t = np.arange(n) / SR
    rng = np.random.default_rng(85)
    pop = fft_filter(rng.standard_normal(n), lo=1500, hi=9000) * np.exp(-t / 0.025)
    chirp = osc("pulse", 520, n, 0.5, slide=(1800, 0.7)) * np.exp(-t / 0.08)
    ping = np.sin(2 * np.pi * hz(midi("E6")) * t) * np.exp(-t / 0.12) * 0.5
    sig = pop / (np.max(np.abs(pop)) + 1e-9) * 0.6 + fft_filter(chirp, hi=7000) * 0.5 + ping
    return fade_ends(norm(sig, 0.75), ms_out=15)


def sfx_hurt():
    """The hero takes a hit: a low thud under a falling buzz."""
    n = int(0.32 * SR)
    t = np.arange(n) / SR
    thud = osc("sine", 120, n, slide=(45, 0.6)) * np.exp(-t / 0.09)
    buzz = osc("pulse", 330, n, 0.3, slide=(110, 0.9)) * np.exp(-t / 0.12) * 0.45
    rng = np.random.default_rng(86)
    grit = fft_filter(rng.standard_normal(n), lo=150, hi=1800) * np.exp(-t / 0.04)
    sig = thud + fft_filter(buzz, hi=3000) + grit / (np.max(np.abs(grit)) + 1e-9) * 0.35
    return fade_ends(norm(np.tanh(sig * 1.4), 0.8), ms_in=3.0, ms_out=20)


def arpeggio(notes, step, tail, decay, peak):
    n = int((step * len(notes) + tail) * SR)
    t = np.arange(n) / SR
    sig = np.zeros(n)
    for k, name in enumerate(notes):
        s0 = int(k * step * SR)
        tt = t[: n - s0]
        f = hz(midi(name))
        tone = np.sin(2 * np.pi * f * tt) + 0.3 * osc("tri", f * 2, len(tt))
        sig[s0:] += tone * np.clip(tt / 0.003, 0, 1) * np.exp(-tt / decay)
    return fade_ends(norm(sig, peak), ms_out=30)


def sfx_life():
    """An extra life spent: a quick rising call."""
    return arpeggio(("G5", "B5", "D6", "G6"), 0.06, 0.3, 0.14, 0.7)


def sfx_clear():
    """A stage cleared: a short fanfare that ends on a held major chord."""
    run = arpeggio(("C5", "E5", "G5", "C6", "E6"), 0.09, 0.05, 0.12, 0.6)
    n = int(1.0 * SR)
    t = np.arange(n) / SR
    chord = sum(
        np.sin(2 * np.pi * hz(midi(m)) * t) + 0.25 * osc("tri", hz(midi(m)), n)
        for m in ("C5", "E5", "G5", "C6")
    )
    chord = chord * np.clip(t / 0.01, 0, 1) * np.exp(-t / 0.45)
    sig = np.concatenate([run, np.zeros(n)])
    sig[len(run) - int(0.05 * SR) : len(run) - int(0.05 * SR) + n] += chord * 0.18
    return fade_ends(norm(sig, 0.75), ms_out=40)


def write_wav(path, data):
    data = np.atleast_2d(data)
    pcm = np.clip(np.round(data.T * 32767), -32768, 32767).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(data.shape[0])
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def write_ogg(path, data, quality, serial):
    if shutil.which("oggenc") is None:
        sys.exit("oggenc not found: install it with 'apt-get install -y vorbis-tools'")
    with tempfile.TemporaryDirectory() as tmp:
        wav = Path(tmp) / "in.wav"
        write_wav(wav, data)
        subprocess.run(
            ["oggenc", "--quiet", "-q", str(quality), "-s", str(serial), "-o", str(path), str(wav)],
            check=True,
        )


def make_music():
    for name, fn, serial in (
        ("music_title", render_title, 101),
        ("music_play", render_play, 102),
        ("music_over", render_over, 103),
    ):
        write_ogg(MUSIC / f"{name}.ogg", fn(), 4, serial)


def make_sounds():
    for name, fn, serial in (
        ("sound_attack", sfx_attack, 201),
        ("sound_hit", sfx_hit, 202),
        ("sound_dead", sfx_dead, 203),
        ("sound_orb", sfx_orb, 204),
        ("sound_button", sfx_button, 205),
        ("sound_kill", sfx_kill, 207),
        ("sound_hurt", sfx_hurt, 208),
        ("sound_life", sfx_life, 209),
        ("sound_clear", sfx_clear, 210),
    ):
        write_ogg(SOUNDS / f"{name}.ogg", fn(), 5, serial)


# ---------------------------------------------------------------------------
# Font and licences
# ---------------------------------------------------------------------------


def make_locked_sound():
    write_ogg(SOUNDS / "sound_locked.ogg", sfx_locked(), 5, 206)


def make_fonts():
    shutil.copyfile(FONT_SRC, FONTS / "DejaVuSans-Bold.ttf")
    shutil.copyfile(FONT_COPYRIGHT, FONTS / "LICENSE-DejaVu.txt")


LICENSE_GROUPS = [
    (
        "Hero sprites",
        "sprites/player_*.png, sprites/player_side_*.png, "
        "sprites/player_damage.png, sprites/player_coin1up.png, sprites/character_title_*.png, "
        "sprites/character_over_*.png",
    ),
    (
        "Stage actors",
        "sprites/enemy1_*.png, sprites/enemy2_*.png, sprites/block_*.png, "
        "sprites/item_*.png, sprites/obstacle.png, sprites/point.png, sprites/bullet_player.png, "
        "sprites/bullet_enemy.png, sprites/hit_core.png, sprites/burst_*.png",
    ),
    (
        "Interface",
        "sprites/button_*.png, sprites/logo.png, sprites/progress_bg.png, "
        "sprites/progress_fill.png, sprites/panel.png",
    ),
    ("Backgrounds and covers", "sprites/bg_*.png, sprites/bg_play_*.png, sprites/cover_*.png"),
    (
        "Placeholder pictures and brush",
        "sprites/content_default.png, sprites/photo_default.png, " "sprites/brush.png, sprites/camera_guide.png",
    ),
    ("House ads", "ads/banner_*.png, ads/card_*.png, ads/ad_close.png"),
    ("Music", "music/music_title.ogg, music/music_play.ogg, music/music_over.ogg"),
    (
        "Sound effects",
        "sounds/sound_attack.ogg, sounds/sound_hit.ogg, sounds/sound_dead.ogg, "
        "sounds/sound_orb.ogg, sounds/sound_button.ogg, sounds/sound_locked.ogg, "
        "sounds/sound_kill.ogg, sounds/sound_hurt.ogg, sounds/sound_life.ogg, sounds/sound_clear.ogg",
    ),
]


def make_licenses():
    lines = [
        "# Asset licences",
        "",
        "Every picture, music track and sound effect under `assets/sprites/`, `assets/ads/`, `assets/music/` "
        "and `assets/sounds/` is original work made for this project by `tools/gen_assets.py`, "
        "which draws and synthesises them from code (no third-party art, samples or recordings "
        "are used). They are dedicated to the public domain under "
        "[CC0 1.0 Universal](https://creativecommons.org/publicdomain/zero/1.0/). "
        "Re-run `/usr/bin/python3 tools/gen_assets.py` to rebuild them exactly.",
        "",
        "| Group | Files | Licence |",
        "| --- | --- | --- |",
    ]
    for group, files in LICENSE_GROUPS:
        lines.append(f"| {group} | {files} | CC0 1.0, generated by tools/gen_assets.py |")
    lines += [
        "| Font | fonts/DejaVuSans-Bold.ttf | Bitstream Vera licence (DejaVu changes public "
        "domain); full text in fonts/LICENSE-DejaVu.txt |",
        "",
        'The text in the logo, the button labels, the stage numerals and the "?" motif of '
        "the covers is drawn with the bundled DejaVu Sans Bold.",
        "",
    ]
    (ASSETS / "LICENSES.md").write_text("\n".join(lines))


# ---------------------------------------------------------------------------
# House ads: the desktop's advertising client serves these cards of our own.
# Banners are 320 x 50 design units (drawn at 2 px per unit), cards fill the
# 640 x 960 design area; the close button is 72 units (2 px per unit).
# ---------------------------------------------------------------------------

ADS = ASSETS / "ads"


def ad_icon(cv, kind, cx, cy, s, color):
    """A camera, a globe or a share glyph centred on (cx, cy), s units across."""
    k = s / 100.0
    if kind == "photo":
        body = cv.union(
            cv.rrect(cx - 50 * k, cy - 28 * k, cx + 50 * k, cy + 36 * k, 14 * k),
            cv.rrect(cx - 20 * k, cy - 40 * k, cx + 18 * k, cy - 20 * k, 6 * k),
        )
        icon(cv, body, WHITE, 3.0 * max(k, 0.4), shadow=with_alpha(darker(color, 0.5), 120))
        lens = cv.ellipse(cx, cy + 4 * k, 22 * k)
        cv.outline(lens, 2.5 * max(k, 0.4))
        cv.fill(lens, ball(cx, cy + 4 * k, 22 * k, 22 * k, hexc("#4a6bd6"), hl=0.4))
        cv.fill(cv.ellipse(cx, cy + 4 * k, 10 * k), hexc("#1f2a66"))
        cv.fill(cv.ellipse(cx - 7 * k, cy - 3 * k, 5 * k, 4 * k, -35), (255, 255, 255, 220))
    elif kind == "web":
        ring = cv.minus(cv.ellipse(cx, cy, 46 * k), cv.ellipse(cx, cy, 38 * k))
        lines = cv.union(
            cv.stroke([(cx - 44 * k, cy), (cx + 44 * k, cy)], 7 * k),
            cv.stroke([(cx, cy - 44 * k), (cx, cy + 44 * k)], 7 * k),
            cv.stroke(arc_pts(cx, cy, 20 * k, 44 * k, -90, 90, 24), 6 * k),
            cv.stroke(arc_pts(cx, cy, 20 * k, 44 * k, 90, 270, 24), 6 * k),
            cv.stroke([(cx - 38 * k, cy - 22 * k), (cx + 38 * k, cy - 22 * k)], 6 * k),
            cv.stroke([(cx - 38 * k, cy + 22 * k), (cx + 38 * k, cy + 22 * k)], 6 * k),
        )
        icon(cv, cv.union(ring, lines), WHITE, 3.0 * max(k, 0.4),
             shadow=with_alpha(darker(color, 0.5), 120))
    elif kind == "share":
        pts = [(cx + 30 * k, cy - 30 * k), (cx - 30 * k, cy), (cx + 30 * k, cy + 30 * k)]
        links = cv.union(cv.stroke([pts[0], pts[1]], 9 * k), cv.stroke([pts[1], pts[2]], 9 * k))
        dots = cv.union(*[cv.ellipse(x, y, 17 * k) for x, y in pts])
        icon(cv, cv.union(links, dots), WHITE, 3.0 * max(k, 0.4),
             shadow=with_alpha(darker(color, 0.5), 120))
    else:  # reward: a heart with a plus
        heart = cv.poly(heart_pts(cx, cy, 92 * k))
        icon(cv, heart, hexc("#ff4d6d"), 3.5 * max(k, 0.4), shadow=with_alpha(darker(color, 0.5), 120))
        plus = cv.union(
            cv.rrect(cx - 22 * k, cy - 6 * k, cx + 22 * k, cy + 8 * k, 4 * k),
            cv.rrect(cx - 7 * k, cy - 21 * k, cx + 7 * k, cy + 23 * k, 4 * k),
        )
        cv.fill(plus, WHITE)


HOUSE_ADS = [
    # name, icon, colours, headline, line, call to action
    ("photo", "photo", (hexc("#ff6fae"), hexc("#7a2cff")), "SNAP A PHOTO",
     "hide your own picture\nbehind every stage", "OPEN THE CAMERA"),
    ("web", "web", (hexc("#3fb6ff"), hexc("#1d3fae")), "PICTURE FROM THE WEB",
     "type an address and keep\nthe image in a photo slot", "TRY THE WEB IMAGE"),
    ("share", "share", (hexc("#63d46a"), hexc("#117a6a")), "SHARE YOUR SCORE",
     "save a screenshot and\nsend it to your friends", "SHARE A RESULT"),
]


def make_house_ads():
    ADS.mkdir(parents=True, exist_ok=True)
    for name, kind, (top, bottom), headline, line, action in HOUSE_ADS:
        # banner: 320 x 50 units at 2 px per unit
        cv = Canvas(640, 100, ss=2)
        cv.fill(cv.full(), vgrad(0, 100, lighter(top, 0.15), mix(top, bottom, 0.6)))
        stripe_pattern(cv, 36, 10, (255, 255, 255, 22))
        cv.fill(cv.minus(cv.full(), cv.rect(3, 3, 637, 97)), with_alpha(OUT, 200))
        ad_icon(cv, kind, 52, 50, 62, top)
        label(cv, headline, 30, 330, 34, 3.0)
        cv.fill(cv.text(line.replace("\n", " "), 17, 330, 74), (255, 255, 255, 235))
        cv.fill(cv.rrect(586, 8, 630, 28, 6), with_alpha(OUT, 170))
        cv.fill(cv.text("AD", 13, 608, 18), (255, 255, 255, 230))
        cv.save(ADS / f"banner_{name}.png", opaque=True)

        # full-screen card
        cv = Canvas(640, 960, ss=BG_SS, bg=(0, 0, 0, 255))
        cv.fill(cv.full(), vgrad(0, 960, lighter(top, 0.1), bottom, mix(top, bottom, 0.5)))
        sunburst(cv, 320, 380, 16, (255, 255, 255, 255), 0.08)
        rng = np.random.default_rng(31 + len(name))
        twinkles(cv, rng, 22, (20, 130, 620, 700), 4, 10)
        cv.fill(cv.ellipse(320, 380, 170), (255, 255, 255, 40))
        ad_icon(cv, kind, 320, 380, 220, top)
        label(cv, headline, 50 if len(headline) < 16 else 40, 320, 620, 4.5,
              shadow=with_alpha(darker(bottom, 0.5), 140))
        for i, part in enumerate(line.split("\n")):
            cv.fill(cv.text(part, 28, 320, 690 + i * 40), (255, 255, 255, 235))
        button_face(cv, 110, 790, 530, 884, 44, hexc("#ffcf3f"), lip=9, ow=4.0)
        label(cv, action, 34, 320, 832, 3.5, shadow=with_alpha(darker(hexc("#ffcf3f"), 0.5), 140))
        cv.fill(cv.rrect(20, 920, 132, 950, 8), with_alpha(OUT, 170))
        cv.fill(cv.text("HOUSE AD", 16, 76, 935), (255, 255, 255, 230))
        cv.save(ADS / f"card_{name}.png", opaque=True)

    # the rewarded card
    top, bottom = hexc("#b563ff"), hexc("#2a1b6d")
    cv = Canvas(640, 960, ss=BG_SS, bg=(0, 0, 0, 255))
    cv.fill(cv.full(), vgrad(0, 960, lighter(top, 0.1), bottom, mix(top, bottom, 0.5)))
    sunburst(cv, 320, 400, 20, (255, 230, 140, 255), 0.12)
    rng = np.random.default_rng(47)
    twinkles(cv, rng, 30, (20, 130, 620, 720), 4, 12, color=hexc("#ffe9a8"))
    cv.glow(cv.ellipse(320, 400, 150), hexc("#ffcf3f"), 30, 0.5)
    ad_icon(cv, "reward", 320, 400, 230, top)
    label(cv, "EXTRA LIFE", 60, 320, 640, 5.0, shadow=with_alpha(darker(bottom, 0.5), 140))
    for i, part in enumerate(("watch to the end and", "a stored life refills your hearts")):
        cv.fill(cv.text(part, 28, 320, 712 + i * 40), (255, 255, 255, 235))
    cv.fill(cv.rrect(20, 920, 132, 950, 8), with_alpha(OUT, 170))
    cv.fill(cv.text("HOUSE AD", 16, 76, 935), (255, 255, 255, 230))
    cv.save(ADS / "card_reward.png", opaque=True)

    # close button, 72 units at 2 px per unit
    cv = Canvas(144, 144)
    face = cv.ellipse(72, 72, 64)
    cv.outline(face, 4.0)
    cv.fill(face, ball(72, 72, 64, 64, hexc("#3a2c66"), hl=0.5))
    x = cv.union(cv.stroke([(50, 50), (94, 94)], 14.0), cv.stroke([(94, 50), (50, 94)], 14.0))
    cv.fill(x, WHITE)
    cv.save(ADS / "ad_close.png")


def main(argv):
    for d in (SPRITES, MUSIC, SOUNDS, FONTS):
        d.mkdir(parents=True, exist_ok=True)
    only = set(argv[1:])
    for name, fn in JOBS:
        if only and name not in only:
            continue
        print("generating", name, flush=True)
        fn()


JOBS = [
    ("player", make_player),
    ("characters", make_characters),
    ("enemy1", make_enemy1),
    ("enemy2", make_enemy2),
    ("block", make_block),
    ("item", make_item),
    ("obstacle", make_obstacle),
    ("point", make_point),
    ("bullets", make_bullets),
    ("overlays", make_player_overlays),
    ("round_buttons", make_round_buttons),
    ("pills", make_pills),
    ("stage_tiles", make_stage_tiles),
    ("bars", make_bars),
    ("panel", make_panel),
    ("logo", make_logo),
    ("backgrounds", make_backgrounds),
    ("play_backgrounds", make_play_backgrounds),
    ("covers", make_covers),
    ("content_default", make_content_default),
    ("photo_default", make_photo_default),
    ("brush", make_brush),
    ("camera_guide", make_camera_guide),
    ("music", make_music),
    ("sounds", make_sounds),
    ("burst", make_burst),
    ("locked_sound", make_locked_sound),
    ("fonts", make_fonts),
    ("licenses", make_licenses),
    ("house_ads", make_house_ads),
]

if __name__ == "__main__":
    main(sys.argv)
