"""The hero: a kid pilot with an orange helmet, goggles, red scarf, blue suit and a twin-tank
jet-pack. Drawn in local units (about 110 tall) through an `Xf`, so the same code serves
the small play sprite and the big title art.
"""

import math

from art.figure import Figure
from art.geometry import arc_pts, quad_pts, star_pts
from art.palette import (
    BOOT,
    CHEEK,
    GOLD,
    HELMET,
    LENS,
    OUT,
    PACK,
    SCARF,
    SKIN,
    SUIT,
    WARM_WHITE,
    WHITE,
    darker,
    hexc,
    lighter,
    with_alpha,
)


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
