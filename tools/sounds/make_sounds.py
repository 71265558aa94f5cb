#!/usr/bin/env python3
"""Writes the game's sounds (assets/Sounds/*.wav), synthesised from a few notes and noise.

Every file is generated: change the recipes here and run the script again, never edit the WAVs.
Mono 16-bit PCM at 22050 Hz; the noise comes from a fixed seed, so a run writes the same bytes.
"""
import math
import os
import random
import struct
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "Sounds"))
RATE = 22050


def note(name):
    """'A4' -> Hz."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]] + (1 if "#" in name else 0)
    octave = int(name[-1])
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12)


def envelope(i, n, attack=0.01, release=0.3):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    rest = (n - i) / RATE
    r = min(1.0, rest / (release * n / RATE)) if release > 0 else 1.0
    return a * r


def tone(freq, seconds, shape="sine", slide=0.0, gain=0.5, attack=0.005, release=0.5):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = freq * (1.0 + slide * i / max(1, n))
        phase += 2 * math.pi * f / RATE
        if shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
            v *= 0.5
        elif shape == "triangle":
            v = 2 / math.pi * math.asin(math.sin(phase))
        else:
            v = math.sin(phase)
        out.append(v * gain * envelope(i, n, attack, release))
    return out


def noise(seconds, gain=0.5, seed=1, lowpass=0.3, release=0.8):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out, y = [], 0.0
    for i in range(n):
        y += lowpass * (rng.uniform(-1, 1) - y)
        out.append(y * gain * envelope(i, n, 0.002, release))
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def seq(*parts, gap=0.0):
    out = []
    for p in parts:
        out += p + [0.0] * int(gap * RATE)
    return out


def delay(samples, seconds):
    return [0.0] * int(seconds * RATE) + samples


def music():
    """An eight-second loop: bass, chords and a short tune at 120 beats a minute."""
    beat = 0.5
    chords = [("C3", "E4", "G4"), ("A2", "C4", "E4"), ("F2", "A3", "C4"), ("G2", "B3", "D4")]
    tune = ["E5", "G5", "A5", "G5", "E5", "D5", "C5", "D5", "E5", "G5", "C6", "B5", "A5", "G5", "E5", "D5"]
    total = int(16 * beat * RATE)
    out = [0.0] * total
    for bar, (bass, a, b) in enumerate(chords):
        start = int(bar * 4 * beat * RATE)
        for k in range(4):
            s = tone(note(bass), beat * 0.9, "triangle", gain=0.35, release=0.4)
            at = start + int(k * beat * RATE)
            for i, v in enumerate(s):
                out[at + i] += v
        for f in (a, b):
            s = tone(note(f), 4 * beat, "sine", gain=0.12, attack=0.05, release=0.2)
            for i, v in enumerate(s):
                if start + i < total:
                    out[start + i] += v
    for k, f in enumerate(tune):
        s = tone(note(f), beat * 0.45, "square", gain=0.10, release=0.6)
        at = int(k * beat * RATE)
        for i, v in enumerate(s):
            out[at + i] += v
    # Fade the very ends a little so the loop has no click.
    for i in range(200):
        out[i] *= i / 200
        out[-1 - i] *= i / 200
    return out


SOUNDS = {
    "Eat": lambda: tone(note("C6"), 0.07, "sine", slide=0.6, gain=0.6),
    "LevelUp": lambda: seq(*(tone(note(n), 0.09, "square", gain=0.35) for n in ("C5", "E5", "G5", "C6"))),
    "Strike": lambda: mix(noise(0.12, 0.7, seed=2, lowpass=0.5), tone(note("A2"), 0.15, "sine", slide=-0.5, gain=0.7)),
    "Struck": lambda: mix(tone(note("E4"), 0.3, "square", slide=-0.6, gain=0.35), noise(0.1, 0.4, seed=3)),
    "Door": lambda: mix(tone(note("G5"), 0.25, "sine", slide=0.3, gain=0.4), delay(tone(note("D6"), 0.2, gain=0.3), 0.06)),
    "GuardBeaten": lambda: seq(tone(note("G4"), 0.12, "square", gain=0.35), tone(note("C5"), 0.12, "square", gain=0.35),
                               tone(note("G5"), 0.3, "square", gain=0.35)),
    "WallSmash": lambda: mix(noise(0.4, 0.8, seed=4, lowpass=0.15), noise(0.2, 0.4, seed=5, lowpass=0.6),
                             tone(note("C2"), 0.3, "sine", slide=-0.3, gain=0.6)),
    "Win": lambda: seq(*(tone(note(n), 0.14, "triangle", gain=0.5) for n in ("C5", "E5", "G5")),
                       tone(note("C6"), 0.45, "triangle", gain=0.5)),
    "Lose": lambda: seq(*(tone(note(n), 0.18, "triangle", gain=0.45) for n in ("G4", "D#4", "C4")),
                        tone(note("G3"), 0.45, "triangle", slide=-0.05, gain=0.45)),
    "Tap": lambda: tone(note("A5"), 0.035, "sine", gain=0.5, release=0.9),
    "Music": music,
}


def write(name, samples):
    peak = max(1e-9, max(abs(v) for v in samples))
    scale = 0.9 / peak if peak > 0.9 else 1.0
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v * scale)) * 32767)) for v in samples)
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in SOUNDS.items():
        write(name, make())
    with open(os.path.join(OUT, "README.md"), "w", encoding="utf-8") as f:
        f.write("# Sounds (generated)\n\nEvery WAV here is written by `tools/sounds/make_sounds.py`; "
                "change the recipes there and run it again instead of editing these files.\n")
    with open(os.path.join(OUT, ".gitattributes"), "w", encoding="utf-8") as f:
        f.write("*.wav binary linguist-generated=true\n")
    print("wrote", len(SOUNDS), "sounds to", OUT)


if __name__ == "__main__":
    main()
