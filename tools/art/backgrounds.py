"""The backgrounds (640 x 960, opaque): the title, select, menu, game-over and share
screens, and one behind each stage.
"""

import math

import numpy as np

from art.paints import ball, lin, rad, vgrad
from art.palette import hexc, with_alpha
from art.scenery import bg_canvas, dot_pattern, draw_cloud, stripe_pattern, sunburst, twinkles
from paths import SPRITES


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
