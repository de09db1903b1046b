#!/usr/bin/python3
"""Checks the music file: its MP3 frames, its length, its level and its loop seam.

Usage: check_music.py FILE.mp3

The file is decoded with mpg123 exactly as a plain player does, every frame
from the first to the last, which is how the game's mixer plays it in a loop.
"""

import math
import os
import subprocess
import sys
import tempfile
import unittest
import wave

import numpy as np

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


def decode(path):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "music.wav")
        subprocess.run(["mpg123", "-q", "--no-gapless", "-w", out, path], check=True)
        with wave.open(out) as w:
            params = (w.getframerate(), w.getnchannels(), w.getsampwidth())
            pcm = np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(float)
    return params, pcm


def dbfs(x):
    return 20 * math.log10(max(x, 1e-9) / 32768)


class Music(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(PATH, "rb") as f:
            cls.data = f.read()
        cls.params, cls.pcm = decode(PATH)

    def test_every_frame_is_mono_22050_hz_at_a_modest_bitrate(self):
        frames = mp3_frames(self.data)
        self.assertGreater(len(frames), 0)
        for version, layer, bitrate, rate, mode in frames:
            self.assertEqual((version, layer, rate, mode), (2, 1, RATE, 3))
            self.assertLessEqual(bitrate, 64)
        # no tag frame that a player would sound as a frame of silence
        self.assertEqual(len(frames) * 576, len(self.pcm))

    def test_decodes_to_at_least_a_minute_of_mono_audio(self):
        self.assertEqual(self.params, (RATE, 1, 2))
        self.assertGreaterEqual(len(self.pcm) / RATE, 60.0)

    def test_leaves_headroom(self):
        peak = np.max(np.abs(self.pcm))
        rms = math.sqrt(np.mean(self.pcm ** 2))
        self.assertLessEqual(dbfs(peak), -1.0)
        self.assertLessEqual(dbfs(rms), -14.0)
        self.assertGreaterEqual(dbfs(rms), -30.0)
        self.assertLess(abs(np.mean(self.pcm)), 16)

    def test_the_end_joins_the_start_without_a_click(self):
        steps = np.abs(np.diff(self.pcm))
        ordinary = np.median(steps)
        jump = abs(self.pcm[0] - self.pcm[-1])
        self.assertLessEqual(jump, ordinary)
        # nor just around it: in the 20 ms on either side of the seam the joined
        # signal takes no step that the music itself does not take all the time
        near = RATE // 50
        joined = np.concatenate([self.pcm[-near:], self.pcm[:near]])
        self.assertLessEqual(np.max(np.abs(np.diff(joined))), np.percentile(steps, 99))

    def test_the_end_joins_the_start_without_a_gap(self):
        quiet = np.abs(self.pcm) < 30  # below -60 dBFS
        silent_at_seam = np.argmin(quiet[::-1]) + np.argmin(quiet)
        self.assertLessEqual(silent_at_seam / RATE, 0.1)


if __name__ == "__main__":
    PATH = sys.argv.pop(1)
    unittest.main()
