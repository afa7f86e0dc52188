"""The title logo: the game's name in bold letters, with a camera iris for its O."""

import math

from PIL import Image, ImageFont

from art.canvas import SS, Canvas
from art.fonts import FONT_SRC
from art.geometry import arc_pts, star_pts
from art.paints import lin, vgrad
from art.palette import OUT, WHITE, darker, hexc, with_alpha
from paths import SPRITES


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
