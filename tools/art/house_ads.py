"""House ads: the desktop's advertising client serves these cards of our own. Banners are
320 x 50 design units (drawn at 2 px per unit), cards fill the 640 x 960 design area; the
close button is 72 units (2 px per unit). The pictures carry no words: the client writes
them on at run time, in the player's language, where these leave room.
"""

import numpy as np

from art.canvas import BG_SS, Canvas
from art.geometry import arc_pts, heart_pts
from art.paints import ball, vgrad
from art.palette import OUT, WHITE, darker, hexc, lighter, mix, with_alpha
from art.scenery import stripe_pattern, sunburst, twinkles
from art.ui import button_face, icon
from paths import ADS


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
    # name, icon, colours; the words (headline, lines, the button's) are the client's
    # (src/os/ads/house_ad_words.cpp), written at run time in the player's language
    ("photo", "photo", (hexc("#ff6fae"), hexc("#7a2cff"))),
    ("web", "web", (hexc("#3fb6ff"), hexc("#1d3fae"))),
    ("share", "share", (hexc("#63d46a"), hexc("#117a6a"))),
]


def make_house_ads():
    ADS.mkdir(parents=True, exist_ok=True)
    for name, kind, (top, bottom) in HOUSE_ADS:
        # banner: 320 x 50 units at 2 px per unit; the tag's box is wide enough for
        # "AD" in the longer languages
        cv = Canvas(640, 100, ss=2)
        cv.fill(cv.full(), vgrad(0, 100, lighter(top, 0.15), mix(top, bottom, 0.6)))
        stripe_pattern(cv, 36, 10, (255, 255, 255, 22))
        cv.fill(cv.minus(cv.full(), cv.rect(3, 3, 637, 97)), with_alpha(OUT, 200))
        ad_icon(cv, kind, 52, 50, 62, top)
        cv.fill(cv.rrect(556, 8, 630, 28, 6), with_alpha(OUT, 170))
        cv.save(ADS / f"banner_{name}.png", opaque=True)

        # full-screen card
        cv = Canvas(640, 960, ss=BG_SS, bg=(0, 0, 0, 255))
        cv.fill(cv.full(), vgrad(0, 960, lighter(top, 0.1), bottom, mix(top, bottom, 0.5)))
        sunburst(cv, 320, 380, 16, (255, 255, 255, 255), 0.08)
        rng = np.random.default_rng(31 + len(name))
        twinkles(cv, rng, 22, (20, 130, 620, 700), 4, 10)
        cv.fill(cv.ellipse(320, 380, 170), (255, 255, 255, 40))
        ad_icon(cv, kind, 320, 380, 220, top)
        button_face(cv, 110, 790, 530, 884, 44, hexc("#ffcf3f"), lip=9, ow=4.0)
        cv.fill(cv.rrect(20, 920, 132, 950, 8), with_alpha(OUT, 170))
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
    cv.fill(cv.rrect(20, 920, 132, 950, 8), with_alpha(OUT, 170))
    cv.save(ADS / "card_reward.png", opaque=True)

    # close button, 72 units at 2 px per unit
    cv = Canvas(144, 144)
    face = cv.ellipse(72, 72, 64)
    cv.outline(face, 4.0)
    cv.fill(face, ball(72, 72, 64, 64, hexc("#3a2c66"), hl=0.5))
    x = cv.union(cv.stroke([(50, 50), (94, 94)], 14.0), cv.stroke([(94, 50), (50, 94)], 14.0))
    cv.fill(x, WHITE)
    cv.save(ADS / "ad_close.png")
