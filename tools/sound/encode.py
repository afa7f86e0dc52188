"""Writing signals to files: 16-bit WAV, and Ogg Vorbis through oggenc with a fixed stream
serial so that a re-run gives the same bytes.
"""

import shutil
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

import numpy as np

from sound.synth import SR


def write_wav(path, data):
    data = np.atleast_2d(data)
    pcm = np.clip(np.round(data.T * 32767), -32768, 32767).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(data.shape[0])
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def write_ogg(path, data, quality, serial):
    if shutil.which("oggenc") is None:
        sys.exit("oggenc not found: install it with 'apt-get install -y vorbis-tools'")
    with tempfile.TemporaryDirectory() as tmp:
        wav = Path(tmp) / "in.wav"
        write_wav(wav, data)
        subprocess.run(
            ["oggenc", "--quiet", "-q", str(quality), "-s", str(serial), "-o", str(path), str(wav)],
            check=True,
        )
