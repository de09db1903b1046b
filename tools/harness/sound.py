# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The game's music as the tests hear it: the MP3 decoded by mpg123."""
import os
import subprocess
import tempfile
import wave

import numpy as np


def decode_mp3(path, passes=1):
    """The file decoded `passes` times in a row, as the mixer loops it, with
    no gap trimmed at the joins: ((rate, channels, sample width), samples)."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "music.wav")
        looped = os.path.join(tmp, "looped.mp3")
        with open(path, "rb") as f, open(looped, "wb") as g:
            g.write(f.read() * passes)
        subprocess.run(["mpg123", "-q", "--no-gapless", "-w", out, looped], check=True)
        with wave.open(out) as w:
            params = (w.getframerate(), w.getnchannels(), w.getsampwidth())
            pcm = np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(float)
    return params, pcm
