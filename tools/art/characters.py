"""The hero's sprite frames: the play frames (front and side) and the title and game-over
characters.
"""

import math

from art.canvas import Canvas
from art.geometry import Xf, quad_pts, star_pts
from art.hero import draw_kid_front, draw_kid_side
from art.palette import GOLD, hexc
from paths import SPRITES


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
