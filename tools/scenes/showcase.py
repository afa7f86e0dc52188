"""The engine's own demo scene, a test fixture (tests/fixtures/scenes): players never see it."""

from scenes.furniture import audio, background, canvas, sprite_button, text
from scenes.objects import comp, obj, scene, sprite


def showcase():
    """Text, images, a button and a sprite shown only inside a mask (the picture appears
    through the letters of the logo)."""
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
        sprite_button("BUTTON", "CANVAS", [0, -380], [384, 144], "button_play"),
    ])
