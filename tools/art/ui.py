"""Interface pictures: the button faces and their icons and labels, the round buttons, the
pills, the stage tiles, the progress bars and the panel.
"""

import math

import numpy as np
from PIL import ImageDraw

from art.canvas import SS, Canvas
from art.geometry import arc_pts, star_pts
from art.labels import PILL_H, PILL_W, PILLS
from art.paints import ball, lin, vgrad
from art.palette import OUT, STAGE_THEMES, WHITE, darker, hexc, lighter, mix, with_alpha
from paths import SPRITES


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
    """The pill buttons, without their words: the scenes write those on them
    (art/labels.py)."""
    def pill(name, film=False):
        color = PILLS[name][0]
        cv = Canvas(PILL_W, PILL_H)
        button_face(cv, 8, 8, 376, 136, 58, color, lip=10, ow=4.0)
        if film:
            fm = cv.rrect(40, 34, 112, 98, 9)
            icon(cv, fm, WHITE, 3.0, shadow=with_alpha(darker(color, 0.5), 120))
            for x in range(48, 108, 13):
                cv.fill(cv.rrect(x, 38, x + 7, 45, 1.5), darker(color, 0.35))
                cv.fill(cv.rrect(x, 87, x + 7, 94, 1.5), darker(color, 0.35))
            tri = cv.dilate(cv.poly([(68, 53), (68, 79), (88, 66)]), 1.5)
            cv.fill(tri, darker(color, 0.2))
        cv.save(SPRITES / f"{name}.png")

    pill("button_play")
    pill("button_restart")
    pill("button_share")
    pill("button_reward", film=True)
    pill("button_save")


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
