"""The "Intro" scene: the title screen with its settings panel."""

from scenes.furniture import (
    audio,
    background,
    button,
    canvas,
    character,
    flat,
    full_screen,
    main_game,
    pill,
    sound_button,
    sprite_button,
    text,
)
from scenes.objects import comp, obj, scene, sprite
from scenes.style import GOLD, NAVY, SOUND_CLICK, WHITE

SETTINGS = "@SETTINGS.SettingsScript."
# The actions of the controls page, in the order of the engine's Action.
ACTIONS = ["Move up", "Move down", "Move left", "Move right", "Shoot", "Pause", "Back", "Fullscreen"]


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
        *pill("BUTTON_PLAY", [0, -260], [384, 144], "button_play", "OnButtonPlayPressed", firstFocus=True),
        *pill("BUTTON_REWARD", [0, -400], [336, 126], "button_reward", "OnButtonRewardPressed", active=False),
        button("BUTTON_CLOSE", [-258, 418], [88, 88], "button_close", "OnButtonClosePressed"),
        sound_button(),
        button("BUTTON_SETTINGS", [258, -418], [88, 88], "button_settings",
               {"call": "@SETTINGS.SettingsScript.OnButtonSettingsPressed"}),
        *settings_panel(),
    ])


def settings_panel():
    """The title's settings: music and effects volume, fullscreen, fewer flashes, whether the
    stages show the player's own photos first, and the way to the controls page. It covers the whole screen while open, so nothing under it
    takes a tap."""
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
            sprite_button(name, "SETTINGS_PANEL", [0, y], [480, 96], "button_wide", SETTINGS + call, **nav),
            obj(caption_name, comp("Text", text=caption, fontSize=30, color=NAVY, alignment="MiddleCenter",
                                   raycastTarget=False),
                parent=name, rect=([0, 0], [450, 60])),
        ]

    return [
        obj("SETTINGS", comp("SettingsScript", PANEL="@SETTINGS_PANEL", SLIDER_MUSIC="@SLIDER_MUSIC",
                             SLIDER_EFFECTS="@SLIDER_EFFECTS", TEXT_MUSIC="@TEXT_MUSIC",
                             TEXT_EFFECTS="@TEXT_EFFECTS", TEXT_FULLSCREEN="@TEXT_FULLSCREEN",
                             TEXT_REDUCE_FLASHING="@TEXT_REDUCE_FLASHING",
                             TEXT_OWN_PHOTOS_FIRST="@TEXT_OWN_PHOTOS_FIRST", MUSIC_PLAYER="@MUSIC",
                             CONTROLS_PANEL="@CONTROLS_PANEL",
                             CONTROL_TEXTS=[f"@TEXT_CONTROL_{i}" for i in range(len(ACTIONS))],
                             TEXT_CONTROLS_STATUS="@TEXT_CONTROLS_STATUS")),
        obj("SETTINGS_PANEL", flat([0.02, 0.02, 0.08, 0.7], takes_clicks=True), parent="CANVAS",
            rect=full_screen()),
        obj("SETTINGS_BACK", comp("Image", sprite=sprite("panel"), raycastTarget=False),
            parent="SETTINGS_PANEL", rect=([0, 0], [580, 900])),
        label("TEXT_SETTINGS_TITLE", 400, "Settings", 44, 64),
        label("TEXT_MUSIC", 325, "Music  100 %"),
        slider("SLIDER_MUSIC", 282),
        label("TEXT_EFFECTS", 232, "Effects  100 %"),
        slider("SLIDER_EFFECTS", 189),
        *wide("BUTTON_FULLSCREEN", 112, "TEXT_FULLSCREEN", "Fullscreen: off", "OnButtonFullscreenPressed"),
        *wide("BUTTON_REDUCE_FLASHING", 8, "TEXT_REDUCE_FLASHING", "Fewer flashes: off",
              "OnButtonReduceFlashingPressed"),
        *wide("BUTTON_OWN_PHOTOS_FIRST", -96, "TEXT_OWN_PHOTOS_FIRST", "Own photos first: off",
              "OnButtonOwnPhotosFirstPressed"),
        *wide("BUTTON_CONTROLS", -200, "TEXT_CONTROLS_BUTTON", "Controls", "OnButtonControlsPressed"),
        *wide("BUTTON_SETTINGS_DONE", -320, "TEXT_SETTINGS_DONE", "Done", "OnButtonSettingsClosePressed",
              cancel=True),
        *controls_panel(),
    ]


def controls_panel():
    """The controls page over the settings: a row per action that names its key (or its pad
    button, after a pad was used); pressing a row waits for the next key or button."""
    p = "CONTROLS_PANEL"

    def caption(name, parent, content, size, rect):
        return obj(name, comp("Text", text=content, fontSize=size, color=NAVY, alignment="MiddleCenter",
                              raycastTarget=False), parent=parent, rect=rect)

    objects = [
        obj(p, flat([0.06, 0.05, 0.16, 1], takes_clicks=True), parent="SETTINGS_PANEL",
            rect=([0, 0], [640, 1440]), active=False),
        obj("TEXT_CONTROLS_TITLE", comp("Text", text="Controls", fontSize=44, color=WHITE, alignment="MiddleCenter",
                                        raycastTarget=False), parent=p, rect=([0, 390], [520, 64])),
    ]
    for i, words in enumerate(ACTIONS):
        name = f"BUTTON_CONTROL_{i}"
        objects += [
            obj(name, flat([0.16, 0.13, 0.35, 1], takes_clicks=True),
                comp("Button", onClick=[SOUND_CLICK, {"call": SETTINGS + "OnControlPressed", "arg": i}],
                     firstFocus=i == 0),
                parent=p, rect=([0, 310 - 66 * i], [540, 58])),
            obj(f"TEXT_CONTROL_{i}", comp("Text", text=words, fontSize=26, color=WHITE, alignment="MiddleCenter",
                                          raycastTarget=False), parent=name, rect=([0, 0], [520, 50])),
        ]
    objects += [
        # Room for two lines between the rows and the buttons: a refusal that names a long
        # pad button wraps.
        obj("TEXT_CONTROLS_STATUS", comp("Text", text="", fontSize=22, color=GOLD, alignment="MiddleCenter",
                                         raycastTarget=False), parent=p, rect=([0, -226], [600, 84])),
        sprite_button("BUTTON_RESET_CONTROLS", p, [0, -320], [480, 96], "button_wide",
                      SETTINGS + "OnButtonResetControlsPressed"),
        caption("TEXT_RESET_CONTROLS", "BUTTON_RESET_CONTROLS", "Reset controls", 30, ([0, 0], [450, 60])),
        sprite_button("BUTTON_CONTROLS_DONE", p, [0, -425], [480, 96], "button_wide",
                      SETTINGS + "OnButtonControlsClosePressed", cancel=True),
        caption("TEXT_CONTROLS_DONE", "BUTTON_CONTROLS_DONE", "Done", 30, ([0, 0], [450, 60])),
    ]
    return objects
