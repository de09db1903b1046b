#!/usr/bin/python3
"""Runs the real program under valgrind's memcheck for one whole scripted
session under Xvfb: a new game, moves and swaps by keyboard and mouse, pause
and resume, the earthquake, the volume keys, play until the game is lost,
then Escape. Passes when valgrind finds no error and no definitely lost block
whose stack reaches our own sources, and the program ends with status 0.

    memcheck-session path/to/brivet_localdata

The tests run the same session without playing until the game is lost
(tests/shell/memcheck_short.py); both come from tools/memcheck.py."""

import os
import sys
import time

import numpy as np
from PIL import Image

SOURCE = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
import memcheck  # noqa: E402

GAME_OVER_DEADLINE_S = 300


def game_over_banner():
    """The opaque pixels of the game-over banner and where they show."""
    with Image.open(os.path.join(SOURCE, "data", "img", "game.png")) as sheet:
        banner = np.asarray(sheet.convert("RGBA"), dtype=np.int32)[192:256, 0:192]
    return banner[..., :3], banner[..., 3] == 255


def play_until_lost(display, window, game):
    banner, opaque = game_over_banner()
    started = time.monotonic()
    deadline = started + GAME_OVER_DEADLINE_S

    def shows_game_over():
        shown = display.screenshot(window)[128:192, 0:192]
        return shown.shape == banner.shape and int(np.abs(shown[opaque] - banner[opaque]).max()) <= 4

    while not shows_game_over():
        if time.monotonic() > deadline or game.poll() is not None:
            raise RuntimeError("the game was not lost within %d s" % GAME_OVER_DEADLINE_S)
        display.focus(window)
        display.keys("space", "Left", "space", "Right")
        time.sleep(0.5)
    print("game over after %.1f s more" % (time.monotonic() - started))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    return memcheck.check(sys.argv[1], os.path.join(SOURCE, "data"), play_on=play_until_lost)


if __name__ == "__main__":
    sys.exit(main())
