"""The scenes after a stage: "Over" (game over with the hi-score) and "Share" (save a
screenshot of the result or share it)."""

from scenes.furniture import (
    audio,
    background,
    canvas,
    character,
    flat,
    main_game,
    pill,
    sound_button,
    sprite_button,
    text,
)
from scenes.objects import comp, obj, scene, sprite
from scenes.style import FONT_BIG, NAVY


def over():
    # The play that ended: its picture as it was (small) beside its score and how much of
    # it was uncovered; RETRY opens the same stage again, RESTART goes back to the title.
    retry = {"call": "@RUN.RunSummaryScript.OnButtonRetryPressed"}
    return scene("Over", [
        main_game(UI_SHARE_HI_SCORE="@TEXT_HI_SCORE"),
        *audio(),
        obj("RUN", comp("RunSummaryScript", SCRIPT_MAIN_GAME="@MAIN_GAME", TEXT_RUN="@TEXT_RUN",
                        IMAGE_PICTURE="@IMAGE_PICTURE")),
        background("bg_over"),
        character("character_over", (0, 620), (0, 30), 2, speed=7.0),
        canvas(),
        text("TITLE", [0, 330], [600, 100], "GAME OVER", 64),
        obj("RUN_PANEL", flat([0.06, 0.05, 0.18, 0.7]), parent="CANVAS", rect=([0, 200], [560, 150])),
        # Dark, as the covered parts of the picture are, until the picture has been read.
        obj("IMAGE_PICTURE", flat([0.165, 0.114, 0.29, 1]), parent="CANVAS", rect=([-190, 200], [128, 128])),
        text("TEXT_RUN", [70, 200], [360, 120], "SCORE 0\nUNCOVERED 0 %", 32, "MiddleLeft"),
        text("TEXT_HI_SCORE", [0, -150], [400, 80], "HI-SCORE\n0", 26),
        # The focus starts on RETRY, the screen's first and largest button.
        sprite_button("BUTTON_RETRY", "CANVAS", [0, -260], [384, 112], "button_wide", retry, firstFocus=True),
        obj("TEXT_RETRY", comp("Text", text="RETRY", fontSize=40, color=NAVY, alignment="MiddleCenter",
                                raycastTarget=False), parent="BUTTON_RETRY", rect=([0, 0], [360, 60])),
        *pill("BUTTON_RESTART", [-150, -390], [256, 96], "button_restart", "OnButtonRestartPressed"),
        *pill("BUTTON_SHARE", [150, -390], [256, 96], "button_share", "OnButtonSharePressed"),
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
        *pill("BUTTON_SAVE", [-150, -210], [288, 108], "button_save",
              {"call": "@SHARE.ScreenCaptureScript.Capture"}, firstFocus=True),
        *pill("BUTTON_SHARE", [150, -210], [288, 108], "button_share",
              {"call": "@SHARE.NativeShare.OnButtonSharePressed"}),
        *pill("BUTTON_RESTART", [0, -360], [384, 144], "button_restart", "OnButtonRestartPressed"),
        sound_button(),
    ])
