"""The "Stage" scene: the four stage buttons (a locked one shakes and buzzes) and the way
to the photo library."""

from scenes.furniture import audio, background, button, canvas, main_game, sound_button, text
from scenes.objects import comp, scene
from scenes.style import FONT_BIG, MAIN_GAME, NAVY


def stage_select():
    buttons = []
    for n, (x, y) in enumerate([(-135, 120), (135, 120), (-135, -150), (135, -150)], start=1):
        b = button(f"BUTTON_STAGE_{n}", [x, y], [240, 240], f"button_stage_{n}",
                   {"call": MAIN_GAME + "OnButtonStagePressed", "arg": n}, firstFocus=n == 1)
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
