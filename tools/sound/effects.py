"""The sound effects, each starting and ending at silence."""

import numpy as np

from paths import SOUNDS
from sound.encode import write_ogg
from sound.synth import SR, fft_filter, hz, midi, osc


def fade_ends(x, ms_in=2.0, ms_out=8.0):
    n_in, n_out = int(ms_in * SR / 1000), int(ms_out * SR / 1000)
    x = x.copy()
    x[:n_in] *= np.linspace(0, 1, n_in) ** 2
    x[-n_out:] *= np.linspace(1, 0, n_out) ** 2
    x[0] = 0.0
    x[-1] = 0.0
    return x


def norm(x, peak):
    x = x - np.mean(x)
    return x / (np.max(np.abs(x)) + 1e-9) * peak


def sfx_attack():
    n = int(0.15 * SR)
    t = np.arange(n) / SR
    tone = osc("pulse", 1500, n, 0.25, slide=(320, 0.6))
    env = np.exp(-t / 0.06)
    rng = np.random.default_rng(81)
    zap = fft_filter(rng.standard_normal(n), lo=3000) * np.exp(-t / 0.008) * 0.25
    sig = fft_filter(tone * env, hi=9000) + zap
    return fade_ends(norm(sig, 0.7))


def sfx_hit():
    n = int(0.2 * SR)
    t = np.arange(n) / SR
    rng = np.random.default_rng(82)
    noise = fft_filter(rng.standard_normal(n), lo=200, hi=3500) * np.exp(-t / 0.05)
    thump = osc("sine", 170, n, slide=(50, 0.5)) * np.exp(-t / 0.07)
    crunch = osc("pulse", 110, n, 0.5, slide=(60, 0.7)) * np.exp(-t / 0.035) * 0.35
    sig = noise / (np.max(np.abs(noise)) + 1e-9) * 0.7 + thump * 0.9 + crunch
    return fade_ends(norm(np.tanh(sig * 1.6), 0.75), ms_in=3.0)


def sfx_dead():
    n = int(1.0 * SR)
    t = np.arange(n) / SR
    steps = [midi(x) for x in ("A5", "E5", "C5", "A4", "E4", "C4", "A3", "E3")]
    step_len = 0.11
    f = np.zeros(n)
    for k, m in enumerate(steps):
        a, b = int(k * step_len * SR), int((k + 1) * step_len * SR)
        f[a:b] = hz(m)
    f[int(len(steps) * step_len * SR) :] = hz(steps[-1])
    f *= 2 ** (-1.2 * t / 12.0) * (1 + 0.02 * np.sin(2 * np.pi * 11 * t))
    # smooth the steps a touch so each drop slides
    kern = np.ones(int(0.008 * SR)) / int(0.008 * SR)
    f = np.convolve(f, kern, mode="same")
    f[: len(kern)] = f[len(kern)]
    f[-len(kern) :] = f[-len(kern) - 1]
    ph = np.cumsum(f / SR) % 1.0
    sq = np.where(ph < 0.5, 1.0, -1.0)
    sig = fft_filter(sq, hi=5000)
    env = np.clip(t / 0.005, 0, 1) * (1 - t / 1.0) ** 1.3
    rng = np.random.default_rng(83)
    poof = fft_filter(rng.standard_normal(n), lo=300, hi=4000) * np.exp(-t / 0.09) * 0.5
    return fade_ends(norm(sig * env * 0.6 + poof, 0.8), ms_out=20)


def sfx_orb():
    n = int(0.35 * SR)
    t = np.arange(n) / SR
    sig = np.zeros(n)
    for k, (name, at) in enumerate((("E6", 0.0), ("B6", 0.045), ("E7", 0.09))):
        s0 = int(at * SR)
        tt = t[: n - s0]
        f = hz(midi(name))
        bell = (
            np.sin(2 * np.pi * f * tt)
            + 0.35 * np.sin(2 * np.pi * f * 2.76 * tt) * np.exp(-tt / 0.05)
            + 0.2 * osc("tri", f, len(tt))
        )
        env = np.clip(tt / 0.002, 0, 1) * np.exp(-tt / (0.12 + 0.03 * k))
        sig[s0:] += bell * env * (0.8 - 0.12 * k)
    rng = np.random.default_rng(84)
    shimmer = fft_filter(rng.standard_normal(n), lo=7000) * np.exp(-t / 0.1) * 0.08
    sig += shimmer * (0.5 + 0.5 * np.sin(2 * np.pi * 38 * t))
    return fade_ends(norm(sig, 0.7), ms_out=15)


def sfx_button():
    n = int(0.1 * SR)
    t = np.arange(n) / SR
    f = np.where(t < 0.035, 660.0, 990.0)
    ph = np.cumsum(f / SR) % 1.0
    sq = np.where(ph < 0.5, 1.0, -1.0)
    sig = fft_filter(sq, hi=4500) * np.exp(-t / 0.05)
    return fade_ends(norm(sig, 0.45), ms_in=3.0, ms_out=10)


def sfx_locked():
    """A low, short double buzz: the button heard the press and says no."""
    n = int(0.26 * SR)
    t = np.arange(n) / SR
    f = np.where(t < 0.11, 196.0, 147.0)
    ph = np.cumsum(f / SR) % 1.0
    sq = np.where(ph < 0.5, 1.0, -1.0)
    gate = np.where((t < 0.09) | ((t > 0.12) & (t < 0.24)), 1.0, 0.0)
    kern = np.ones(int(0.004 * SR)) / int(0.004 * SR)
    gate = np.convolve(gate, kern, mode="same")
    sig = fft_filter(sq, hi=2500) * gate * np.exp(-t / 0.3)
    return fade_ends(norm(sig, 0.5), ms_in=3.0, ms_out=12)


def sfx_kill():
    """An enemy shot down: a bright pop that sparkles upward, unlike the dull hit."""
    n = int(0.28 * SR)
    t = np.arange(n) / SR
    rng = np.random.default_rng(85)
    pop = fft_filter(rng.standard_normal(n), lo=1500, hi=9000) * np.exp(-t / 0.025)
    chirp = osc("pulse", 520, n, 0.5, slide=(1800, 0.7)) * np.exp(-t / 0.08)
    ping = np.sin(2 * np.pi * hz(midi("E6")) * t) * np.exp(-t / 0.12) * 0.5
    sig = pop / (np.max(np.abs(pop)) + 1e-9) * 0.6 + fft_filter(chirp, hi=7000) * 0.5 + ping
    return fade_ends(norm(sig, 0.75), ms_out=15)


def sfx_hurt():
    """The hero takes a hit: a low thud under a falling buzz."""
    n = int(0.32 * SR)
    t = np.arange(n) / SR
    thud = osc("sine", 120, n, slide=(45, 0.6)) * np.exp(-t / 0.09)
    buzz = osc("pulse", 330, n, 0.3, slide=(110, 0.9)) * np.exp(-t / 0.12) * 0.45
    rng = np.random.default_rng(86)
    grit = fft_filter(rng.standard_normal(n), lo=150, hi=1800) * np.exp(-t / 0.04)
    sig = thud + fft_filter(buzz, hi=3000) + grit / (np.max(np.abs(grit)) + 1e-9) * 0.35
    return fade_ends(norm(np.tanh(sig * 1.4), 0.8), ms_in=3.0, ms_out=20)


def arpeggio(notes, step, tail, decay, peak):
    """`notes` one after another, `step` seconds apart, each a sine with a little triangle
    an octave up that dies away with `decay`; `tail` seconds after the last one."""
    n = int((step * len(notes) + tail) * SR)
    t = np.arange(n) / SR
    sig = np.zeros(n)
    for k, name in enumerate(notes):
        s0 = int(k * step * SR)
        tt = t[: n - s0]
        f = hz(midi(name))
        tone = np.sin(2 * np.pi * f * tt) + 0.3 * osc("tri", f * 2, len(tt))
        sig[s0:] += tone * np.clip(tt / 0.003, 0, 1) * np.exp(-tt / decay)
    return fade_ends(norm(sig, peak), ms_out=30)


def sfx_life():
    """An extra life spent: a quick rising call."""
    return arpeggio(("G5", "B5", "D6", "G6"), 0.06, 0.3, 0.14, 0.7)


def sfx_clear():
    """A stage cleared: a short fanfare that ends on a held major chord."""
    run = arpeggio(("C5", "E5", "G5", "C6", "E6"), 0.09, 0.05, 0.12, 0.6)
    n = int(1.0 * SR)
    t = np.arange(n) / SR
    chord = sum(
        np.sin(2 * np.pi * hz(midi(m)) * t) + 0.25 * osc("tri", hz(midi(m)), n)
        for m in ("C5", "E5", "G5", "C6")
    )
    chord = chord * np.clip(t / 0.01, 0, 1) * np.exp(-t / 0.45)
    sig = np.concatenate([run, np.zeros(n)])
    sig[len(run) - int(0.05 * SR) : len(run) - int(0.05 * SR) + n] += chord * 0.18
    return fade_ends(norm(sig, 0.75), ms_out=40)


def make_sounds():
    for name, fn, serial in (
        ("sound_attack", sfx_attack, 201),
        ("sound_hit", sfx_hit, 202),
        ("sound_dead", sfx_dead, 203),
        ("sound_orb", sfx_orb, 204),
        ("sound_button", sfx_button, 205),
        ("sound_kill", sfx_kill, 207),
        ("sound_hurt", sfx_hurt, 208),
        ("sound_life", sfx_life, 209),
        ("sound_clear", sfx_clear, 210),
    ):
        write_ogg(SOUNDS / f"{name}.ogg", fn(), 5, serial)


def make_locked_sound():
    write_ogg(SOUNDS / "sound_locked.ogg", sfx_locked(), 5, 206)
