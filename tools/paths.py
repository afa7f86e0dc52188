"""Where the generators write: the folders of the repository that hold generated files."""

from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]

ASSETS = ROOT / "assets"
SPRITES = ASSETS / "sprites"
MUSIC = ASSETS / "music"
SOUNDS = ASSETS / "sounds"
FONTS = ASSETS / "fonts"
ADS = ASSETS / "ads"
SCENES = ASSETS / "scenes"

# The engine's own demo scene is a test fixture, never shipped.
SCENE_FIXTURES = ROOT / "tests" / "fixtures" / "scenes"

# The launcher icons of the desktop package.
ICONS = ROOT / "packaging" / "icons"
