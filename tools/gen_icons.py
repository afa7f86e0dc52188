#!/usr/bin/python3
"""Makes the desktop icons in the hicolor sizes from the title character.

Writes packaging/icons/peekshot-SIZE.png. Run from anywhere: python3 tools/gen_icons.py
"""
from pathlib import Path

from PIL import Image, ImageDraw

ROOT = Path(__file__).resolve().parent.parent
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def master(size=1024):
    icon = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    # A rounded square with a dusk sky, the way the title screen looks.
    sky = Image.new("RGBA", (size, size))
    draw = ImageDraw.Draw(sky)
    top, bottom = (58, 44, 120), (248, 150, 96)
    for y in range(size):
        t = y / (size - 1)
        draw.line([(0, y), (size, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    mask = Image.new("L", (size, size), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, size - 1, size - 1], radius=size // 5, fill=255)
    icon.paste(sky, (0, 0), mask)
    hero = Image.open(ROOT / "assets/sprites/character_title_0.png").convert("RGBA")
    side = int(size * 0.86)
    hero = hero.resize((side, side), Image.LANCZOS)
    icon.alpha_composite(hero, ((size - side) // 2, (size - side) // 2 + size // 40))
    return icon


def main():
    out = ROOT / "packaging/icons"
    out.mkdir(parents=True, exist_ok=True)
    big = master()
    for s in SIZES:
        big.resize((s, s), Image.LANCZOS).save(out / f"peekshot-{s}.png", optimize=True)


if __name__ == "__main__":
    main()
