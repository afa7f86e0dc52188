"""The three music tracks (title, play, game over), each a seamless loop of whole bars."""

from paths import MUSIC
from sound.encode import write_ogg
from sound.instruments import (
    drum_hat,
    drum_kick,
    drum_snare,
    inst_lead_soft,
    inst_pluck,
    inst_pulse,
    inst_tri,
)
from sound.synth import Track, chord, seq


def bar_chords(progression, octave):
    return [chord(c, octave) for c in progression]


def render_title():
    bpm, bars = 132, 16
    tr = Track(bpm, bars, seed=71)
    prog = ["C", "G", "Am", "F", "C", "G", "F", "G", "F", "G", "Em", "Am", "F", "G", "C", "G"]
    melody = """
    G4:.5 C5:.5 E5:.5 G5:.5 E5:.5 G5:.5 C6:1
    B5:.5 A5:.5 G5:.5 D5:.5 G5:1 r:.5 D5:.5
    E5:.5 A5:.5 C6:.5 A5:.5 E5:.5 A5:.5 B5:.5 C6:.5
    A5:1 G5:.5 F5:.5 E5:.5 F5:.5 G5:1
    G4:.5 C5:.5 E5:.5 G5:.5 E5:.5 G5:.5 C6:.5 E6:.5
    D6:1 B5:.5 G5:.5 A5:.5 B5:.5 D6:1
    C6:.5 A5:.5 F5:.5 A5:.5 C6:1 A5:1
    B5:.5 A5:.5 G5:.5 F5:.5 E5:.5 D5:.5 B4:.5 D5:.5
    A5:1.5 G5:.5 F5:.5 G5:.5 A5:1
    B5:1.5 A5:.5 G5:.5 A5:.5 B5:1
    G5:.5 B5:.5 E6:1 D6:.5 B5:.5 G5:1
    A5:.5 C6:.5 E6:1 D6:.5 C6:.5 A5:1
    F5:.5 A5:.5 C6:.5 F6:.5 E6:.5 C6:.5 A5:1
    G5:.5 B5:.5 D6:.5 G6:.5 F6:.5 D6:.5 B5:1
    C6:1 G5:.5 E5:.5 G5:.5 C6:.5 E6:1
    D6:.5 r:.5 D6:.5 C6:.5 B5:.5 A5:.5 G5:1
    """
    mel, total = seq(melody)
    assert abs(total - bars * 4) < 1e-6, total
    tr.notes(
        "lead",
        mel,
        inst_pulse(0.25, 0.30, d=0.12, s=0.5, r=0.05, gate=0.7, vib=(0.18, 6.0, 0.14)),
        pan=-0.1,
    )
    tr.echo("lead", 0.75, fb=0.35, mix=0.28)
    for b, ch in enumerate(bar_chords(prog, 2)):
        root = ch[0]
        pat = [root, root + 12] * 3 + [root + 7, root + 12]
        tr.notes(
            "bass", [(b * 4 + k * 0.5, 0.5, m) for k, m in enumerate(pat)], inst_tri(0.55, gate=0.6)
        )
    for b, ch in enumerate(bar_chords(prog, 4)):
        for k in range(4):
            for m in ch[:3]:
                tr.notes(
                    "stab",
                    [(b * 4 + k + 0.5, 0.5, m)],
                    inst_pulse(0.5, 0.07, d=0.06, s=0.3, r=0.03, gate=0.45),
                    pan=0.35,
                )
        if b >= 8:
            tones = [ch[0], ch[1], ch[2], ch[0] + 12]
            arp = tones + tones[::-1] + tones + tones[::-1]
            tr.notes(
                "arp",
                [(b * 4 + k * 0.25, 0.25, m + 12) for k, m in enumerate(arp)],
                inst_pluck(0.125, 0.06, 0.09),
                pan=-0.4,
            )
    rng = tr.rng
    for b in range(bars):
        for beat in (0, 2, 2.5):
            tr.add("drums", tr.smp(b * 4 + beat), drum_kick(0.9))
        for beat in (1, 3):
            tr.add("drums", tr.smp(b * 4 + beat), drum_snare(rng, 0.45), pan=0.05)
        for k in range(8):
            tr.add(
                "drums", tr.smp(b * 4 + k * 0.5), drum_hat(rng, 0.16 if k % 2 else 0.09), pan=0.3
            )
        if b % 8 == 7:
            for k in range(4):
                tr.add("drums", tr.smp(b * 4 + 3 + k * 0.25), drum_snare(rng, 0.22 + 0.06 * k))
    return tr.mixdown({"lead": 1.0, "bass": 0.8, "stab": 1.0, "arp": 1.0, "drums": 0.8})


def render_play():
    bpm, bars = 156, 16
    tr = Track(bpm, bars, seed=72)
    prog = ["Em", "C", "D", "Em", "Em", "C", "D", "B", "C", "D", "Bm", "Em", "C", "D", "B", "B"]
    melody = """
    E5:.5 B4:.25 E5:.25 G5:.5 F#5:.25 E5:.25 B5:1 A5:.5 G5:.5
    E5:.5 G5:.25 E5:.25 C6:.5 B5:.25 A5:.25 G5:1 E5:1
    F#5:.5 A5:.25 F#5:.25 D6:.5 C6:.25 B5:.25 A5:.5 F#5:.5 D5:1
    E5:.75 G5:.75 B5:.5 E6:1 r:.5 B5:.5
    E6:.5 D6:.25 B5:.25 G5:.5 B5:.5 A5:.25 G5:.25 F#5:.5 E5:1
    G5:.5 E5:.25 G5:.25 C6:.5 E6:.5 D6:.25 C6:.25 B5:.5 G5:1
    A5:.5 F#5:.25 A5:.25 D6:.5 F#6:.5 E6:.25 D6:.25 C6:.5 A5:1
    B5:1 D#6:.5 F#6:.5 B6:1 A6:.5 F#6:.5
    G6:1.5 E6:.5 C6:.5 E6:.5 G6:1
    F#6:1.5 D6:.5 A5:.5 D6:.5 F#6:1
    D6:.5 F#6:.5 B6:.5 A6:.5 F#6:.5 D6:.5 B5:1
    E6:.5 G6:.5 B6:1 A6:.25 G6:.25 F#6:.25 E6:.25 B5:1
    C6:.25 E6:.25 G6:.5 C6:.25 E6:.25 G6:.5 B6:.5 A6:.5 G6:1
    D6:.25 F#6:.25 A6:.5 D6:.25 F#6:.25 A6:.5 C7:.5 B6:.5 A6:1
    B6:.5 A6:.25 G6:.25 F#6:.5 E6:.25 D#6:.25 F#6:1 B5:1
    D#6:.5 F#6:.5 B6:.5 A6:.5 G6:.5 F#6:.5 D#6:.5 B5:.5
    """
    mel, total = seq(melody)
    assert abs(total - bars * 4) < 1e-6, total
    tr.notes(
        "lead",
        mel,
        inst_pulse(0.25, 0.27, d=0.1, s=0.55, r=0.04, gate=0.8, vib=(0.2, 6.5, 0.12)),
        pan=-0.05,
        transpose=-12,
    )
    tr.notes(
        "lead2", mel, inst_pulse(0.5, 0.08, d=0.1, s=0.5, r=0.04, gate=0.7), pan=0.45, transpose=-24
    )
    tr.echo("lead", 0.75, fb=0.3, mix=0.22)
    for b, ch in enumerate(bar_chords(prog, 2)):
        root = ch[0]
        pat = []
        for beat in range(4):
            pat += [root, root, root + 12, root]
        tr.notes(
            "bass",
            [(b * 4 + k * 0.25, 0.25, m) for k, m in enumerate(pat)],
            inst_pulse(0.25, 0.2, d=0.05, s=0.5, r=0.02, gate=0.55),
        )
        tr.notes("bass", [(b * 4 + k * 0.5, 0.5, root) for k in range(8)], inst_tri(0.42, gate=0.7))
    for b, ch in enumerate(bar_chords(prog, 4)):
        tones = [ch[0], ch[1], ch[2], ch[0] + 12]
        arp = (tones * 4)[:16]
        tr.notes(
            "arp",
            [(b * 4 + k * 0.25, 0.25, m + 12) for k, m in enumerate(arp)],
            inst_pluck(0.125, 0.05, 0.07),
            pan=-0.45,
        )
    rng = tr.rng
    for b in range(bars):
        for beat in range(4):
            tr.add("drums", tr.smp(b * 4 + beat), drum_kick(0.95))
        for beat in (1, 3):
            tr.add("drums", tr.smp(b * 4 + beat), drum_snare(rng, 0.5))
        for k in range(16):
            tr.add(
                "drums",
                tr.smp(b * 4 + k * 0.25),
                drum_hat(rng, 0.13 if k % 2 else 0.07, decay=0.02 if k % 4 == 2 else 0.01),
                pan=0.3,
            )
        if b % 4 == 3:
            for k in range(4):
                tr.add("drums", tr.smp(b * 4 + 3 + k * 0.25), drum_snare(rng, 0.2 + 0.08 * k))
    return tr.mixdown({"lead": 1.0, "lead2": 1.0, "bass": 0.8, "arp": 1.0, "drums": 0.75})


def render_over():
    bpm, bars = 80, 8
    tr = Track(bpm, bars, seed=73)
    prog = ["Am", "F", "C", "G", "F", "C", "Dm", "E"]
    melody = """
    E5:1.5 D5:.5 C5:1 B4:.5 C5:.5
    A4:2 C5:1 F5:1
    E5:1.5 G5:.5 E5:1 D5:.5 C5:.5
    D5:3 r:.5 B4:.5
    C5:1.5 A4:.5 C5:1 F5:.5 E5:.5
    E5:1 G5:1 C6:1 B5:.5 G5:.5
    A5:1.5 F5:.5 D5:1 E5:.5 F5:.5
    E5:2 G#4:1 B4:1
    """
    mel, total = seq(melody)
    assert abs(total - bars * 4) < 1e-6, total
    tr.notes("lead", mel, inst_lead_soft(0.36), pan=-0.05)
    tr.echo("lead", 0.75, fb=0.4, mix=0.3)
    for b, ch in enumerate(bar_chords(prog, 3)):
        root, third, fifth = ch[0], ch[1], ch[2]
        pat = [root, fifth, root + 12, third + 12, root + 12, fifth, root + 12, fifth]
        tr.notes(
            "arp",
            [(b * 4 + k * 0.5, 0.5, m) for k, m in enumerate(pat)],
            inst_pluck(0.5, 0.07, 0.22),
            pan=0.35,
        )
        tr.notes(
            "pad",
            [(b * 4, 4.0, m + 12) for m in ch[:3]],
            inst_tri(0.05, a=0.4, d=0.5, s=0.8, r=0.4, gate=0.95),
            pan=-0.3,
        )
        tr.notes(
            "bass",
            [(b * 4, 2.0, root - 12), (b * 4 + 2, 2.0, root - 12 + 7)],
            inst_tri(0.5, a=0.01, d=0.4, s=0.6, r=0.15, gate=0.92),
        )
    tr.echo("arp", 0.5, fb=0.3, mix=0.2)
    rng = tr.rng
    for b in range(bars):
        tr.add("drums", tr.smp(b * 4), drum_kick(0.55))
        tr.add("drums", tr.smp(b * 4 + 2.5), drum_kick(0.35))
        tr.add("drums", tr.smp(b * 4 + 2), drum_snare(rng, 0.18, 0.12), pan=0.1)
        for k in range(8):
            tr.add(
                "drums", tr.smp(b * 4 + k * 0.5), drum_hat(rng, 0.07 if k % 2 else 0.04), pan=0.35
            )
    return tr.mixdown(
        {"lead": 1.0, "arp": 1.0, "pad": 1.0, "bass": 0.8, "drums": 0.8}, peak=0.72, tone_hi=9000
    )


def make_music():
    for name, fn, serial in (
        ("music_title", render_title, 101),
        ("music_play", render_play, 102),
        ("music_over", render_over, 103),
    ):
        write_ogg(MUSIC / f"{name}.ogg", fn(), 4, serial)
