#!/usr/bin/env python3
"""Writes the game's scene files (assets/scenes/*.json) and the engine's showcase fixture
(tests/fixtures/scenes/Showcase.json).

The scenes share most of their furniture (controller, music, sound, canvas, the sound
button), so they are written from one place, the scenes package: edit the values there and
run `python3 tools/gen_scenes.py`. Each file says in its "generated" key where it came from.
"""
from paths import SCENE_FIXTURES, SCENES
from scenes.menu import menu
from scenes.objects import write
from scenes.play import STAGES, play
from scenes.results import over, share
from scenes.showcase import showcase
from scenes.stage_select import stage_select
from scenes.title import intro


def main():
    scenes = [intro(), stage_select(), menu(), over(), share()] + [play(s) for s in STAGES]
    for s in scenes:
        write(SCENES, s)
    write(SCENE_FIXTURES, showcase())
    print(f"wrote {len(scenes)} scenes to assets/scenes and the showcase to tests/fixtures/scenes")


if __name__ == "__main__":
    main()
