"""The four stage scenes ("Stage1" to "Stage4"): their difficulty curve, the hero, the
obstacle loop, the HUD, the pause overlay, the first play's hint and the stage clear."""

from scenes.furniture import audio, background, button, canvas, flat, full_screen, label, main_game, sound_button, text
from scenes.objects import comp, obj, scene, sprite
from scenes.style import DIM, GOLD, HUD, SCREEN_H, SCREEN_W, SOUND_CLICK

# Four stages in order of difficulty. Vertical stages scroll top to bottom and the player
# shoots up; horizontal stages scroll right to left and the player shoots right.
# The values make a curve: the first stage is slow and sparse enough for a first play, the
# last one fast and crowded; each takes one to two minutes to uncover. They are tuned for
# people: `scripts/playtest --pilot human` (an autopilot that sees the screen late, reacts
# late and dodges the pictures as drawn) clears them in at least 27, 24, 18 and 12 of 30
# plays, while a hero left alone still dies within 20 seconds in each.
STAGES = [
    dict(n=1, horizontal=False, pattern=0, speed=3, spawn=40, repeat=0, repeat_speed=0, bullet_time=5, next="STAGE2"),
    dict(n=2, horizontal=True, pattern=1, speed=5, spawn=16, repeat=0, repeat_speed=0, bullet_time=5, next="STAGE3"),
    dict(n=3, horizontal=False, pattern=2, speed=4, spawn=26, repeat=40, repeat_speed=1, bullet_time=5, next="STAGE4"),
    dict(n=4, horizontal=True, pattern=3, speed=5, spawn=28, repeat=80, repeat_speed=2, bullet_time=6, cell=96,
         next="STAGE1"),
]
# The strips of the reduced-flashing hit pulse, 24 units wide along the screen's edges.
HIT_BORDER = [
    ("HIT_BORDER_TOP", ([0, (SCREEN_H - 24) // 2], [SCREEN_W, 24])),
    ("HIT_BORDER_BOTTOM", ([0, -(SCREEN_H - 24) // 2], [SCREEN_W, 24])),
    ("HIT_BORDER_LEFT", ([-(SCREEN_W - 24) // 2, 0], [24, SCREEN_H - 48])),
    ("HIT_BORDER_RIGHT", ([(SCREEN_W - 24) // 2, 0], [24, SCREEN_H - 48])),
]
# The brush opens the 40 x 40 units up and right of the player's position, so the hero is
# drawn centred on that square (pivot shifted by 20 units of its 96).
HERO_PIVOT = [round(0.5 - 20 / 96, 4)] * 2
# The hero's contact box is smaller than its picture (40 of 96 units), centred on the
# brush's square: a graze of the picture's edge is no hit.
HERO_BOX = 40
HINT_TEXT = "Fly over the picture to uncover it \u00b7\n90 % opens the next stage"
SIDE_HINT_TEXT = "This stage scrolls sideways:\nyour shots fly to the right \u2192"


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
                SCREEN_W=SCREEN_W, SCREEN_H=SCREEN_H,
                MIN_RANDOM_O_X=-300, MAX_RANDOM_O_X=260, MIN_RANDOM_O_Y=-300, MAX_RANDOM_O_Y=260,
                MIN_RANDOM_E_X=-290, MAX_RANDOM_E_X=290, MIN_RANDOM_E_Y=-290, MAX_RANDOM_E_Y=290,
                SPEED_X=s["speed"], SPEED_Y=s["speed"], ENEMY_SPAWN_TIME=s["spawn"],
                SCRIPT_ZUV_BOY="@PLAYER", SCRIPT_MAIN_GAME="@MAIN_GAME",
                MOVE_HORIZONTAL=s["horizontal"], OBSTACLE_REPEAT=s["repeat"],
                OBSTACLE_REPEAT_SPEED=s["repeat_speed"], PATTERN_TYPE=s["pattern"])
    player = comp("ZUVBoyScript",
                  SCREEN_W=SCREEN_W, SCREEN_H=SCREEN_H,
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
        obj("STAGE", loop, comp("HitEffectsScript", PREFAB_BURST="template:burst", FLASH="@HIT_FLASH",
                                 BORDER=[f"@{name}" for name, _ in HIT_BORDER]),
            pos=[0, 0, 0]),
        obj("PLAYER", comp("SpriteRenderer", sprite=sprite(f"{frames}_0", ppu=2, pivot=HERO_PIVOT), sortingOrder=20),
            comp("BoxCollider2D", size=[hero_box, hero_box], offset=[20, 20]), player,
            parent="STAGE", pos=[start[0], start[1], 0], tag="Player"),
        overlay("PLAYER_DAMAGE", "player_damage", 21),
        overlay("PLAYER_COIN1UP", "player_coin1up", 22),
        # The hit core: the middle of the contact box, which is smaller than the picture.
        obj("PLAYER_CORE", comp("SpriteRenderer", sprite=sprite("hit_core", ppu=2), sortingOrder=23),
            parent="PLAYER", pos=[HERO_BOX / 2, HERO_BOX / 2, 0]),
        canvas(comp("TouchCanvasScript"), navigation=False),
        obj("TOUCH_AREA", comp("Image", color=[0, 0, 0, 0]), parent="CANVAS", rect=([0, 0], [640, 640])),
        # Dark bands behind the score and status lines keep them readable on every backdrop.
        obj("HUD_TOP", flat(HUD), parent="CANVAS", rect=([0, 400], [640, 160])),
        obj("HUD_BOTTOM", flat(HUD), parent="CANVAS", rect=([0, -400], [640, 160])),
        text("UI_SCORE", [-20, 425], [560, 80], "PLEASE WAIT", 24, "UpperLeft"),
        obj("STAGE_PROGRESS", comp("Slider", value=0, backgroundSprite=sprite("progress_bg"),
                                   fillSprite=sprite("progress_fill")),
            parent="CANVAS", rect=([-80, 352], [440, 28])),
        # The bar fills up to the goal, 90 % of the picture: the gold mark stands just past
        # its end, where the fill never reaches; beside it the share uncovered so far.
        obj("PROGRESS_MARK", flat(GOLD), parent="CANVAS", rect=([146, 352], [6, 40])),
        text("PROGRESS_VALUE", [200, 352], [92, 28], "0 %", 22, "MiddleRight"),
        text("PROGRESS_GOAL", [286, 352], [76, 28], " / 90 %", 18, "MiddleLeft", color=GOLD),
        text("UI_STATUS", [-190, -405], [220, 80], "HP 3/3", 24, "MiddleLeft"),
        text("TEXT_LIVES", [20, -370], [180, 24], "EXTRA LIVES", 16, "MiddleLeft", color=GOLD),
        text("TEXT_COIN1UP", [20, -412], [160, 56], "x0", 28, "MiddleLeft"),
        *first_play_hint(n, s["horizontal"]),
        obj("HIT_FLASH", flat([1, 0.2, 0.2, 0]), parent="CANVAS", rect=full_screen(), active=False),
        # With reduced flashing a hit pulses these strips along the edges instead.
        *[obj(name, flat([1, 0.2, 0.2, 0]), parent="CANVAS", rect=rect, active=False)
          for name, rect in HIT_BORDER],
        # Over everything but the pause button, which stays to be pressed again.
        obj("PAUSE_OVERLAY", parent="CANVAS", rect=full_screen(), active=False),
        obj("PAUSE_DIM", flat(DIM), parent="PAUSE_OVERLAY", rect=full_screen()),
        label("PAUSE_TEXT", "PAUSE_OVERLAY", [0, 0], [600, 120], "Paused", 64),
        obj("PAUSE_KEYS", comp("PauseOverlayScript", SCRIPT_MAIN_GAME="@MAIN_GAME", OVERLAY="@PAUSE_OVERLAY")),
        button("BUTTON_PAUSE", [168, 418], [88, 88], "button_pause_game", "OnButtonPausePressed"),
        sound_button(),
        obj("BUTTON_JOYSTICK", comp("Image", sprite=sprite("button_joystick_on")),
            comp("Button", onClick=[SOUND_CLICK, "@PLAYER.ZUVBoyScript.OnButtonJoystickPressed"]),
            parent="CANVAS", rect=([250, -400], [104, 104])),
        *stage_clear(n),
    ])


def stage_clear(n):
    """The clear: "STAGE CLEAR" in the band below the picture, and on the round's last stage
    the round's four photos in the band above it; both stay off the picture itself. The
    pause button greys for it: a cleared play has nothing left to pause."""
    last = n == len(STAGES)
    fields = dict(SCRIPT_MAIN_GAME="@MAIN_GAME", SCRIPT_ZUV_BOY="@PLAYER", BANNER="@CLEAR_BANNER",
                  PROGRESS_VALUE="@PROGRESS_VALUE", PAUSE_BUTTON="@BUTTON_PAUSE")
    objects = [
        obj("CLEAR_BANNER", flat(HUD, takes_clicks=True), parent="CANVAS", rect=([0, -400], [640, 160]),
            active=False),
        label("CLEAR_TEXT", "CLEAR_BANNER", [0, 0], [620, 150],
              "STAGE CLEAR\nALL FOUR UNCOVERED" if last else "STAGE CLEAR", 40 if last else 60, color=GOLD),
    ]
    if last:
        fields["ROUND"] = "@CLEAR_ROUND"
        objects.append(obj("CLEAR_ROUND", flat(HUD, takes_clicks=True), parent="CANVAS",
                           rect=([0, 400], [640, 160]), active=False))
        for k in range(4):
            fields[f"ROUND_{k + 1}"] = f"@CLEAR_ROUND_{k + 1}"
            objects.append(obj(f"CLEAR_ROUND_{k + 1}",
                               comp("Image", sprite=sprite("content_default"), raycastTarget=False),
                               parent="CLEAR_ROUND", rect=([-237 + 158 * k, 0], [146, 146])))
    return [obj("CLEAR", comp("StageClearScript", **fields))] + objects


def first_play_hint(n, horizontal):
    """The hint over the picture on the first play of the first stage, and on the first
    play of each stage whose hero flies and fires sideways."""
    if n != 1 and not horizontal:
        return []
    hint = comp("FirstPlayHintScript", SCRIPT_ZUV_BOY="@PLAYER", TEXT="@HINT_TEXT", PANEL="@HINT_PANEL")
    content = HINT_TEXT
    if horizontal:
        hint["fields"]["HINT_KEY"] = f"PEEKSHOT_HINT_SEEN_STAGE{n}"
        content = SIDE_HINT_TEXT
    # Sideways, the hero waits at the middle height: the card stands above it.
    return [
        obj("HINT", hint, parent="CANVAS", rect=([0, 200 if horizontal else 60], [560, 150])),
        obj("HINT_PANEL", flat([0.06, 0.05, 0.18, 0.7]), parent="HINT", rect=([0, 0], [560, 150])),
        label("HINT_TEXT", "HINT", [0, 0], [540, 130], content, 28),
    ]
