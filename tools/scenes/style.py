"""The values the scenes share: the design screen, colours, font sizes and the calls most
buttons make."""

# The design screen every scene is laid out on, in units.
SCREEN_W = 640
SCREEN_H = 960

FONT_BIG = 52
WHITE = [1, 1, 1, 1]
NAVY = [0.13, 0.16, 0.42, 1]
GOLD = [1, 0.84, 0.3, 1]
# The bands are opaque: actors fly beneath them, never over the score and HP lines.
HUD = [0.09, 0.08, 0.24, 1]
# The veil behind the pause text.
DIM = [0.02, 0.02, 0.08, 0.6]

# Every button clicks first, then does its job.
SOUND_CLICK = "@SOUND.SoundPlayerScript.PlaySoundButton"
MAIN_GAME = "@MAIN_GAME.MainGameScript."
