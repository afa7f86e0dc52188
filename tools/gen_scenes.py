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
# The bands are opaque: actors fly beneath them, never over the score and HP lines.
HUD = [0.09, 0.08, 0.24, 1]
DIM = [0.02, 0.02, 0.08, 0.6]
HINT_TEXT = "Fly over the picture to uncover it \u00b7\n90 % opens the next stage"
GOLD = [1, 0.84, 0.3, 1]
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


def canvas(*extra, navigation=True):
    # The canvas's rectangle is refitted to the whole screen every frame. Without
    # navigation the keys and the pad steer the hero instead of moving a focus.
    fields = {} if navigation else {"navigation": False}
    return obj("CANVAS", comp("Canvas", sortingOrder=100, **fields), *extra, rect=([0, 0], [640, 960]))


def button(name, pos, size, picture, *calls, active=True, **nav):
    # `nav`: the focus fields of the Button (firstFocus, cancel, navUp, ...).
    click = [SOUND_CLICK] + [c if isinstance(c, dict) else f"@MAIN_GAME.MainGameScript.{c}" for c in calls]
    return obj(name, comp("Image", sprite=sprite(picture)), comp("Button", onClick=click, **nav),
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
    # The ad object comes first, so that it has read its settings before the controller
    # requests ads; it keeps itself alive across scenes, and the copy a reload of this
    # scene brings removes itself.
    return scene("Intro", [
        obj("ADMOB", comp("AdmobScript")),
        main_game(UI_SHARE_HI_SCORE="@TEXT_HI_SCORE", BUTTON_REWARD="@BUTTON_REWARD"),
        *audio(),
        background("bg_title"),
        character("character_title", (-560, -40), (0, -40), 0),
        canvas(),
        obj("LOGO", comp("Image", sprite=sprite("logo"), raycastTarget=False), parent="CANVAS",
            rect=([0, 300], [576, 224])),
        text("TEXT_HI_SCORE", [0, 150], [400, 80], "HI-SCORE\n0", 28, color=NAVY),
        button("BUTTON_PLAY", [0, -260], [384, 144], "button_play", "OnButtonPlayPressed", firstFocus=True),
        button("BUTTON_REWARD", [0, -400], [336, 126], "button_reward", "OnButtonRewardPressed", active=False),
        button("BUTTON_CLOSE", [-258, 418], [88, 88], "button_close", "OnButtonClosePressed"),
        sound_button(),
        button("BUTTON_SETTINGS", [258, -418], [88, 88], "button_settings",
               {"call": "@SETTINGS.SettingsScript.OnButtonSettingsPressed"}),
        *settings_panel(),
    ])


SETTINGS = "@SETTINGS.SettingsScript."


def settings_panel():
    """The title's settings: music and effects volume, fullscreen, and the controls. It
    covers the whole screen while open, so nothing under it takes a tap."""
    def label(name, y, content, size=28, height=44):
        return obj(name, comp("Text", text=content, fontSize=size, color=WHITE, alignment="MiddleCenter",
                              raycastTarget=False),
                   parent="SETTINGS_PANEL", rect=([0, y], [520, height]))

    def slider(name, y):
        return obj(name, comp("Slider", interactable=True, backgroundColor=[0.16, 0.13, 0.35, 1],
                              fillColor=[1.0, 0.72, 0.25, 1]),
                   parent="SETTINGS_PANEL", rect=([0, y], [440, 40]))

    def wide(name, y, caption_name, caption, call, **nav):
        return [
            obj(name, comp("Image", sprite=sprite("button_wide")),
                comp("Button", onClick=[SOUND_CLICK, SETTINGS + call], **nav),
                parent="SETTINGS_PANEL", rect=([0, y], [384, 112])),
            obj(caption_name, comp("Text", text=caption, fontSize=32, color=NAVY, alignment="MiddleCenter",
                                   raycastTarget=False),
                parent=name, rect=([0, 0], [360, 60])),
        ]

    return [
        obj("SETTINGS", comp("SettingsScript", PANEL="@SETTINGS_PANEL", SLIDER_MUSIC="@SLIDER_MUSIC",
                             SLIDER_EFFECTS="@SLIDER_EFFECTS", TEXT_MUSIC="@TEXT_MUSIC",
                             TEXT_EFFECTS="@TEXT_EFFECTS", TEXT_FULLSCREEN="@TEXT_FULLSCREEN",
                             MUSIC_PLAYER="@MUSIC", CONTROLS_PANEL="@CONTROLS_PANEL",
                             CONTROL_TEXTS=[f"@TEXT_CONTROL_{i}" for i in range(len(ACTIONS))],
                             TEXT_CONTROLS_STATUS="@TEXT_CONTROLS_STATUS")),
        obj("SETTINGS_PANEL", comp("Image", color=[0.02, 0.02, 0.08, 0.7], drawWhenEmpty=True), parent="CANVAS",
            rect=([0, 0], [640, 960])),
        obj("SETTINGS_BACK", comp("Image", sprite=sprite("panel"), raycastTarget=False),
            parent="SETTINGS_PANEL", rect=([0, 0], [580, 800])),
        label("TEXT_SETTINGS_TITLE", 330, "Settings", 44, 64),
        label("TEXT_MUSIC", 220, "Music  100 %"),
        slider("SLIDER_MUSIC", 170),
        label("TEXT_EFFECTS", 90, "Effects  100 %"),
        slider("SLIDER_EFFECTS", 40),
        *wide("BUTTON_FULLSCREEN", -70, "TEXT_FULLSCREEN", "Fullscreen: off", "OnButtonFullscreenPressed"),
        *wide("BUTTON_CONTROLS", -200, "TEXT_CONTROLS_BUTTON", "Controls", "OnButtonControlsPressed"),
        *wide("BUTTON_SETTINGS_DONE", -330, "TEXT_SETTINGS_DONE", "Done", "OnButtonSettingsClosePressed", cancel=True),
        *controls_panel(),
    ]


# The actions of the controls page, in the order of the engine's Action.
ACTIONS = ["Move up", "Move down", "Move left", "Move right", "Shoot", "Pause", "Back", "Fullscreen"]


def controls_panel():
    """The controls page over the settings: a row per action that names its key (or its pad
    button, after a pad was used); pressing a row waits for the next key or button."""
    p = "CONTROLS_PANEL"
    objects = [
        obj(p, comp("Image", color=[0.06, 0.05, 0.16, 1], drawWhenEmpty=True), parent="SETTINGS_PANEL",
            rect=([0, 0], [640, 1440]), active=False),
        obj("TEXT_CONTROLS_TITLE", comp("Text", text="Controls", fontSize=44, color=WHITE, alignment="MiddleCenter",
                                        raycastTarget=False), parent=p, rect=([0, 390], [520, 64])),
    ]
    for i, words in enumerate(ACTIONS):
        name = f"BUTTON_CONTROL_{i}"
        objects += [
            obj(name, comp("Image", color=[0.16, 0.13, 0.35, 1], drawWhenEmpty=True),
                comp("Button", onClick=[SOUND_CLICK, {"call": SETTINGS + "OnControlPressed", "arg": i}],
                     firstFocus=i == 0),
                parent=p, rect=([0, 310 - 66 * i], [540, 58])),
            obj(f"TEXT_CONTROL_{i}", comp("Text", text=words, fontSize=26, color=WHITE, alignment="MiddleCenter",
                                          raycastTarget=False), parent=name, rect=([0, 0], [520, 50])),
        ]
    objects += [
        obj("TEXT_CONTROLS_STATUS", comp("Text", text="", fontSize=24, color=GOLD, alignment="MiddleCenter",
                                         raycastTarget=False), parent=p, rect=([0, -250], [600, 40])),
        obj("BUTTON_RESET_CONTROLS", comp("Image", sprite=sprite("button_wide")),
            comp("Button", onClick=[SOUND_CLICK, SETTINGS + "OnButtonResetControlsPressed"]),
            parent=p, rect=([0, -320], [384, 96])),
        obj("TEXT_RESET_CONTROLS", comp("Text", text="Reset controls", fontSize=30, color=NAVY,
                                        alignment="MiddleCenter", raycastTarget=False),
            parent="BUTTON_RESET_CONTROLS", rect=([0, 0], [360, 60])),
        obj("BUTTON_CONTROLS_DONE", comp("Image", sprite=sprite("button_wide")),
            comp("Button", onClick=[SOUND_CLICK, SETTINGS + "OnButtonControlsClosePressed"], cancel=True),
            parent=p, rect=([0, -425], [384, 96])),
        obj("TEXT_CONTROLS_DONE", comp("Text", text="Done", fontSize=30, color=NAVY, alignment="MiddleCenter",
                                       raycastTarget=False), parent="BUTTON_CONTROLS_DONE", rect=([0, 0], [360, 60])),
    ]
    return objects


def stage_select():
    buttons = []
    for n, (x, y) in enumerate([(-135, 120), (135, 120), (-135, -150), (135, -150)], start=1):
        b = button(f"BUTTON_STAGE_{n}", [x, y], [240, 240], f"button_stage_{n}",
                   {"call": "@MAIN_GAME.MainGameScript.OnButtonStagePressed", "arg": n}, firstFocus=n == 1)
        # A locked button shakes and buzzes when pressed, instead of saying nothing.
        b["components"].append(comp("LockedButtonScript", audioSOUND_LOCKED="sounds/sound_locked.ogg"))
        buttons.append(b)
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
        button("BUTTON_RESTART", [0, -270], [384, 144], "button_restart", "OnButtonRestartPressed", firstFocus=True),
        button("BUTTON_SHARE", [0, -410], [336, 126], "button_share", "OnButtonSharePressed"),
        sound_button(),
    ])


def share():
    # The save and share buttons of the result screen; the restart and save buttons are
    # hidden in the frame a save captures, so the saved picture shows only the result.
    capture = comp("ScreenCaptureScript", UI_BUTTON_RESTART="@BUTTON_RESTART",
                   UI_BUTTON_SAVE="@BUTTON_SAVE", UI_STATUS="@TEXT_STATUS")
    native = comp("NativeShare", SHARE_TEXT="My hi-score in peekshot: {HI_SCORE}",
                  UI_STATUS="@TEXT_STATUS")
    return scene("Share", [
        main_game(UI_SHARE_HI_SCORE="@TEXT_HI_SCORE"),
        *audio(),
        obj("SHARE", capture, native),
        background("bg_share"),
        canvas(),
        text("TITLE", [0, 330], [600, 90], "SHARE", FONT_BIG),
        obj("PANEL", comp("Image", sprite=sprite("panel"), raycastTarget=False), parent="CANVAS",
            rect=([0, 80], [440, 300])),
        text("TEXT_HI_SCORE", [0, 80], [400, 200], "HI-SCORE\n0", 44),
        text("TEXT_STATUS", [0, -110], [600, 70], "", 26, color=NAVY),
        button("BUTTON_SAVE", [-150, -210], [288, 108], "button_save",
               {"call": "@SHARE.ScreenCaptureScript.Capture"}, firstFocus=True),
        button("BUTTON_SHARE", [150, -210], [288, 108], "button_share",
               {"call": "@SHARE.NativeShare.OnButtonSharePressed"}),
        button("BUTTON_RESTART", [0, -360], [384, 144], "button_restart", "OnButtonRestartPressed"),
        sound_button(),
    ])


# Four stages in order of difficulty. Vertical stages scroll top to bottom and the player
# shoots up; horizontal stages scroll right to left and the player shoots right.
# The values make a curve: the first stage is slow and sparse enough for a first play, the
# last one fast and crowded; each takes one to two minutes to uncover. `scripts/playtest`
# measures them with the autopilot.
STAGES = [
    dict(n=1, horizontal=False, pattern=0, speed=3, spawn=40, repeat=0, repeat_speed=0, bullet_time=5, next="STAGE2"),
    dict(n=2, horizontal=True, pattern=1, speed=5, spawn=22, repeat=0, repeat_speed=0, bullet_time=5, next="STAGE3"),
    dict(n=3, horizontal=False, pattern=2, speed=6, spawn=16, repeat=80, repeat_speed=3, bullet_time=5, next="STAGE4"),
    dict(n=4, horizontal=True, pattern=3, speed=8, spawn=10, repeat=120, repeat_speed=4, bullet_time=6, cell=96,
         next="STAGE1"),
]
# The brush opens the 40 x 40 units up and right of the player's position, so the hero is
# drawn centred on that square (pivot shifted by 20 units of its 96).
HERO_PIVOT = [round(0.5 - 20 / 96, 4)] * 2
# The hero's contact box is smaller than its picture (40 of 96 units), centred on the
# brush's square: a graze of the picture's edge is no hit.
HERO_BOX = 40


def play(s):
    n = s["n"]
    hero_box = s.get("hero_box", HERO_BOX)
    frames = "player" if not s["horizontal"] else "player_side"
    start, target = ((-560, -20), (-260, -20)) if s["horizontal"] else ((-20, -620), (-20, -300))
    loop = comp("ObstacleLoopScript",
                O_W=96, O_H=96, E_W=s.get("cell", 64), E_H=s.get("cell", 64),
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
        obj("STAGE", loop, comp("HitEffectsScript", PREFAB_BURST="template:burst", FLASH="@HIT_FLASH"),
            pos=[0, 0, 0]),
        obj("PLAYER", comp("SpriteRenderer", sprite=sprite(f"{frames}_0", ppu=2, pivot=HERO_PIVOT), sortingOrder=20),
            comp("BoxCollider2D", size=[hero_box, hero_box], offset=[20, 20]), player,
            parent="STAGE", pos=[start[0], start[1], 0], tag="Player"),
        overlay("PLAYER_DAMAGE", "player_damage", 21),
        overlay("PLAYER_COIN1UP", "player_coin1up", 22),
        canvas(comp("TouchCanvasScript"), navigation=False),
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
        # The bar fills up to the goal: its right end is 90 % of the picture.
        text("PROGRESS_GOAL", [258, 352], [80, 28], "90 %", 18, "MiddleRight", color=GOLD),
        text("UI_STATUS", [-190, -405], [220, 80], "HP 3/3\nLV 0", 24, "MiddleLeft"),
        text("TEXT_COIN1UP", [20, -405], [160, 60], "x0", 28, "MiddleLeft"),
        *first_play_hint(n),
        obj("HIT_FLASH", comp("Image", color=[1, 0.2, 0.2, 0], drawWhenEmpty=True, raycastTarget=False),
            parent="CANVAS", rect=([0, 0], [640, 960]), active=False),
        # Over everything but the pause button, which stays to be pressed again.
        obj("PAUSE_OVERLAY", parent="CANVAS", rect=([0, 0], [640, 960]), active=False),
        obj("PAUSE_DIM", comp("Image", color=DIM, drawWhenEmpty=True, raycastTarget=False),
            parent="PAUSE_OVERLAY", rect=([0, 0], [640, 960])),
        obj("PAUSE_TEXT", comp("Text", text="Paused", fontSize=64, alignment="MiddleCenter", color=WHITE,
                                raycastTarget=False), parent="PAUSE_OVERLAY", rect=([0, 0], [600, 120])),
        obj("PAUSE_KEYS", comp("PauseOverlayScript", SCRIPT_MAIN_GAME="@MAIN_GAME", OVERLAY="@PAUSE_OVERLAY")),
        button("BUTTON_PAUSE", [168, 418], [88, 88], "button_pause_game", "OnButtonPausePressed"),
        sound_button(),
        obj("BUTTON_JOYSTICK", comp("Image", sprite=sprite("button_joystick_on")),
            comp("Button", onClick=[SOUND_CLICK, "@PLAYER.ZUVBoyScript.OnButtonJoystickPressed"]),
            parent="CANVAS", rect=([250, -400], [104, 104])),
    ])


def first_play_hint(n):
    """The hint over the picture on the first play of the first stage."""
    if n != 1:
        return []
    return [
        obj("HINT", comp("FirstPlayHintScript", SCRIPT_ZUV_BOY="@PLAYER", TEXT="@HINT_TEXT", PANEL="@HINT_PANEL"),
            parent="CANVAS", rect=([0, 60], [560, 150])),
        obj("HINT_PANEL", comp("Image", color=[0.06, 0.05, 0.18, 0.7], drawWhenEmpty=True, raycastTarget=False),
            parent="HINT", rect=([0, 0], [560, 150])),
        obj("HINT_TEXT", comp("Text", text=HINT_TEXT, fontSize=28, alignment="MiddleCenter", color=WHITE,
                               raycastTarget=False), parent="HINT", rect=([0, 0], [540, 130])),
    ]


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
