"""What most scenes have: the controller, the music and sound players, the background, the
canvas, texts, buttons, the sound button and the walking character."""

from art.labels import (
    LABEL_BOTTOM,
    LABEL_OUTLINE,
    LABEL_TOP,
    PILL_H,
    PILL_LABEL_Y,
    PILL_OUTLINE,
    PILL_SHADOW,
    PILL_W,
    PILLS,
    label_shadow,
)
from scenes.objects import comp, obj, sprite
from scenes.style import MAIN_GAME, SCREEN_H, SCREEN_W, SOUND_CLICK, WHITE


def full_screen():
    """The rectangle of the whole design screen."""
    return ([0, 0], [SCREEN_W, SCREEN_H])


def flat(color, takes_clicks=False):
    """An image of one colour; unless it takes clicks, a click goes through it."""
    if takes_clicks:
        return comp("Image", color=color, drawWhenEmpty=True)
    return comp("Image", color=color, drawWhenEmpty=True, raycastTarget=False)


def main_game(**extra):
    fields = {
        "SCREEN_W": SCREEN_W,
        "SCREEN_H": SCREEN_H,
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
                          audioSOUND_BUTTON="sounds/sound_button.ogg",
                          audioSOUND_KILL="sounds/sound_kill.ogg",
                          audioSOUND_HURT="sounds/sound_hurt.ogg",
                          audioSOUND_LIFE="sounds/sound_life.ogg",
                          audioSOUND_CLEAR="sounds/sound_clear.ogg")),
    ]


def background(name, order=-100):
    return obj("BACKGROUND", comp("SpriteRenderer", sprite=sprite(name), sortingOrder=order))


def canvas(*extra, navigation=True):
    # The canvas's rectangle is refitted to the whole screen every frame. Without
    # navigation the keys and the pad steer the hero instead of moving a focus.
    fields = {} if navigation else {"navigation": False}
    return obj("CANVAS", comp("Canvas", sortingOrder=100, **fields), *extra, rect=full_screen())


def label(name, parent, pos, size, content, font_size=28, align="MiddleCenter", color=WHITE):
    """A text that takes no click, in `parent`."""
    return obj(name, comp("Text", text=content, fontSize=font_size, alignment=align, color=color,
                          raycastTarget=False),
               parent=parent, rect=(pos, size))


def text(name, pos, size, content, font_size=28, align="MiddleCenter", color=WHITE):
    """A text on the canvas."""
    return label(name, "CANVAS", pos, size, content, font_size, align, color)


def sprite_button(name, parent, pos, size, picture, *calls, active=True, **nav):
    """A button showing `picture`; a click sounds, then makes `calls` in order. `nav`: the
    Button's focus fields (firstFocus, cancel, onCancel, navUp, ...)."""
    return obj(name, comp("Image", sprite=sprite(picture)), comp("Button", onClick=[SOUND_CLICK, *calls], **nav),
               parent=parent, rect=(pos, size), active=active)


def button(name, pos, size, picture, *calls, active=True, **nav):
    """A button on the canvas; a call given by name is the controller's method."""
    calls = [c if isinstance(c, dict) else MAIN_GAME + c for c in calls]
    return sprite_button(name, "CANVAS", pos, size, picture, *calls, active=active, **nav)


def rgba(c):
    """A picture's 0-255 colour as the scene's 0-1 one."""
    return [round(v / 255, 3) for v in c]


def pill(name, pos, size, picture, *calls, active=True, **nav):
    """A pill button on the canvas and its word (TEXT_ and the button's name without
    BUTTON_), written on the plain pill as the picture's own letters were, in its place and
    at its size; a word too long for the face (another language's) shrinks to fit."""
    face, word, font_size, cx, width = PILLS[picture]
    k = size[0] / PILL_W
    word_obj = obj("TEXT_" + name.removeprefix("BUTTON_"),
                   comp("Text", text=word, fontSize=round(font_size * k), color=rgba(LABEL_TOP),
                        alignment="MiddleCenter", raycastTarget=False, outline=round(PILL_OUTLINE * k, 2),
                        outlineColor=rgba(LABEL_OUTLINE), shadow=round(PILL_SHADOW * k, 2),
                        shadowColor=rgba(label_shadow(face)), bottomColor=rgba(LABEL_BOTTOM), bestFit=True),
                   parent=name, rect=([round((cx - PILL_W / 2) * k, 2), round((PILL_H / 2 - PILL_LABEL_Y) * k, 2)],
                                      [round(width * k, 2), round(100 * k, 2)]))
    return [button(name, pos, size, picture, *calls, active=active, **nav), word_obj]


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
