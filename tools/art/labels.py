"""The words on the pill buttons and the look they are drawn in. The pictures carry no
words: the scenes draw each word at run time in the player's language, dressed as the
pictures' own letters are. Plain Python, shared by the pictures (art/ui.py) and the scenes
(scenes/furniture.py).
"""

from art.palette import OUT, darker, hexc, mix, with_alpha

# The pill pictures are this large; a label's sizes below are in its pixels.
PILL_W, PILL_H = 384, 144
# The face's middle lies above the picture's: the lip takes its foot.
PILL_LABEL_Y = 66
PILL_OUTLINE = 4.5
PILL_SHADOW = 4

# name: face colour, word, font size, centre x, width the word may take
PILLS = {
    "button_play": (hexc("#4fcf5e"), "PLAY", 64, 192, 316),
    "button_restart": (hexc("#ff9a3c"), "RESTART", 52, 192, 316),
    "button_share": (hexc("#3f8cff"), "SHARE", 58, 192, 316),
    # the film frame takes the left of the face
    "button_reward": (hexc("#b563ff"), "+1UP", 60, 240, 224),
    "button_save": (hexc("#2fb3a0"), "SAVE", 58, 192, 316),
}

LABEL_TOP = (255, 255, 255, 255)
LABEL_BOTTOM = mix(LABEL_TOP, hexc("#dfe8ff"), 0.6)
LABEL_OUTLINE = OUT


def label_shadow(face):
    """The shadow beneath a label on a face of this colour."""
    return with_alpha(darker(face, 0.55), 140)
