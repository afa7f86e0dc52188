"""The pictures a stage uncovers and what stands in for them: the stage covers, the default
content and photo, the camera guide and the brush that opens the cover.
"""

import math

import numpy as np
from PIL import Image

from art.canvas import Canvas
from art.geometry import Xf, arc_pts, rrect_pts, star_pts
from art.paints import ball, lin, rad, vgrad
from art.palette import CHEEK, DARK, OUT, STAGE_THEMES, WARM_WHITE, darker, hexc, lighter, mix, with_alpha
from art.scenery import dot_pattern, draw_cloud, hills
from paths import SPRITES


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
