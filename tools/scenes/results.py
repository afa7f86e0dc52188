"""The scenes after a stage: "Over" (game over with the hi-score) and "Share" (save a
screenshot of the result or share it)."""

from scenes.furniture import audio, background, button, canvas, character, main_game, sound_button, text
from scenes.objects import comp, obj, scene, sprite
from scenes.style import FONT_BIG, NAVY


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
               {"call": "@SHARE.ScreenCaptureScript.Capture"}),
        button("BUTTON_SHARE", [150, -210], [288, 108], "button_share",
               {"call": "@SHARE.NativeShare.OnButtonSharePressed"}),
        button("BUTTON_RESTART", [0, -360], [384, 144], "button_restart", "OnButtonRestartPressed"),
        sound_button(),
    ])
