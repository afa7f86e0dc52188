#!/usr/bin/python3
"""Makes the pictures of the desktop around the game: the launcher icons in the hicolor
sizes (packaging/icons/peekshot-SIZE.png, from the title character), the same 256-pixel
icon as the window's own (assets/sprites/window_icon.png) and the settings panel's buttons
(assets/sprites/button_settings.png, button_wide.png). The drawing is in art/desktop.py; the
scalable icon beside the PNG ones (packaging/icons/io.peekshot.Peekshot.svg) is drawn by hand
after them.

Run from anywhere: python3 tools/gen_desktop_assets.py
"""
from art.desktop import make_icons, make_settings_buttons


def main():
    make_icons()
    make_settings_buttons()


if __name__ == "__main__":
    main()
