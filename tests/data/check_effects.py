#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""Checks how the sound effects sound: the danger warning, heard over the
music and no louder than a burst, and the earthquake.

Usage: check_effects.py DATA_DIR
"""

import math
import os
import subprocess
import sys
import tempfile
import unittest
import wave

import numpy as np

from game_numbers import MUSIC_START_VOLUME

DATA = None
RATE = 22050


def read_pcm(path):
    with wave.open(path) as w:
        return np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(float) / 32768


def read_wav(name):
    return read_pcm(os.path.join(DATA, "wav", name + ".wav"))


def read_music():
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "music.wav")
        subprocess.run(["mpg123", "-q", "-w", out, os.path.join(DATA, "mp3", "track-01.mp3")],
                       check=True)
        return read_pcm(out)


MUSIC_GAIN = MUSIC_START_VOLUME / 128  # the game's, on the mixer's scale
HEARD_OVER_MUSIC_DB = 3.0
BURSTS = ("explode", "bonus", "bonus2")


def dbfs(x):
    return 20 * math.log10(max(x, 1e-12))


def rms(x):
    return math.sqrt(np.mean(x ** 2))


def loudness(x, seconds):
    """The RMS of each stretch of `seconds`, stretches side by side."""
    n = int(seconds * RATE)
    return np.array([rms(x[i:i + n]) for i in range(0, len(x) - n + 1, n)])


class Hurry(unittest.TestCase):
    """It comes every 2.84 s at most once a block rests high: it must warn
    without nagging."""

    @classmethod
    def setUpClass(cls):
        cls.hurry, cls.burst = read_wav("hurry"), read_wav("explode")

    def test_is_short(self):
        self.assertLessEqual(len(self.hurry) / RATE, 0.5)

    def test_is_no_louder_than_a_burst(self):
        for name in BURSTS:
            self.assertLessEqual(rms(self.hurry), rms(read_wav(name)), name)
        # nor at its loudest moment
        self.assertLessEqual(max(loudness(self.hurry, 0.05)), max(loudness(self.burst, 0.05)))

    def test_is_heard_over_the_music(self):
        music = dbfs(MUSIC_GAIN * rms(read_music()))
        hurry = dbfs(rms(self.hurry))
        print(f"hurry: RMS {hurry:.1f} dBFS, the music at the starting volume {music:.1f} dBFS",
              file=sys.stderr)
        self.assertGreaterEqual(hurry, music + HEARD_OVER_MUSIC_DB)

    def test_rings_like_a_bell(self):
        # struck, then dying away: loud only briefly, and fading to nothing
        env = loudness(self.hurry, 0.02)
        top = env.max()
        self.assertLess(np.argmax(env), len(env) / 3)
        self.assertLessEqual(np.mean(env >= top / 2), 1 / 3)
        self.assertLessEqual(dbfs(env[-1] / top), -20)


class Earthquake(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.quake = read_wav("earthquake")

    def test_lasts_as_long_as_the_quake(self):
        # 40 ticks of 40 ms
        self.assertAlmostEqual(len(self.quake) / RATE, 1.6, delta=0.1)

    def test_carries_on_small_speakers(self):
        # at least a quarter of its energy where laptop speakers play
        spectrum = np.abs(np.fft.rfft(self.quake)) ** 2
        freq = np.fft.rfftfreq(len(self.quake), 1 / RATE)
        share = np.sum(spectrum[(freq >= 250) & (freq <= 4000)]) / np.sum(spectrum)
        print(f"earthquake: {100 * share:.0f} % of its energy from 250 Hz to 4 kHz",
              file=sys.stderr)
        self.assertGreaterEqual(share, 0.25)


if __name__ == "__main__":
    DATA = sys.argv.pop(1)
    unittest.main()
