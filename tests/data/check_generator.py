#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""Checks that tools/make-data still makes the committed data and docs pictures.

Usage: check_generator.py SOURCE_DIR

Runs the generator into a fresh folder. Made with the very tools that made the
committed files (data/made-with.txt records their versions), every file must
match byte for byte. With other versions (another Pillow anti-aliases edges a
little differently, another numpy may round a last bit the other way), each
file must match within the tolerance below; the committed files stay what
ships either way.

Tolerance with other tools:
- pictures: the same size; no channel of any pixel off by more than 80 of
  255, and the channels off by 3 on average at most (Debian 13's Pillow and
  zlib: up to 60, and 1.9 on average in the 16-pixel icon, whose pixels are
  nearly all edge);
- sound effects: the same length; no sample off by more than 4 of 32768;
- music: the same MP3 frames (count, bit rate, rate, channels), decoded to
  within -40 dB of the music's own level (the RMS of the difference).
"""

import os
import subprocess
import sys
import tempfile
import wave

import numpy as np
from PIL import Image

RECORD = "data/made-with.txt"


def files(root, folders):
    out = []
    for folder in folders:
        for dirpath, _dirs, names in os.walk(os.path.join(root, folder)):
            out += [os.path.relpath(os.path.join(dirpath, n), root) for n in names]
    return sorted(out)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def picture_difference(a, b):
    x = np.asarray(Image.open(a).convert("RGBA"), dtype=int)
    y = np.asarray(Image.open(b).convert("RGBA"), dtype=int)
    if x.shape != y.shape:
        return f"size {y.shape} against {x.shape}"
    d = np.abs(x - y)
    if d.max() > 80 or d.mean() > 3:
        return f"pixels off by {d.max()} at most, {d.mean():.2f} on average"
    return None


def samples(path):
    with wave.open(path) as w:
        return w.getparams()[:3], np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(int)


def sound_difference(a, b):
    (pa, xa), (pb, xb) = samples(a), samples(b)
    if pa != pb or len(xa) != len(xb):
        return "another format or length"
    worst = np.max(np.abs(xa - xb)) if len(xa) else 0
    return f"samples off by {worst}" if worst > 4 else None


def frame_headers(data):
    kbps = (0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160)
    headers, pos = [], 0
    while pos + 4 <= len(data):
        h = int.from_bytes(data[pos:pos + 4], "big")
        headers.append(h & 0xFFFFFCC0)  # all but the padding bit and what follows the mode
        pos += 72000 * kbps[(h >> 12) & 15] // 22050 + ((h >> 9) & 1)
    return headers


def decoded(path, tmp):
    out = os.path.join(tmp, os.path.basename(path) + ".wav")
    subprocess.run(["mpg123", "-q", "--no-gapless", "-w", out, path], check=True)
    return samples(out)[1].astype(float)


def music_difference(a, b, tmp):
    if frame_headers(read(a)) != frame_headers(read(b)):
        return "other MP3 frames"
    x, y = decoded(a, os.path.join(tmp, "a")), decoded(b, os.path.join(tmp, "b"))
    level = 20 * np.log10(np.sqrt(np.mean((x - y) ** 2)) / np.sqrt(np.mean(x ** 2)) + 1e-12)
    return f"decoded difference at {level:.1f} dB" if level > -40 else None


def main():
    root = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        made_dir = os.path.join(tmp, "made")
        subprocess.run([os.path.join(root, "tools", "make-data"), "--out", made_dir], check=True)
        for side in ("a", "b"):
            os.makedirs(os.path.join(tmp, side))
        committed_record = read(os.path.join(root, RECORD)) if os.path.exists(
            os.path.join(root, RECORD)) else b"none\n"
        same_tools = committed_record == read(os.path.join(made_dir, RECORD))
        if same_tools:
            print("made with the tools that made the committed data: comparing bytes")
        else:
            print("made with other tools than the committed data, comparing within tolerance:")
            print("committed:\n" + committed_record.decode() + "now:\n"
                  + read(os.path.join(made_dir, RECORD)).decode())
        made = files(made_dir, ["data", "docs"])
        failures = []
        for name in made:
            if name == RECORD:
                continue
            ours, theirs = os.path.join(root, name), os.path.join(made_dir, name)
            if not os.path.exists(ours):
                failures.append(f"made by tools/make-data but not committed: {name}")
                continue
            if read(ours) == read(theirs):
                continue
            if same_tools:
                problem = "other bytes"
            elif name.endswith(".png"):
                problem = picture_difference(ours, theirs)
            elif name.endswith(".wav"):
                problem = sound_difference(ours, theirs)
            elif name.endswith(".mp3"):
                problem = music_difference(ours, theirs, tmp)
            else:
                problem = "other bytes"
            if problem:
                failures.append(f"differs from what tools/make-data makes: {name}: {problem}")
            else:
                print(f"within tolerance: {name}")
        for name in files(root, ["data/img", "data/icons", "data/web", "data/wav", "data/mp3"]):
            if name not in made:
                failures.append(f"not made by tools/make-data: {name}")
    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
