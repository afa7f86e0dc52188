"""A small chiptune synthesiser: note names, oscillators, envelopes, an FFT filter and the
`Track`. Tracks are rendered into a circular buffer an integer number of bars long: note
tails and echoes that run past the end wrap around to the start, so the loop point is
seamless.
"""

import math

import numpy as np


SR = 44100
NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    name = name.strip()
    n = NOTE_INDEX[name[0].upper()]
    i = 1
    while i < len(name) and name[i] in "#b":
        n += 1 if name[i] == "#" else -1
        i += 1
    return n + 12 * (int(name[i:]) + 1)


def hz(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def seq(text, start=0.0):
    """'E5:.5 G5:1 r:.5' -> [(beat, dur, midi)], rests dropped."""
    out, t = [], start
    for tok in text.split():
        n, d = tok.split(":")
        d = float(d)
        if n != "r":
            out.append((t, d, midi(n)))
        t += d
    return out, t


CHORD_SHAPES = {"": [0, 4, 7], "m": [0, 3, 7], "7": [0, 4, 7, 10], "sus": [0, 5, 7]}


def chord(name, octave):
    root = name[0]
    i = 1
    if len(name) > 1 and name[1] in "#b":
        root += name[1]
        i = 2
    quality = name[i:]
    base = midi(root + str(octave))
    return [base + iv for iv in CHORD_SHAPES[quality]]


def polyblep(t, dt):
    r = np.zeros_like(t)
    m = t < dt
    x = t[m] / dt[m] if np.ndim(dt) else t[m] / dt
    r[m] = x + x - x * x - 1.0
    m2 = t > 1.0 - dt
    x2 = (t[m2] - 1.0) / (dt[m2] if np.ndim(dt) else dt)
    r[m2] = x2 * x2 + x2 + x2 + 1.0
    return r


def osc(kind, freq, n, duty=0.5, vib=(0.0, 0.0, 0.0), slide=None):
    """Band-limited oscillator. freq may be swept with slide=(f_end, curve)."""
    t = np.arange(n) / SR
    f = np.full(n, float(freq))
    if slide is not None:
        f_end, k = slide
        f = freq * (f_end / freq) ** ((t / max(t[-1], 1e-9)) ** k)
    depth, rate, delay = vib
    if depth > 0:
        ramp_in = np.clip((t - delay) / 0.12, 0, 1)
        f = f * 2 ** (depth * ramp_in * np.sin(2 * np.pi * rate * t) / 12.0)
    dt = f / SR
    phase = np.cumsum(dt) % 1.0
    if kind == "pulse":
        sq = np.where(phase < duty, 1.0, -1.0)
        sq += polyblep(phase, dt)
        sq -= polyblep((phase - duty) % 1.0, dt)
        return sq - (2 * duty - 1)
    if kind == "tri":
        return 2 * np.abs(2 * phase - 1) - 1
    if kind == "sine":
        return np.sin(2 * np.pi * phase)
    if kind == "saw":
        return 2 * phase - 1 - polyblep(phase, dt)
    raise ValueError(kind)


def adsr(n_gate, n_total, a=0.005, d=0.08, s=0.6, r=0.06):
    na, nd, nr = int(a * SR), int(d * SR), int(r * SR)
    t = np.arange(n_total)
    env = np.where(t < na, t / max(na, 1), 1.0)
    dec = np.clip((t - na) / max(nd, 1), 0, 1)
    env = np.where(t >= na, 1.0 - (1.0 - s) * dec, env)
    level_at_gate = env[min(n_gate, n_total - 1)] if n_total else 0
    rel = np.clip((t - n_gate) / max(nr, 1), 0, 1)
    env = np.where(t >= n_gate, level_at_gate * (1 - rel), env)
    return env


def fft_filter(x, lo=None, hi=None, order=1.0):
    """Zero-phase filter through the FFT; circular, which suits loops."""
    X = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / SR)
    H = np.ones_like(f)
    if hi is not None:
        H *= 1 / np.sqrt(1 + (f / hi) ** (2 * order))
    if lo is not None:
        H *= 1 / np.sqrt(1 + (lo / np.maximum(f, 1e-3)) ** (2 * order))
    return np.fft.irfft(X * H, len(x))


class Track:
    def __init__(self, bpm, bars, beats_per_bar=4, seed=0):
        self.bpm = bpm
        self.spb = 60.0 / bpm
        self.n = int(round(bars * beats_per_bar * self.spb * SR))
        self.bus = {}
        self.rng = np.random.default_rng(seed)

    def smp(self, beat):
        return int(round(beat * self.spb * SR))

    def add(self, bus, start, sig, pan=0.0):
        if bus not in self.bus:
            self.bus[bus] = np.zeros((2, self.n))
        idx = (start + np.arange(len(sig))) % self.n
        lg, rg = math.cos((pan + 1) * math.pi / 4), math.sin((pan + 1) * math.pi / 4)
        np.add.at(self.bus[bus][0], idx, sig * lg * math.sqrt(2))
        np.add.at(self.bus[bus][1], idx, sig * rg * math.sqrt(2))

    def notes(self, bus, notes, inst, pan=0.0, transpose=0):
        for beat, dur, m in notes:
            sig = inst(hz(m + transpose), dur * self.spb)
            self.add(bus, self.smp(beat), sig, pan)

    def echo(self, bus, beats, fb=0.35, taps=4, mix=0.3, spread=0.6):
        d = self.smp(beats)
        x = self.bus[bus]
        wet = np.zeros_like(x)
        for k in range(1, taps + 1):
            # taps alternate between the sides for a little width
            gl, gr = (1.0, 1.0 - spread) if k % 2 else (1.0 - spread, 1.0)
            g = mix * fb ** (k - 1)
            sh = np.roll(x, d * k, axis=1)
            wet[0] += sh[0] * g * gl
            wet[1] += sh[1] * g * gr
        self.bus[bus] = x + wet

    def mixdown(self, gains, peak=0.8, tone_hi=12000):
        out = np.zeros((2, self.n))
        for name, g in gains.items():
            if name in self.bus:
                out += self.bus[name] * g
        for ch in range(2):
            out[ch] = fft_filter(out[ch], lo=25, hi=tone_hi)
            out[ch] -= out[ch].mean()
        # gentle soft limiting keeps peaks round without changing the loop
        pk = np.max(np.abs(out)) + 1e-9
        out = np.tanh(out / pk * 1.3) / math.tanh(1.3) * peak
        return out
