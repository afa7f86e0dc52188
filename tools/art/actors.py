"""Stage actors: the two enemies, the block, the item, the obstacle, the point, the bullets,
the hero's hit core, the hit burst and the hero's damage and coin overlays.
"""

import math

import numpy as np
from PIL import ImageDraw

from art.canvas import SS, Canvas
from art.figure import Figure
from art.geometry import Xf, arc_pts, heart_pts, quad_pts, star_pts
from art.paints import ball, lin, rad, vgrad
from art.palette import GOLD, OUT, WHITE, darker, hexc, lighter, mix, with_alpha
from paths import SPRITES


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
