#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The real program with SDL's disk audio driver, which writes the mix to a
file at the pace of a sound card: the music and the effects must reach it,
and minus, equals and m must set the music's level.

    audio_output.py PROGRAM DATA_DIR
"""

import os
import sys

import numpy as np

from game_numbers import MUSIC_START_VOLUME, MUSIC_VOLUME_STEP
from harness.xsession import Display, Run, game_env, make_workdir, wait_for

SPAN = 1.0     # seconds of output judged at a time
RATE = 22050
WITHIN = 10    # seconds for the keys to show in the output
FULL_SCALE = 32768
MAX_VOLUME = 128


def loudest_possible(volume):
    """The mixer scales the music linearly: no sample of it can exceed this."""
    return FULL_SCALE * volume // MAX_VOLUME


class Output:
    def __init__(self, path):
        self.path = path

    def size(self):
        return os.path.getsize(self.path) if os.path.exists(self.path) else 0

    def peak(self, start, length):
        with open(self.path, "rb") as f:
            f.seek(start)
            samples = np.frombuffer(f.read(length), dtype="<i2")
        return int(np.abs(samples.astype(np.int32)).max())

    def after(self, display, keys, lowest, highest):
        """The peaks of the spans of output written from the keys on, up to
        the first that lies within lowest and highest: a loaded machine may
        take a span or two to handle the keys. Empty when no span came."""
        span = int(SPAN * RATE) * 2
        start = self.size() & ~1
        if keys:
            display.keys(*keys)
        peaks = []

        def span_within():
            while self.size() >= start + (len(peaks) + 1) * span:
                peaks.append(self.peak(start + len(peaks) * span, span))
                if lowest <= peaks[-1] <= highest:
                    return True
            return False
        try:
            wait_for("a span of output within %d to %d" % (lowest, highest), span_within, WITHIN)
        except AssertionError:
            pass
        return peaks


def main():
    program, data_src = sys.argv[1:3]
    display = Display()
    workdir = make_workdir(data_src, "audio")
    output = Output(os.path.join(workdir, "mix.raw"))
    env = game_env(display, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=output.path,
                   SDL_DISKAUDIODELAY="46")
    run = Run(program, workdir, env)
    checks = [
        # what the keys do, the keys, the lowest and highest peak allowed
        ("the music plays, at half its level at most", (), 200, loudest_possible(MUSIC_START_VOLUME)),
        ("m silences it", ("m",), 0, 0),
        ("equals brings it back quietly", ("equal",), 1, loudest_possible(MUSIC_VOLUME_STEP)),
        ("equals raises it to the top", ("equal",) * 12, loudest_possible(MUSIC_VOLUME_STEP) + 1,
         FULL_SCALE),
        ("minus lowers it again", ("minus",) * 12, 1,
         loudest_possible(MAX_VOLUME - 12 * MUSIC_VOLUME_STEP)),
        ("minus below ten silences it", ("minus",), 0, 0),
        ("the effects play with the music silent", ("s",), 200, FULL_SCALE),
    ]
    passed = failures = 0
    try:
        window = display.find_window(run.running)
        display.focus(window)
        for what, keys, lowest, highest in checks:
            peaks = output.after(display, keys, lowest, highest)
            if peaks and lowest <= peaks[-1] <= highest:
                passed += 1
                print("ok   %s (peak %d)" % (what, peaks[-1]), flush=True)
            else:
                failures += 1
                print("FAIL %s: peaks %s, none within %d to %d" % (what, peaks, lowest, highest),
                      flush=True)
        display.keys("Escape")
        status = run.wait()
        if status != 0:
            failures += 1
            print("FAIL the program ended with status %d: %r" % ((status,) + run.output()[1:]))
    finally:
        run.clean_up()
        display.close()
    print("%d passed, %d failed" % (passed, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
