#!/usr/bin/env python3
"""Writes the client's six sound effects as 16-bit PCM mono wave files.

Every effect is synthesised from sine, square and noise voices with simple envelopes, so the
files can be rebuilt at any time with nothing but the Python standard library:

    python3 sounds/generate_sounds.py            # writes into the folder of this script
    python3 sounds/generate_sounds.py OUTDIR     # writes somewhere else

The output is deterministic: the noise comes from a seeded generator, so running the script
again gives byte-identical files.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
PEAK = 0.85  # headroom below full scale


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def mix_into(buffer, voice, at=0.0):
    """Adds voice into buffer starting at the given second, growing the buffer as needed."""
    start = int(RATE * at)
    end = start + len(voice)
    if end > len(buffer):
        buffer.extend([0.0] * (end - len(buffer)))
    for i, v in enumerate(voice):
        buffer[start + i] += v


def envelope(n, attack, release, sustain_level=1.0, decay=0.0):
    """Attack-decay-sustain-release envelope over n samples; times in seconds."""
    a = max(1, int(RATE * attack))
    r = max(1, int(RATE * release))
    d = int(RATE * decay)
    out = []
    for i in range(n):
        if i < a:
            level = i / a
        elif i < a + d:
            level = 1.0 - (1.0 - sustain_level) * (i - a) / d
        else:
            level = sustain_level
        tail = n - i
        if tail < r:
            level *= tail / r
        out.append(level)
    return out


def tone(freq, seconds, shape="sine", attack=0.005, release=0.05, volume=1.0,
         sustain=1.0, decay=0.0, glide_to=None, vibrato=0.0):
    """One voice: a sine, square or triangle wave, optionally gliding in pitch."""
    n = int(RATE * seconds)
    env = envelope(n, attack, release, sustain, decay)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if glide_to is None else freq + (glide_to - freq) * i / n
        if vibrato:
            f *= 1.0 + vibrato * math.sin(2 * math.pi * 5.5 * t)
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "square":
            # A softened square: the sum of the first odd harmonics.
            v = sum(math.sin(k * phase) / k for k in (1, 3, 5, 7)) * 0.9
        elif shape == "triangle":
            v = 2.0 / math.pi * math.asin(math.sin(phase))
        else:
            raise ValueError(shape)
        out.append(v * env[i] * volume)
    return out


def noise(seconds, rng, attack=0.002, release=0.05, volume=1.0, smooth=0.0,
          sustain=1.0, decay=0.0, smooth_to=None):
    """Filtered noise; smooth (0..1) is a one-pole low-pass, sweeping to smooth_to if given."""
    n = int(RATE * seconds)
    env = envelope(n, attack, release, sustain, decay)
    out = []
    last = 0.0
    for i in range(n):
        k = smooth if smooth_to is None else smooth + (smooth_to - smooth) * i / n
        last = k * last + (1.0 - k) * rng.uniform(-1.0, 1.0)
        out.append(last * env[i] * volume)
    return out


def bell(freq, seconds, volume=1.0):
    """A struck bell: a few inharmonic partials, each dying away at its own rate."""
    n = int(RATE * seconds)
    partials = ((1.0, 1.0, 3.0), (2.0, 0.5, 4.5), (2.76, 0.35, 6.0), (5.4, 0.2, 9.0))
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for ratio, amp, damp in partials:
            v += amp * math.exp(-damp * t) * math.sin(2 * math.pi * freq * ratio * t)
        attack = min(1.0, i / (RATE * 0.002))
        out.append(v * attack * volume / 2.05)
    return out


def normalise(buffer):
    top = max(abs(v) for v in buffer) or 1.0
    return [v / top * PEAK for v in buffer]


def fade_out(buffer, seconds=0.02):
    """Brings the last samples down to silence, so no effect ends in a click."""
    n = min(len(buffer), int(RATE * seconds))
    for i in range(n):
        buffer[len(buffer) - n + i] *= (n - 1 - i) / n
    return buffer


def write_wave(path, buffer):
    samples = fade_out(normalise(buffer))
    frames = b"".join(struct.pack("<h", int(round(v * 32767))) for v in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


# Note frequencies of the tempered scale.
def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    octave = int(name[-1])
    semitone = names[name[0]] + (1 if "#" in name else 0) + 12 * (octave - 4)
    return 440.0 * 2 ** (semitone / 12)


def game_start():
    """A bright rising fanfare: the game has begun."""
    buf = silence(0.0)
    steps = ("C5", "E5", "G5")
    for i, n in enumerate(steps):
        mix_into(buf, tone(note(n), 0.14, "square", release=0.04, volume=0.5), at=i * 0.11)
    mix_into(buf, tone(note("C6"), 0.45, "square", release=0.25, volume=0.5, vibrato=0.006), at=0.33)
    mix_into(buf, tone(note("G5"), 0.45, "triangle", release=0.25, volume=0.35), at=0.33)
    mix_into(buf, tone(note("C4"), 0.45, "triangle", release=0.25, volume=0.4), at=0.33)
    return buf


def tick(rng):
    """A short wooden click: one second of the game clock."""
    buf = tone(1800.0, 0.05, "sine", attack=0.0005, release=0.045, volume=0.8, sustain=0.0, decay=0.04)
    mix_into(buf, tone(900.0, 0.05, "sine", attack=0.0005, release=0.04, volume=0.4, sustain=0.0, decay=0.03))
    mix_into(buf, noise(0.012, rng, attack=0.0005, release=0.01, volume=0.5))
    return buf


def attack(rng):
    """A whoosh that ends in a metallic clash: the player strikes."""
    buf = noise(0.28, rng, attack=0.2, release=0.03, volume=0.5, smooth=0.95, smooth_to=0.55)
    clash = noise(0.35, rng, attack=0.001, release=0.3, volume=0.6, smooth=0.2)
    mix_into(buf, clash, at=0.26)
    for f in (1250.0, 1870.0, 2960.0):
        mix_into(buf, bell(f, 0.45, volume=0.35), at=0.26)
    return buf


def attacked(rng):
    """A heavy impact and a falling two-tone alarm: the player is under attack."""
    buf = tone(110.0, 0.4, "sine", attack=0.002, release=0.3, volume=0.9, glide_to=45.0)
    mix_into(buf, noise(0.3, rng, attack=0.001, release=0.28, volume=0.7, smooth=0.85))
    for i in range(2):
        mix_into(buf, tone(660.0, 0.16, "square", release=0.03, volume=0.35), at=0.3 + i * 0.32)
        mix_into(buf, tone(495.0, 0.16, "square", release=0.03, volume=0.35), at=0.46 + i * 0.32)
    return buf


def research():
    """A rising shimmer and two chimes: a topic has been researched."""
    buf = tone(500.0, 0.25, "sine", attack=0.01, release=0.08, volume=0.35, glide_to=1400.0)
    mix_into(buf, bell(note("E6"), 0.6, volume=0.7), at=0.18)
    mix_into(buf, bell(note("B6"), 0.7, volume=0.6), at=0.3)
    return buf


def win_game():
    """A triumphant fanfare that ends on a held major chord: the game is won."""
    buf = silence(0.0)
    line = (("G4", 0.0, 0.12), ("C5", 0.12, 0.12), ("E5", 0.24, 0.12), ("G5", 0.36, 0.24),
            ("E5", 0.62, 0.12), ("G5", 0.74, 0.7))
    for n, at, length in line:
        mix_into(buf, tone(note(n), length, "square", release=0.05 if length < 0.5 else 0.35,
                           volume=0.45, vibrato=0.004 if length > 0.5 else 0.0), at=at)
    for n in ("C4", "E4", "G4", "C5"):
        mix_into(buf, tone(note(n), 0.75, "triangle", attack=0.02, release=0.4, volume=0.3), at=0.74)
    mix_into(buf, bell(note("C7"), 0.6, volume=0.25), at=0.74)
    return buf


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out_dir, exist_ok=True)
    rng = random.Random(1678)
    effects = (
        ("gamestart.wav", game_start()),
        ("tick.wav", tick(rng)),
        ("attack.wav", attack(rng)),
        ("attacked.wav", attacked(rng)),
        ("research.wav", research()),
        ("wingame.wav", win_game()),
    )
    for name, buffer in effects:
        path = os.path.join(out_dir, name)
        write_wave(path, buffer)
        print("%s: %.2f s" % (path, len(buffer) / RATE))


if __name__ == "__main__":
    main()
