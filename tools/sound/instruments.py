"""The instruments and drums the tracks play. An instrument is made once with its sound and
returns a player: a function of frequency and length that gives a mono signal. A drum
gives its one hit."""

import numpy as np

from sound.synth import SR, adsr, fft_filter, osc


def inst_pulse(duty, vol, a=0.004, d=0.1, s=0.55, r=0.05, gate=0.85, vib=(0.0, 0.0, 0.0)):
    def play(f, secs):
        n_gate = int(secs * gate * SR)
        n = n_gate + int(r * SR) + 1
        return osc("pulse", f, n, duty, vib) * adsr(n_gate, n, a, d, s, r) * vol

    return play


def inst_tri(vol, a=0.004, d=0.1, s=0.8, r=0.04, gate=0.9, vib=(0.0, 0.0, 0.0)):
    def play(f, secs):
        n_gate = int(secs * gate * SR)
        n = n_gate + int(r * SR) + 1
        return osc("tri", f, n, vib=vib) * adsr(n_gate, n, a, d, s, r) * vol

    return play


def inst_pluck(duty, vol, decay=0.18):
    def play(f, secs):
        n = int((secs + decay * 2) * SR)
        t = np.arange(n) / SR
        env = np.exp(-t / decay) * np.clip(t / 0.002, 0, 1)
        env *= np.clip((n - np.arange(n)) / (0.01 * SR), 0, 1)
        return osc("pulse", f, n, duty) * env * vol

    return play


def inst_lead_soft(vol):
    def play(f, secs):
        n_gate = int(secs * 0.92 * SR)
        n = n_gate + int(0.12 * SR)
        env = adsr(n_gate, n, 0.02, 0.2, 0.7, 0.12)
        sig = (
            osc("tri", f, n, vib=(0.25, 5.0, 0.18)) * 0.8
            + osc("pulse", f, n, 0.5, vib=(0.25, 5.0, 0.18)) * 0.25
        )
        return sig * env * vol

    return play


def drum_kick(vol=1.0):
    n = int(0.2 * SR)
    t = np.arange(n) / SR
    f = 45 + 120 * np.exp(-t / 0.03)
    ph = np.cumsum(f / SR)
    sig = np.sin(2 * np.pi * ph) * np.exp(-t / 0.09)
    sig[: int(0.002 * SR)] *= np.linspace(0, 1, int(0.002 * SR))
    return sig * vol


def drum_snare(rng, vol=1.0, length=0.16):
    n = int(length * SR)
    t = np.arange(n) / SR
    noise = fft_filter(rng.standard_normal(n), lo=900, hi=7000)
    noise /= np.max(np.abs(noise)) + 1e-9
    tone = np.sin(2 * np.pi * 185 * t) * np.exp(-t / 0.03)
    sig = noise * np.exp(-t / 0.045) * 0.8 + tone * 0.5
    sig *= np.clip((n - np.arange(n)) / (0.01 * SR), 0, 1)
    return sig * vol


def drum_hat(rng, vol=1.0, length=0.05, decay=0.012):
    n = int(length * SR)
    t = np.arange(n) / SR
    noise = fft_filter(rng.standard_normal(n), lo=6500)
    noise /= np.max(np.abs(noise)) + 1e-9
    sig = noise * np.exp(-t / decay)
    sig *= np.clip((n - np.arange(n)) / (0.004 * SR), 0, 1)
    return sig * vol
