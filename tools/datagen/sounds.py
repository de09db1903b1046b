# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The eleven sound effects, written as 22050 Hz 16-bit mono WAV files.

The levels leave room for the worst moment of play: two runs bursting in one
tick (the two loudest burst sounds together), the score tick and the music's
peak at the game's half volume add up to no more than -1 dBFS, so the mix
never clips. The sounds that repeat often (the score tick, the drop, the
pause figure) are softer still, and the danger warning is no louder than the
softest burst, yet 3 dB over the music at the game's starting volume.
"""

import os
import wave

import numpy as np

from .synth import (RATE, decay, envelope, fm_bell, highpass, lowpass, midi_hz, place,
                    room, sweep_phase)

FULL_SCALE = 32767
EDGE_FADE = 0.003  # seconds of fade at both ends: no click when a sound starts or stops


def finish(x, peak_db):
    """Removes DC, fades both ends to silence and sets the peak level in dBFS."""
    x = np.asarray(x, dtype=float)
    n = len(x)
    fade = min(n // 4, int(EDGE_FADE * RATE))
    ramp = np.ones(n)
    ramp[:fade] = np.linspace(0, 1, fade, endpoint=False)
    ramp[n - fade:] = np.linspace(1, 0, fade)
    x = x * ramp
    # Take the mean out under a window that is zero at both ends, so the ends stay silent.
    window = np.sin(np.pi * np.arange(n) / (n - 1)) ** 2
    x = x - window * (x.sum() / window.sum())
    x = x / np.max(np.abs(x)) * 10 ** (peak_db / 20)
    return x


def write_wav(path, x):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pcm = np.round(x * FULL_SCALE).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def _noise(rng, n):
    return rng.uniform(-1, 1, n)


def _in_room(x, rng, seconds=0.3, wet=0.2):
    """The tonal effects ring a little, like the music, instead of sounding dry."""
    return x + wet * room(x, rng, seconds)


def start(rng):
    """A bright rising arpeggio that lands on a chord."""
    out = np.zeros(int(0.9 * RATE))
    for i, note in enumerate((72, 76, 79, 84)):
        n = int(0.55 * RATE)
        tone = fm_bell(midi_hz(note), n, index=1.6, ratio=2.0, tau=0.16)
        tone += 0.35 * fm_bell(midi_hz(note + 12), n, index=0.8, ratio=3.0, tau=0.08)
        place(out, tone * envelope(n, 0.002, 0.1), i * 0.06 * RATE)
    return finish(_in_room(out, rng) * envelope(len(out), 0.0, 0.15), -9)


def _burst(rng, length, pitch, notes, sparkle, peak_db):
    """The pop of a run bursting, topped by a chime that climbs `notes` steps.
    A bigger run climbs higher, longer and louder."""
    n = int(length * RATE)
    out = np.zeros(n)
    pop_n = int(0.16 * RATE)
    pop = _noise(rng, pop_n) * decay(pop_n, 0.035) * envelope(pop_n, 0.001, 0.04)
    out[:pop_n] += 0.8 * lowpass(pop, np.linspace(5000, 600, pop_n))
    thump = np.sin(sweep_phase(220, 70, pop_n)) * decay(pop_n, 0.05)
    out[:pop_n] += 0.6 * thump
    scale = (0, 4, 7, 12, 16, 19, 24)
    for i in range(notes):
        m = int((0.25 + 0.05 * notes) * RATE)
        tone = fm_bell(midi_hz(pitch + scale[i]), m, index=1.2, ratio=3.0, tau=0.06 + 0.03 * notes)
        place(out, 0.55 * tone * envelope(m, 0.002, 0.08), (0.02 + 0.05 * i) * RATE)
    if sparkle:
        for k in range(10):
            m = int(0.06 * RATE)
            f = midi_hz(pitch + 24 + rng.integers(0, 12))
            tone = np.sin(2 * np.pi * f * np.arange(m) / RATE) * decay(m, 0.015)
            tone *= envelope(m, 0.001, 0.03)
            place(out, 0.18 * tone, (0.1 + 0.035 * k) * RATE)
    return finish(_in_room(out, rng) * envelope(n, 0.0, 0.15), peak_db)


def explode(rng):
    return _burst(rng, 0.40, 79, 2, False, -14)


def bonus(rng):
    return _burst(rng, 0.50, 81, 3, False, -13)


def bonus2(rng):
    return _burst(rng, 0.70, 84, 4, True, -11.5)


def new_block():
    """A short, soft drop: a low pluck gliding down."""
    n = int(0.09 * RATE)
    tone = np.sin(sweep_phase(520, 300, n, curve=0.5)) * decay(n, 0.025)
    tone += 0.2 * np.sin(2 * sweep_phase(520, 300, n, curve=0.5)) * decay(n, 0.012)
    return finish(tone * envelope(n, 0.002, 0.03), -16)


def fall(rng):
    """A soft thud: a low body and a little muffled knock."""
    n = int(0.16 * RATE)
    body = np.sin(sweep_phase(130, 55, n, curve=0.4)) * decay(n, 0.045)
    knock = lowpass(_noise(rng, n), 900) * decay(n, 0.012)
    return finish((body + 1.2 * knock) * envelope(n, 0.001, 0.05), -12)


def score():
    """A tiny soft tick; it plays up to 25 times a second."""
    n = int(0.025 * RATE)
    t = np.arange(n) / RATE
    tone = np.sin(2 * np.pi * 1760 * t) * decay(n, 0.006)
    tone += 0.3 * np.sin(2 * np.pi * 2640 * t) * decay(n, 0.004)
    return finish(tone, -22)


def hurry(rng):
    """Two soft strokes of a high bell, falling a fourth: a reminder that the
    well is nearly full, short and round so that it warns without nagging."""
    out = np.zeros(int(0.46 * RATE))
    for at, note, level in ((0.0, 86, 1.0), (0.12, 81, 0.85)):
        n = len(out) - int(at * RATE)
        tone = fm_bell(midi_hz(note), n, index=1.1, ratio=3.0, tau=0.07)
        tone += 0.25 * fm_bell(midi_hz(note - 12), n, index=0.5, ratio=2.0, tau=0.12)
        place(out, level * tone * envelope(n, 0.002, 0.06), at * RATE)
    return finish(_in_room(out, rng, 0.2, 0.15) * envelope(len(out), 0.0, 0.08), -16.2)


def pause(rng):
    """A calm music-box figure that ends where it began, for playing back to back."""
    length = 2.4
    out = np.zeros(int(length * RATE))
    notes = (76, 79, 83, 79, 74, 79, 81, 79)
    step = length / len(notes)
    for i, note in enumerate(notes):
        n = int(step * 1.6 * RATE)
        tone = fm_bell(midi_hz(note), n, index=0.7, ratio=4.0, tau=0.35)
        place(out, tone * envelope(n, 0.004, 0.2), i * step * RATE)
    # Everything has died away at the end, so the next play joins without a click.
    return finish(_in_room(out, rng) * envelope(len(out), 0.0, 0.3), -15)


def game_over(rng):
    """A falling phrase that slows and settles low."""
    out = np.zeros(int(1.9 * RATE))
    at = 0.0
    for note, dur in ((76, 0.18), (72, 0.18), (69, 0.22), (64, 0.28), (57, 0.9)):
        n = int((dur + 0.5) * RATE)
        t = np.arange(n) / RATE
        f = midi_hz(note) * (1 - 0.004 * np.sin(2 * np.pi * 5 * t))
        phase = 2 * np.pi * np.cumsum(f) / RATE
        tone = np.sin(phase) + 0.3 * np.sin(2 * phase) + 0.12 * np.sin(3 * phase)
        tone = tone * envelope(n, 0.01, 0.45)
        place(out, 0.6 * tone, at * RATE)
        at += dur
    return finish(_in_room(out, rng) * envelope(len(out), 0.0, 0.4), -8)


def earthquake(rng):
    """The ground shaking for the quake's 1.6 s: a low rumble under a stream
    of rubble and the crunch of cracking stone, which carry it on small
    speakers too."""
    n = int(1.6 * RATE)
    t = np.arange(n) / RATE
    brown = np.cumsum(_noise(rng, n))
    brown = highpass(brown, 25)
    rumble = lowpass(brown, 180)
    rumble /= np.max(np.abs(rumble))
    wobble = 0.65 + 0.35 * np.sin(2 * np.pi * 7 * t) * np.sin(2 * np.pi * 1.3 * t + 1)
    out = 0.4 * rumble * wobble
    out += 0.2 * np.sin(2 * np.pi * 43 * t + 2 * np.sin(2 * np.pi * 3 * t))
    # rubble: many small stones, thickest while the shaking is strongest
    density = np.sin(np.pi * np.clip(t / 1.45, 0, 1)) ** 0.7
    for _ in range(400):
        at = rng.random() * 1.5
        if rng.random() > density[int(at * RATE)]:
            continue
        m = int((0.01 + 0.03 * rng.random()) * RATE)
        grain = _noise(rng, m) * decay(m, 0.004 + 0.008 * rng.random())
        bright = 700 + 2500 * rng.random()
        grain = highpass(lowpass(grain, bright), 250)
        place(out, (0.25 + 0.5 * rng.random()) * grain, at * RATE)
    # cracks: short, hard crunches of breaking stone
    for k in range(6):
        m = int(0.12 * RATE)
        crack = highpass(lowpass(_noise(rng, m), 3500), 300)
        crack = crack * decay(m, 0.025) * envelope(m, 0.001, 0.04)
        place(out, 1.1 * crack, (0.05 + 0.24 * k + 0.05 * rng.random()) * RATE)
    return finish(out * envelope(n, 0.03, 0.5), -7)


def all_effects():
    """Every effect by file name. One generator with a fixed seed, drawn in a fixed order."""
    rng = np.random.default_rng(20261220)
    return {
        "start": start(rng),
        "explode": explode(rng),
        "new_block": new_block(),
        "fall": fall(rng),
        "score": score(),
        "bonus": bonus(rng),
        "bonus2": bonus2(rng),
        "hurry": hurry(rng),
        "pause": pause(rng),
        "game_over": game_over(rng),
        "earthquake": earthquake(rng),
    }
