#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""Checks the music file: its MP3 frames, size, length, sections, level, its
loop seam, and the headroom of the loudest moment of the game's mix.

Usage: check_music.py FILE.mp3

The file is decoded with mpg123 as a plain player does, every frame from the
first to the last. The game's mixer plays it in a loop by decoding the file
again from its first frame without resetting the decoder, so the join is
judged on the file decoded twice in a row, the same way.
"""

import math
import os
import sys
import unittest
import wave

import numpy as np

from game_numbers import MUSIC_START_VOLUME
from harness.sound import decode_mp3

PATH = None
RATE = 22050
# MPEG-2 layer III bit rates in kbit/s by the header's 4-bit index
LSF_BITRATES = [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]


def mp3_frames(data):
    """Walks the file frame by frame; returns one header tuple per frame."""
    frames, pos = [], 0
    while pos + 4 <= len(data):
        h = int.from_bytes(data[pos:pos + 4], "big")
        if h >> 21 != 0x7FF:
            raise AssertionError(f"no frame sync at byte {pos}")
        version = (h >> 19) & 3  # 2 is MPEG-2
        layer = (h >> 17) & 3  # 1 is layer III
        bitrate = LSF_BITRATES[(h >> 12) & 15]
        rate = {0: 22050, 1: 24000, 2: 16000}[(h >> 10) & 3]
        padding = (h >> 9) & 1
        mode = (h >> 6) & 3  # 3 is mono
        frames.append((version, layer, bitrate, rate, mode))
        pos += 72000 * bitrate // rate + padding
    if pos != len(data):
        raise AssertionError("the last frame is cut short")
    return frames


def dbfs(x):
    return 20 * math.log10(max(x, 1e-9) / 32768)


def read_wav(path):
    with wave.open(path) as w:
        return np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(float)


def window_rms(x, n):
    """The RMS of every run of n samples: entry i covers x[i:i + n]."""
    power = np.concatenate([[0.0], np.cumsum(x ** 2)])
    return np.sqrt(np.maximum(power[n:] - power[:-n], 0) / n)


WINDOW = RATE // 50  # 20 ms
WARM_UP = 4096  # the decoder's first samples, from rest, before it has settled


class Music(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(PATH, "rb") as f:
            cls.data = f.read()
        cls.params, cls.pcm = decode_mp3(PATH)
        _, cls.looped = decode_mp3(PATH, passes=2)

    def test_every_frame_is_mono_22050_hz_at_64_kbit_s_or_more(self):
        frames = mp3_frames(self.data)
        self.assertGreater(len(frames), 0)
        for version, layer, bitrate, rate, mode in frames:
            self.assertEqual((version, layer, rate, mode), (2, 1, RATE, 3))
            self.assertGreaterEqual(bitrate, 64)
        # no tag frame that a player would sound as a frame of silence
        self.assertEqual(len(frames) * 576, len(self.pcm))

    def test_small_enough_for_the_browser_edition(self):
        self.assertLessEqual(len(self.data), 1_300_000)

    def test_decodes_to_at_least_two_minutes_of_mono_audio(self):
        self.assertEqual(self.params, (RATE, 1, 2))
        self.assertGreaterEqual(len(self.pcm) / RATE, 120.0)

    def test_is_not_a_shorter_piece_repeated(self):
        # A stretch from the first half nowhere comes back sample for sample
        # in the second: the piece goes on with other sections.
        x, n = self.pcm, RATE // 2
        probe = x[20 * RATE:20 * RATE + n]
        later = x[len(x) // 2:]
        best = min(np.mean(np.abs(later[i:i + n] - probe))
                   for i in range(0, len(later) - n, 37))
        self.assertGreater(best, 0.2 * np.mean(np.abs(probe)))

    def test_has_contrasting_sections(self):
        # 16 s at a time, some stretch is clearly lighter or darker in sound
        # than another: a quieter passage, or one without the drums' top.
        x, n = self.pcm, 16 * RATE
        loudness, brightness = [], []
        for at in range(0, len(x) - n + 1, n):
            part = x[at:at + n]
            loudness.append(dbfs(math.sqrt(np.mean(part ** 2))))
            spectrum = np.abs(np.fft.rfft(part)) ** 2
            freq = np.fft.rfftfreq(n, 1 / RATE)
            brightness.append(np.sum(spectrum * freq) / np.sum(spectrum))
        spread = (max(loudness) - min(loudness), max(brightness) / min(brightness))
        self.assertTrue(spread[0] >= 2.0 or spread[1] >= 1.25, spread)

    def test_leaves_headroom(self):
        peak = np.max(np.abs(self.pcm))
        rms = math.sqrt(np.mean(self.pcm ** 2))
        self.assertLessEqual(dbfs(peak), -1.0)
        self.assertLessEqual(dbfs(rms), -14.0)
        self.assertGreaterEqual(dbfs(rms), -30.0)
        self.assertLess(abs(np.mean(self.pcm)), 16)

    def test_the_busiest_moment_of_the_mix_does_not_clip(self):
        # Two runs of the loudest kind bursting in one tick, the score tick
        # and the music at the game's start volume out of 128, all at their
        # peaks at once.
        wav = os.path.join(os.path.dirname(os.path.dirname(PATH)), "wav")
        peak = {name: np.max(np.abs(read_wav(os.path.join(wav, name + ".wav"))))
                for name in ("explode", "bonus", "bonus2", "score")}
        loudest_burst = max(peak["explode"], peak["bonus"], peak["bonus2"])
        total = 2 * loudest_burst + peak["score"] + MUSIC_START_VOLUME / 128 * np.max(np.abs(self.pcm))
        print(f"mix at its busiest: {dbfs(total):.2f} dBFS", file=sys.stderr)
        self.assertLessEqual(dbfs(total), -1.0)

    def test_the_end_joins_the_start_without_a_click(self):
        x, p = self.looped, len(self.pcm)
        steps = np.abs(np.diff(x[WARM_UP:]))
        ordinary = np.percentile(steps, 99)
        self.assertLessEqual(abs(x[p] - x[p - 1]), ordinary)
        # nor just around it: in the 20 ms on either side of the seam the
        # signal takes no step that the music itself does not take often
        near = x[p - WINDOW:p + WINDOW]
        self.assertLessEqual(np.max(np.abs(np.diff(near))), ordinary)

    def test_the_end_joins_the_start_without_a_gap(self):
        # Around the join, no 20 ms is quieter than the quietest 20 ms the
        # music has anywhere else.
        x, p = self.looped, len(self.pcm)
        rms = window_rms(x, WINDOW)
        span = RATE // 10
        at_seam = rms[p - span:p + span - WINDOW]
        elsewhere = np.concatenate([rms[WARM_UP:p - span - WINDOW], rms[p + span:]])
        print(f"join: quietest 20 ms {dbfs(at_seam.min()):.1f} dBFS at the seam, "
              f"{dbfs(elsewhere.min()):.1f} dBFS elsewhere", file=sys.stderr)
        self.assertGreaterEqual(at_seam.min(), elsewhere.min())


if __name__ == "__main__":
    PATH = sys.argv.pop(1)
    unittest.main()
