"""The font every label is drawn with, and the job that bundles it with its licence text."""

import shutil
from pathlib import Path

from paths import FONTS


FONT_SRC = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
FONT_COPYRIGHT = Path("/usr/share/doc/fonts-dejavu-core/copyright")


def make_fonts():
    shutil.copyfile(FONT_SRC, FONTS / "DejaVuSans-Bold.ttf")
    shutil.copyfile(FONT_COPYRIGHT, FONTS / "LICENSE-DejaVu.txt")
