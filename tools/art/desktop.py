"""The pictures of the desktop around the game: the launcher icons in the hicolor sizes (from
the title character) and the settings panel's buttons. Drawn straight with PIL, so they
need the title character to exist already."""

import math

from PIL import Image, ImageDraw

from paths import ICONS, SPRITES

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
# A bluer plum than the palette's outline; the shipped buttons are drawn with it.
OUTLINE = (38, 30, 72, 255)


def icon(size=1024):
    out = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    # A rounded square with a dusk sky, the way the title screen looks.
    sky = Image.new("RGBA", (size, size))
    draw = ImageDraw.Draw(sky)
    top, bottom = (58, 44, 120), (248, 150, 96)
    for y in range(size):
        t = y / (size - 1)
        draw.line([(0, y), (size, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    mask = Image.new("L", (size, size), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, size - 1, size - 1], radius=size // 5, fill=255)
    out.paste(sky, (0, 0), mask)
    hero = Image.open(SPRITES / "character_title_0.png").convert("RGBA")
    side = int(size * 0.86)
    hero = hero.resize((side, side), Image.LANCZOS)
    out.alpha_composite(hero, ((size - side) // 2, (size - side) // 2 + size // 40))
    return out


def blue_disc(size):
    """The round blue face the game's small buttons have, drawn four times larger."""
    s = size * 4
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([4, 4, s - 5, s - 5], fill=OUTLINE)
    inner = Image.new("RGBA", (s, s))
    di = ImageDraw.Draw(inner)
    for y in range(s):
        t = y / (s - 1)
        c = (int(92 + (30 - 92) * t), int(190 + (120 - 190) * t), int(250 + (230 - 250) * t), 255)
        di.line([(0, y), (s, y)], fill=c)
    m = Image.new("L", (s, s), 0)
    ImageDraw.Draw(m).ellipse([s * 0.07, s * 0.07, s * 0.93, s * 0.93], fill=255)
    img.paste(inner, (0, 0), m)
    return img, ImageDraw.Draw(img), s


def gear_button(size=128):
    img, d, s = blue_disc(size)
    cx = cy = s / 2
    teeth, r_out, r_in = 8, s * 0.30, s * 0.23
    pts = []
    for i in range(teeth * 4):
        a = i / (teeth * 4) * 2 * math.pi
        r = r_out if (i % 4) in (1, 2) else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d.polygon(pts, fill=(255, 255, 255, 255), outline=OUTLINE)
    d.ellipse([cx - s * 0.09, cy - s * 0.09, cx + s * 0.09, cy + s * 0.09], fill=(40, 130, 230, 255))
    return img.resize((size, size), Image.LANCZOS)


def wide_button(w=384, h=112):
    s = 4
    img = Image.new("RGBA", (w * s, h * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([4, 4, w * s - 5, h * s - 5], radius=h * s // 2 - 4, fill=OUTLINE)
    face = Image.new("RGBA", (w * s, h * s))
    df = ImageDraw.Draw(face)
    for y in range(h * s):
        t = y / (h * s - 1)
        df.line([(0, y), (w * s, y)], fill=(int(255 + (240 - 255) * t), int(196 + (130 - 196) * t), int(70 + (40 - 70) * t), 255))
    m = Image.new("L", (w * s, h * s), 0)
    ImageDraw.Draw(m).rounded_rectangle([s * 5, s * 5, w * s - s * 6, h * s - s * 6], radius=h * s // 2 - s * 6, fill=255)
    img.paste(face, (0, 0), m)
    return img.resize((w, h), Image.LANCZOS)


def make_icons():
    """packaging/icons/peekshot-SIZE.png, each scaled down from one 1024 px drawing, and the
    same 256-pixel icon as the window's own (assets/sprites/window_icon.png)."""
    ICONS.mkdir(parents=True, exist_ok=True)
    big = icon()
    for s in ICON_SIZES:
        big.resize((s, s), Image.LANCZOS).save(ICONS / f"peekshot-{s}.png", optimize=True)
    big.resize((256, 256), Image.LANCZOS).save(SPRITES / "window_icon.png", optimize=True)


def make_settings_buttons():
    """assets/sprites/button_settings.png and button_wide.png."""
    gear_button().save(SPRITES / "button_settings.png", optimize=True)
    wide_button().save(SPRITES / "button_wide.png", optimize=True)
