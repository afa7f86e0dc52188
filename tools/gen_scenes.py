#!/usr/bin/env python3
"""Writes the game's scene files (assets/scenes/*.json).

The scenes share most of their furniture (controller, music, sound, canvas, the sound
button), so they are written from one place; edit the values here and run
`python3 tools/gen_scenes.py`. Each file says in its "generated" key where it came from.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes")
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures", "scenes")
FONT_BIG = 52
WHITE = [1, 1, 1, 1]
NAVY = [0.13, 0.16, 0.42, 1]
HUD = [0.06, 0.05, 0.18, 0.55]
SOUND_CLICK = "@SOUND.SoundPlayerScript.PlaySoundButton"


def sprite(name, ppu=1, pivot=None):
    if ppu == 1 and pivot is None:
        return f"sprites/{name}.png"
    desc = {"texture": f"sprites/{name}.png", "ppu": ppu}
    if pivot:
        desc["pivot"] = pivot
    return desc


def comp(type_, enabled=True, **fields):
    c = {"type": type_, "fields": fields}
    if not enabled:
        c["enabled"] = False
    return c


def obj(name, *components, parent=None, pos=None, scale=None, rect=None, tag=None, active=True):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if parent:
        o["parent"] = parent
    if rect:
        o["rect"] = {"pos": rect[0], "size": rect[1]}
    elif pos is not None:
        o["pos"] = pos
    if scale is not None:
        o["scale"] = scale
    o["components"] = list(components)
    return o


def main_game(**extra):
    fields = {
        "SCREEN_W": 640,
        "SCREEN_H": 960,
        "SPRITE_BUTTON_SOUND_ON": sprite("button_sound_on"),
        "SPRITE_BUTTON_SOUND_OFF": sprite("button_sound_off"),
        "SPRITE_BUTTON_PLAY_GAME": sprite("button_play_game"),
        "SPRITE_BUTTON_PAUSE_GAME": sprite("button_pause_game"),
        "SPRITE_BUTTON_STAGES": [sprite("button_stage_locked")] + [sprite(f"button_stage_{n}") for n in range(1, 5)],
        "MUSIC_PLAYER": "@MUSIC",
        "SOUND_PLAYER": "@SOUND",
    }
    fields.update(extra)
    return obj("MAIN_GAME", comp("MainGameScript", **fields))


def audio():
    return [
        obj("MUSIC", comp("MusicPlayerScript",
                          audioMUSIC_TITLE="music/music_title.ogg",
                          audioMUSIC_PLAY="music/music_play.ogg",
                          audioMUSIC_OVER="music/music_over.ogg")),
        obj("SOUND", comp("SoundPlayerScript",
                          audioSOUND_ATTACK="sounds/sound_attack.ogg",
                          audioSOUND_DEAD="sounds/sound_dead.ogg",
                          audioSOUND_HIT="sounds/sound_hit.ogg",
                          audioSOUND_ORB="sounds/sound_orb.ogg",
                          audioSOUND_BUTTON="sounds/sound_button.ogg")),
    ]


def background(name, order=-100):
    return obj("BACKGROUND", comp("SpriteRenderer", sprite=sprite(name), sortingOrder=order))


def canvas(*extra):
    # The canvas's rectangle is refitted to the whole screen every frame.
    return obj("CANVAS", comp("Canvas", sortingOrder=100), *extra, rect=([0, 0], [640, 960]))


def button(name, pos, size, picture, *calls, active=True):
    click = [SOUND_CLICK] + [c if isinstance(c, dict) else f"@MAIN_GAME.MainGameScript.{c}" for c in calls]
    return obj(name, comp("Image", sprite=sprite(picture)), comp("Button", onClick=click),
               parent="CANVAS", rect=(pos, size), active=active)


def text(name, pos, size, content, font_size=28, align="MiddleCenter", color=WHITE):
    return obj(name, comp("Text", text=content, fontSize=font_size, alignment=align, color=color,
                          raycastTarget=False),
               parent="CANVAS", rect=(pos, size))


def sound_button(pos=(258, 418), size=(88, 88)):
    return button("BUTTON_SOUND", list(pos), list(size), "button_sound_on", "OnButtonSoundPressed")


def character(frames, start, target, track, speed=6.0):
    return obj("CHARACTER",
               comp("SpriteRenderer", sprite=sprite(f"{frames}_0", ppu=2), sortingOrder=5),
               comp("CharacterScript", SPEED_X=speed, SPEED_Y=speed,
                    START_X=start[0], START_Y=start[1], TARGET_X=target[0], TARGET_Y=target[1],
                    ANIMATIONS=[sprite(f"{frames}_{i}", ppu=2) for i in range(4)],
                    LOOP=False, FRAME_DELAY=8, MUSIC_PLAYER="@MUSIC", MUSIC_TRACK=track),
               pos=[start[0], start[1], 0])


def scene(name, objects):
    return {"format": 1, "scene": name, "generated": "tools/gen_scenes.py", "objects": objects}


def intro():
    return scene("Intro", [
        main_game(UI_SHARE_HI_SCORE="@TEXT_HI_SCORE", BUTTON_REWARD="@BUTTON_REWARD"),
        *audio(),
        background("bg_title"),
        character("character_title", (-560, -40), (0, -40), 0),
        canvas(),
        obj("LOGO", comp("Image", sprite=sprite("logo"), raycastTarget=False), parent="CANVAS",
            rect=([0, 300], [576, 224])),
        text("TEXT_HI_SCORE", [0, 150], [400, 80], "HI-SCORE\n0", 28, color=NAVY),
        button("BUTTON_PLAY", [0, -260], [384, 144], "button_play", "OnButtonPlayPressed"),
        button("BUTTON_REWARD", [0, -400], [336, 126], "button_reward", "OnButtonRewardPressed", active=False),
        button("BUTTON_CLOSE", [-258, 418], [88, 88], "button_close", "OnButtonClosePressed"),
        sound_button(),
    ])


def stage_select():
    buttons = []
    for n, (x, y) in enumerate([(-135, 120), (135, 120), (-135, -150), (135, -150)], start=1):
        buttons.append(button(f"BUTTON_STAGE_{n}", [x, y], [240, 240], f"button_stage_{n}",
                              {"call": "@MAIN_GAME.MainGameScript.OnButtonStagePressed", "arg": n}))
    return scene("Stage", [
        main_game(),
        *audio(),
        background("bg_select"),
        canvas(),
        text("TITLE", [0, 330], [600, 90], "SELECT STAGE", FONT_BIG),
        *buttons,
        button("BUTTON_PHOTO", [0, -360], [120, 120], "button_photo", "OnButtonTakePhotoPressed"),
        text("TEXT_PHOTO", [0, -440], [300, 40], "PHOTOS", 24, color=NAVY),
        button("BUTTON_HOME", [-258, 418], [88, 88], "button_close", "OnButtonRestartPressed"),
        sound_button(),
    ])


def menu():
    # The photo library has a module of its own (tools/scenes_menu.py).
    import scenes_menu
    return scenes_menu.menu()


def over():
    return scene("Over", [
        main_game(UI_SHARE_HI_SCORE="@TEXT_HI_SCORE"),
        *audio(),
        background("bg_over"),
        character("character_over", (0, 620), (0, 30), 2, speed=7.0),
        canvas(),
        text("TITLE", [0, 330], [600, 100], "GAME OVER", 64),
        text("TEXT_HI_SCORE", [0, -150], [400, 80], "HI-SCORE\n0", 26),
        button("BUTTON_RESTART", [0, -270], [384, 144], "button_restart", "OnButtonRestartPressed"),
        button("BUTTON_SHARE", [0, -410], [336, 126], "button_share", "OnButtonSharePressed"),
        sound_button(),
    ])


def share():
    return scene("Share", [
        main_game(UI_SHARE_HI_SCORE="@TEXT_HI_SCORE"),
        *audio(),
        background("bg_share"),
        canvas(),
        text("TITLE", [0, 330], [600, 90], "SHARE", FONT_BIG),
        obj("PANEL", comp("Image", sprite=sprite("panel"), raycastTarget=False), parent="CANVAS",
            rect=([0, 40], [440, 300])),
        text("TEXT_HI_SCORE", [0, 40], [400, 200], "HI-SCORE\n0", 44),
        button("BUTTON_RESTART", [0, -300], [384, 144], "button_restart", "OnButtonRestartPressed"),
        sound_button(),
    ])


# Four stages in order of difficulty. Vertical stages scroll top to bottom and the player
# shoots up; horizontal stages scroll right to left and the player shoots right.
STAGES = [
    dict(n=1, horizontal=False, pattern=0, speed=4, spawn=30, repeat=0, repeat_speed=0, bullet_time=5, next="STAGE2"),
    dict(n=2, horizontal=True, pattern=1, speed=5, spawn=26, repeat=0, repeat_speed=0, bullet_time=5, next="STAGE3"),
    dict(n=3, horizontal=False, pattern=2, speed=5, spawn=24, repeat=60, repeat_speed=2, bullet_time=4, next="STAGE4"),
    dict(n=4, horizontal=True, pattern=3, speed=6, spawn=22, repeat=80, repeat_speed=3, bullet_time=4, next="STAGE1"),
]
# The brush opens the 40 x 40 units up and right of the player's position, so the hero is
# drawn centred on that square (pivot shifted by 20 units of its 96).
HERO_PIVOT = [round(0.5 - 20 / 96, 4)] * 2


def play(s):
    n = s["n"]
    frames = "player" if not s["horizontal"] else "player_side"
    start, target = ((-560, -20), (-260, -20)) if s["horizontal"] else ((-20, -620), (-20, -300))
    loop = comp("ObstacleLoopScript",
                O_W=96, O_H=96, E_W=64, E_H=64,
                PREFAB_OBSTACLE="template:obstacle", PREFAB_ENEMY_1="template:enemy1",
                PREFAB_ENEMY_2="template:enemy2", PREFAB_ENEMY_BLOCK="template:enemy_block",
                PREFAB_ITEM="template:item", PREFAB_POINT="template:point",
                SCREEN_W=640, SCREEN_H=960,
                MIN_RANDOM_O_X=-300, MAX_RANDOM_O_X=260, MIN_RANDOM_O_Y=-300, MAX_RANDOM_O_Y=260,
                MIN_RANDOM_E_X=-290, MAX_RANDOM_E_X=290, MIN_RANDOM_E_Y=-290, MAX_RANDOM_E_Y=290,
                SPEED_X=s["speed"], SPEED_Y=s["speed"], ENEMY_SPAWN_TIME=s["spawn"],
                SCRIPT_ZUV_BOY="@PLAYER", SCRIPT_MAIN_GAME="@MAIN_GAME",
                MOVE_HORIZONTAL=s["horizontal"], OBSTACLE_REPEAT=s["repeat"],
                OBSTACLE_REPEAT_SPEED=s["repeat_speed"], PATTERN_TYPE=s["pattern"])
    player = comp("ZUVBoyScript",
                  SCREEN_W=640, SCREEN_H=960,
                  START_X=start[0], START_Y=start[1], TARGET_X=target[0], TARGET_Y=target[1],
                  MIN_X=-320, MIN_Y=-320, MAX_X=280, MAX_Y=280,
                  UI_SCORE="@UI_SCORE", UI_STATUS="@UI_STATUS",
                  SCRIPT_OBSTACLE_LOOP="@STAGE", SCRIPT_MAIN_GAME="@MAIN_GAME",
                  TRANSFROM_CANVAS="@CANVAS", TRANSFROM_TOUCH_AREA="@TOUCH_AREA",
                  SIDE_MOVE=not s["horizontal"],
                  ANIMATIONS_ZUV_BOY=[sprite(f"{frames}_{i}", ppu=2, pivot=HERO_PIVOT) for i in range(4)],
                  RENDERER_UI_DAMGE="@PLAYER_DAMAGE", RENDERER_UI_COIN1UP="@PLAYER_COIN1UP",
                  PREFAB_BULLET_PLAYER="template:bullet_player", BULLET_TIME=s["bullet_time"],
                  NEXT_SCENE=s["next"], CURRENT_SCENE=f"STAGE {n}", TEXT_COIN1UP="@TEXT_COIN1UP",
                  SPRITE_BUTTON_JOYSTICK_ON=sprite("button_joystick_on"),
                  SPRITE_BUTTON_JOYSTICK_OFF=sprite("button_joystick_off"),
                  BG_MASK="@BG_MASK", BG_CONTENT="@BG_CONTENT", CONTENT_ID=n,
                  TEXTURE_BG_POINT="sprites/brush.png")
    overlay = lambda name, picture, order: obj(
        name, comp("SpriteRenderer", enabled=False, sprite=sprite(picture, ppu=2, pivot=HERO_PIVOT), sortingOrder=order),
        parent="PLAYER", pos=[0, 0, 0])
    return scene(f"Stage{n}", [
        main_game(TRANSFROM_TOUCH_AREA="@TOUCH_AREA", SCRIPT_ZUV_BOY="@PLAYER"),
        *audio(),
        background(f"bg_play_{n}"),
        obj("COVER", comp("SpriteRenderer", sprite=sprite(f"cover_{n}"), sortingOrder=-60), pos=[0, 0, 0]),
        obj("BG_CONTENT", comp("SpriteRenderer", sprite=sprite("content_default"), sortingOrder=-50,
                               maskInteraction="VisibleInsideMask"), pos=[0, 0, 0], scale=[1.25, 1.25, 1]),
        obj("BG_MASK", comp("SpriteMask"), pos=[0, 0, 0]),
        obj("STAGE", loop, pos=[0, 0, 0]),
        obj("PLAYER", comp("SpriteRenderer", sprite=sprite(f"{frames}_0", ppu=2, pivot=HERO_PIVOT), sortingOrder=20),
            comp("BoxCollider2D", size=[56, 56], offset=[20, 20]), player,
            parent="STAGE", pos=[start[0], start[1], 0], tag="Player"),
        overlay("PLAYER_DAMAGE", "player_damage", 21),
        overlay("PLAYER_COIN1UP", "player_coin1up", 22),
        canvas(comp("TouchCanvasScript")),
        obj("TOUCH_AREA", comp("Image", color=[0, 0, 0, 0]), parent="CANVAS", rect=([0, 0], [640, 640])),
        # Dark bands behind the score and status lines keep them readable on every backdrop.
        obj("HUD_TOP", comp("Image", color=HUD, drawWhenEmpty=True, raycastTarget=False), parent="CANVAS",
            rect=([0, 400], [640, 160])),
        obj("HUD_BOTTOM", comp("Image", color=HUD, drawWhenEmpty=True, raycastTarget=False), parent="CANVAS",
            rect=([0, -400], [640, 160])),
        text("UI_SCORE", [-20, 425], [560, 80], "PLEASE WAIT", 24, "UpperLeft"),
        obj("STAGE_PROGRESS", comp("Slider", value=0, backgroundSprite=sprite("progress_bg"),
                                   fillSprite=sprite("progress_fill")),
            parent="CANVAS", rect=([0, 352], [600, 28])),
        text("UI_STATUS", [-190, -405], [220, 80], "HP 3/3\nLV 0", 24, "MiddleLeft"),
        text("TEXT_COIN1UP", [20, -405], [160, 60], "x0", 28, "MiddleLeft"),
        button("BUTTON_PAUSE", [168, 418], [88, 88], "button_pause_game", "OnButtonPausePressed"),
        sound_button(),
        obj("BUTTON_JOYSTICK", comp("Image", sprite=sprite("button_joystick_on")),
            comp("Button", onClick=[SOUND_CLICK, "@PLAYER.ZUVBoyScript.OnButtonJoystickPressed"]),
            parent="CANVAS", rect=([250, -400], [104, 104])),
    ])


def showcase():
    """The engine's own demo: text, images, a button and a sprite shown only inside a mask
    (the picture appears through the letters of the logo). A test fixture, written to
    tests/fixtures/scenes: players never see it."""
    return scene("Showcase", [
        *audio(),
        background("bg_menu"),
        obj("MASKED_PICTURE", comp("SpriteRenderer", sprite=sprite("content_default"), sortingOrder=1,
                                   maskInteraction="VisibleInsideMask"), pos=[0, 200, 0], scale=[1.2, 1.2, 1]),
        obj("MASK", comp("SpriteMask", sprite=sprite("logo")), pos=[0, 200, 0]),
        canvas(),
        text("TITLE", [0, 400], [600, 80], "ENGINE SHOWCASE", 44),
        obj("PHOTO", comp("Image", sprite=sprite("photo_default")), parent="CANVAS", rect=([0, -90], [256, 256])),
        text("CAPTION", [0, -250], [560, 60], "a picture through a mask, an image,\nthis text and a button", 22),
        obj("BUTTON", comp("Image", sprite=sprite("button_play")), comp("Button", onClick=[SOUND_CLICK]),
            parent="CANVAS", rect=([0, -380], [384, 144])),
    ])


def main():
    os.makedirs(ROOT, exist_ok=True)
    scenes = [intro(), stage_select(), menu(), over(), share()] + [play(s) for s in STAGES]
    for s in scenes:
        write(ROOT, s)
    write(FIXTURES, showcase())
    print(f"wrote {len(scenes)} scenes to assets/scenes and the showcase to tests/fixtures/scenes")


def write(folder, s):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, s["scene"] + ".json"), "w") as f:
        json.dump(s, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
