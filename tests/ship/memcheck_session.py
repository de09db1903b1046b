#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""Runs the real program under valgrind's memcheck for one scripted session
under Xvfb: a new game, moves and swaps by keyboard and mouse, pause and
resume, the earthquake, the volume keys, then Escape; with --until-lost it
plays on until the game is lost first. Passes when valgrind finds no error
and no definitely lost block whose stack reaches our own sources, and the
program ends with status 0.

    memcheck_session.py [--until-lost] PROGRAM [DATA_DIR]

PROGRAM is brivet_localdata; DATA_DIR is the source tree's data/ unless
given. The suite runs the short session (label ship); `make memcheck` the
long one. The session itself is tools/harness/memcheck.py."""

import os
import sys
import time

import numpy as np
from PIL import Image

SOURCE = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))  # when run by hand
from harness import memcheck  # noqa: E402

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
    args = sys.argv[1:]
    until_lost = args[:1] == ["--until-lost"]
    if until_lost:
        args = args[1:]
    if not 1 <= len(args) <= 2:
        sys.exit(__doc__)
    data = args[1] if len(args) == 2 else os.path.join(SOURCE, "data")
    return memcheck.check(args[0], data, play_on=play_until_lost if until_lost else None)


if __name__ == "__main__":
    sys.exit(main())
