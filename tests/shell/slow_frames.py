#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The real program with every frame slower than a tick (the probe delays each
window update), as over a thin X connection: the player's keys, Escape, the
window's close and SIGTERM still take effect at once, and no key is lost.

    slow_frames.py PROGRAM DATA_DIR PROBE CLOSE_WINDOW_HELPER
"""

import os
import re
import subprocess
import sys
import time

import numpy as np

from harness.xsession import Display, Run, game_env, make_workdir, wait_for
from harness.frames import BOARD_COLS, BOARD_ROWS, CELL, Pictures, close_to, region
from probe import FRAME_DELAY_MS, probe_env, sdl_quit_count

SOURCE = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..")


def model_constant(name):
    """A number of the rules, as the model states it."""
    with open(os.path.join(SOURCE, "src", "game", "game.h")) as header:
        found = re.search(r"constexpr int32_t %s = (\d+);" % name, header.read())
    if not found:
        raise RuntimeError("game.h states no %s" % name)
    return int(found.group(1))


START_CURSOR = (model_constant("START_CURSOR_COL"), model_constant("START_CURSOR_ROW"))
START_POINTER = (START_CURSOR[0] * CELL + CELL, START_CURSOR[1] * CELL + CELL // 2)
BANNER_CELLS = {(col, 4) for col in range(1, 5)}
WELL = [(col, row) for row in range(1, BOARD_ROWS) for col in range(BOARD_COLS)]
# Seconds of slow frames before the keys: enough for ticks to pile up by
# two seconds' worth if nothing held them back.
SLOW_PLAY = 5
MOVES = ["Down"] * 5 + ["Left"] * 3 + ["Up"] * 2 + ["Right"]
AFTER_MOVES = (START_CURSOR[0] - 3 + 1, START_CURSOR[1] + 5 - 2)
KEYS_SEEN_WITHIN = 1.5  # seconds, screenshots included
ENDS_WITHIN = 1.0
EXIT_WITHIN = 30


def paused_cursor(pictures, shot):
    """Where the cursor stands on a paused frame: the two side-by-side cells
    that differ from the paused well's empty tiles, once the banner shows."""
    banner = pictures.pause_banner(
        np.concatenate([pictures.empty(col, 4) for col in range(1, 5)], axis=1))
    if not close_to(region(shot, 1, 4, w=4 * CELL), banner):
        return None
    differing = sorted(cell for cell in WELL if cell not in BANNER_CELLS
                       and not close_to(region(shot, *cell), pictures.empty(*cell)))
    if len(differing) == 2 and differing[0][1] == differing[1][1] \
            and differing[1][0] == differing[0][0] + 1:
        return differing[0]
    return None


def play_slowly(display, program, data_src, probe, ending, end):
    workdir = make_workdir(data_src, "slow-frames")
    log = os.path.join(workdir, "probe.log")
    pictures = Pictures(os.path.join(workdir, "data"))
    run = Run(program, workdir, probe_env(game_env(display), probe, log, FRAME_DELAY_MS))
    try:
        window = display.find_window(run.running)
        # The pointer rests over the start cell, inside the window: a pointer
        # leaving the window may place the cursor at the edge it crossed.
        display.run("xdotool", "windowfocus", "--sync", window)
        display.point(window, *START_POINTER)
        display.keys("s", "p")

        def cursor_seen():
            return paused_cursor(pictures, display.screenshot(window))

        wait_for("the paused well with the cursor at its start",
                 lambda: cursor_seen() == START_CURSOR, timeout=20)
        # The scenario itself, not a wait for something: frames stay slow.
        time.sleep(SLOW_PLAY)
        display.keys(*MOVES)
        wait_for("every move seen within %.1f s (%s)" % (KEYS_SEEN_WITHIN, ending),
                 lambda: cursor_seen() == AFTER_MOVES, timeout=KEYS_SEEN_WITHIN)
        asked = time.monotonic()
        end(window, run)
        # The game acts on the ending at once: it shuts SDL down within
        # ENDS_WITHIN. What follows, the sanitizers' leak check among it, is
        # no answer to the player and has longer.
        wait_for("%s to end the slow game within %.1f s" % (ending, ENDS_WITHIN),
                 lambda: sdl_quit_count(log) > 0 or not run.running(), timeout=ENDS_WITHIN)
        status = run.ended_within(EXIT_WITHIN, "%s: the slow game shut SDL down but still ran "
                                  "%d s later" % (ending, EXIT_WITHIN))
        took = time.monotonic() - asked
        out, err = run.output()
        assert status == 0, "%s: status %s, stderr %r" % (ending, status, err)
        assert sdl_quit_count(log) == 1, "%s: SDL was shut down %d times" % (
            ending, sdl_quit_count(log))
        print("ok   %-17s ends the slow game in %.2f s with status 0; no key lost" %
              (ending, took), flush=True)
    finally:
        run.clean_up()


def main():
    program, data_src, probe, close_window = sys.argv[1:5]
    with Display() as display:
        endings = [
            ("Escape", lambda window, run: display.keys("Escape")),
            ("closing the window",
             lambda window, run: subprocess.run([close_window, window], env=display.env,
                                                check=True)),
            ("SIGTERM", lambda window, run: run.stop()),
        ]
        for ending, end in endings:
            play_slowly(display, program, data_src, probe, ending, end)


if __name__ == "__main__":
    main()
