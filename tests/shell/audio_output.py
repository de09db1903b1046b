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
import time

import numpy as np

from game_numbers import MUSIC_START_VOLUME, MUSIC_VOLUME_STEP
from harness.xsession import Display, Run, game_env, make_workdir

SETTLE = 0.35  # seconds for a key to reach the mix and the file
SPAN = 1.0     # seconds of output judged after each key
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

    def after(self, display, *keys):
        """The peak of the output over a span that starts once the keys
        have had their effect."""
        if keys:
            display.keys(*keys)
        time.sleep(SETTLE)
        start = self.size() & ~1
        time.sleep(SPAN)
        end = self.size() & ~1
        with open(self.path, "rb") as f:
            f.seek(start)
            samples = np.frombuffer(f.read(end - start), dtype="<i2")
        assert len(samples) > 22050 * SPAN / 2, "the output did not keep up: %d samples" % len(samples)
        return int(np.abs(samples.astype(np.int32)).max())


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
        time.sleep(SETTLE)
        for what, keys, lowest, highest in checks:
            peak = output.after(display, *keys)
            if lowest <= peak <= highest:
                passed += 1
                print("ok   %s (peak %d)" % (what, peak), flush=True)
            else:
                failures += 1
                print("FAIL %s: peak %d, not within %d to %d" % (what, peak, lowest, highest), flush=True)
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
