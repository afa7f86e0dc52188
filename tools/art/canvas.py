"""The supersampled `Canvas`: masks (polygons, ellipses, strokes, text), mask algebra, a
disc dilation for outlines, painting through masks, and the box-filtered output whose
transparent pixels take the colour of the nearest ink.
"""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

from art.fonts import FONT_SRC
from art.geometry import ellipse_pts, rrect_pts
from art.palette import OUT


SS = 4  # supersampling factor for sprites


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


BG_SS = 2
