"""The palette: one plum outline colour and a handful of hues shared by every picture, so
sprites, buttons and backgrounds read as one game, and the colour arithmetic on them.
"""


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
