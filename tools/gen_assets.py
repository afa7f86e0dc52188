#!/usr/bin/python3
"""Generates every picture, sound and music track that peekshot ships.

Run from anywhere:  /usr/bin/python3 tools/gen_assets.py [GROUP ...]
Needs python3-numpy and python3-pil; music and sounds are encoded with oggenc
(vorbis-tools). Everything is drawn or synthesised from code with fixed seeds,
so a re-run reproduces the same files.

Pictures are drawn at SS times their final size and box-filtered down, which
gives clean anti-aliased edges without any external art. World sprites use 2
texture pixels per stage unit (a 64-unit enemy is a 128 px PNG). The drawing is
in the art package, the synthesiser and the tracks in the sound package; this
script only lists the groups and runs them.
"""

import sys

from art.actors import (
    make_block,
    make_bullets,
    make_burst,
    make_enemy1,
    make_enemy2,
    make_item,
    make_obstacle,
    make_player_overlays,
    make_point,
)
from art.backgrounds import make_backgrounds, make_play_backgrounds
from art.characters import make_characters, make_player
from art.fonts import make_fonts
from art.house_ads import make_house_ads
from art.logo import make_logo
from art.pictures import make_brush, make_camera_guide, make_content_default, make_covers, make_photo_default
from art.ui import make_bars, make_panel, make_pills, make_round_buttons, make_stage_tiles
from licences import make_licenses
from paths import FONTS, MUSIC, SOUNDS, SPRITES
from sound.effects import make_locked_sound, make_sounds
from sound.music import make_music

# Group names, in the order a full run makes them; a run with names makes only those.
JOBS = [
    ("player", make_player),
    ("characters", make_characters),
    ("enemy1", make_enemy1),
    ("enemy2", make_enemy2),
    ("block", make_block),
    ("item", make_item),
    ("obstacle", make_obstacle),
    ("point", make_point),
    ("bullets", make_bullets),
    ("overlays", make_player_overlays),
    ("round_buttons", make_round_buttons),
    ("pills", make_pills),
    ("stage_tiles", make_stage_tiles),
    ("bars", make_bars),
    ("panel", make_panel),
    ("logo", make_logo),
    ("backgrounds", make_backgrounds),
    ("play_backgrounds", make_play_backgrounds),
    ("covers", make_covers),
    ("content_default", make_content_default),
    ("photo_default", make_photo_default),
    ("brush", make_brush),
    ("camera_guide", make_camera_guide),
    ("music", make_music),
    ("sounds", make_sounds),
    ("burst", make_burst),
    ("locked_sound", make_locked_sound),
    ("fonts", make_fonts),
    ("licenses", make_licenses),
    ("house_ads", make_house_ads),
]


def main(argv):
    for d in (SPRITES, MUSIC, SOUNDS, FONTS):
        d.mkdir(parents=True, exist_ok=True)
    only = set(argv[1:])
    for name, fn in JOBS:
        if only and name not in only:
            continue
        print("generating", name, flush=True)
        fn()


if __name__ == "__main__":
    main(sys.argv)
