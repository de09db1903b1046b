#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The frame's floor issues what the game issued: the real program, on SDL's
dummy video driver with its clock run fast and keys pressed by the soak
probe, is captured by the benchmarks' preloaded library from its help
screen into a game with sounds and a quake; its first tick must be the help
frame the renderer draws. Then the replayer, captured the same way with one
key pressed, must issue the help screen's ticks and then the game's, call
for call, over and over.

    frame_replay.py PROGRAM DATA_DIR SOAK_PROBE FRAME_CAPTURE FRAME_REPLAY
"""

import os
import shutil
import sys

from game_numbers import BOARD_COLS, BOARD_ROWS, CELL_SIZE, START_CURSOR
from harness.xsession import Run, game_env, make_workdir, wait_for

# The sheet's rectangles the help frame draws, as the renderer states them.
EMPTY_TILE = "0 96 32 32"
CURSOR = "0 0 64 32"
DIGIT_0 = "0 128 32 32"
PROMPT = "64 0 192 32"
HELP_TICKS = 8
GAME_TICKS = 150
KEY_S, KEY_RIGHT, KEY_SPACE, KEY_E = 115, 275, 32, 101


def help_frame():
    """The first frame of the program: counter 1, so the cursor twice."""
    cursor = "blit img/game.png %s %d %d 0 0" % (CURSOR, START_CURSOR[0] * CELL_SIZE,
                                                 START_CURSOR[1] * CELL_SIZE)
    return (["fill - 0", "blit img/background.png - -"] +
            ["blit img/game.png %s %d %d 0 0" % (EMPTY_TILE, col * CELL_SIZE, row * CELL_SIZE)
             for row in range(BOARD_ROWS) for col in range(BOARD_COLS)] +
            [cursor, cursor, "blit img/game.png %s 160 0 0 0" % DIGIT_0,
             "blit img/game.png %s 0 192 0 0" % PROMPT, "blit img/help.png - -",
             "update 0 0 0 0"])


def ticks(path):
    """The whole ticks of a capture, each a tuple of its lines."""
    try:
        with open(path) as capture:
            lines = capture.read().splitlines()
    except FileNotFoundError:
        return []
    found, tick = [], []
    for line in lines:
        tick.append(line)
        if line.startswith("update "):
            found.append(tuple(tick))
            tick = []
    return found


def captured(argv, workdir, probes, keys, log, count):
    """The whole ticks of a run under both preloaded libraries, `count` at least."""
    script = os.path.join(workdir, "keys")
    with open(script, "w") as f:
        f.writelines("%d %d\n" % press for press in keys)
    env = game_env(LD_PRELOAD=probes, BRIVET_CAPTURE_FILE=log, BRIVET_SOAK_KEYS=script,
                   SDL_AUDIODRIVER="disk", SDL_DISKAUDIODELAY="0",
                   SDL_DISKAUDIOFILE=os.path.join(workdir, "mix.raw"),
                   SDL12COMPAT_SYNC_TO_VBLANK="0")
    env["ASAN_OPTIONS"] = "verify_asan_link_order=0"
    run = Run(argv, workdir, env)
    try:
        wait_for("%d ticks of %s" % (count, argv[0]),
                 lambda: len(ticks(log)) >= count or not run.running(), timeout=60)
        if len(ticks(log)) < count:
            sys.exit("%s ended early: %s" % (argv[0], run.output()))
    finally:
        run.stop()
        run.wait()
    return ticks(log)


def main():
    program, data, soak_probe, frame_capture, frame_replay = sys.argv[1:6]
    probes = frame_capture + ":" + soak_probe
    workdir = make_workdir(data, "frame-replay")
    try:
        # A new game, steps and swaps, and the quake.
        game_keys = sorted([(HELP_TICKS, KEY_S), (HELP_TICKS + 20, KEY_E)] +
                           [(tick, KEY_RIGHT if tick % 6 else KEY_SPACE)
                            for tick in range(HELP_TICKS + 3, GAME_TICKS, 3)])
        game = captured([program], workdir, probes, game_keys,
                        os.path.join(workdir, "game.log"), HELP_TICKS + GAME_TICKS)
        if list(game[0]) != help_frame():
            sys.exit("the first tick captured is not the help frame:\n" + "\n".join(game[0]))
        first_played = next(i for i, tick in enumerate(game) if "blit img/help.png - -" not in tick)
        help_ticks, game_ticks = game[:first_played], game[first_played:]
        sounds = [line for tick in game_ticks for line in tick if line.startswith("play ")]
        if not sounds or not help_ticks:
            sys.exit("the capture holds no help screen or no sound started in the game")

        # One key switches the replay from the help screen to the game; the
        # ticks already queued before it still replay the help screen.
        replay_count = len(help_ticks) + 2 * len(game_ticks) + 10
        replay = captured([frame_replay, os.path.join(workdir, "game.log")], workdir, probes,
                          [(3, KEY_S)], os.path.join(workdir, "replay.log"), replay_count)
        switch = next(i for i, tick in enumerate(replay) if "blit img/help.png - -" not in tick)
        expected = [help_ticks[i % len(help_ticks)] for i in range(switch)] + \
                   [game_ticks[i % len(game_ticks)] for i in range(len(replay) - switch)]
        for i, (issued, wanted) in enumerate(zip(replay, expected)):
            if issued != wanted:
                sys.exit("replayed tick %d differs from the captured one:\n%s\n---\n%s" %
                         (i, "\n".join(issued), "\n".join(wanted)))
        print("%d help and %d game ticks captured (%d sound starts), replayed alike" %
              (len(help_ticks), len(game_ticks), len(sounds)))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
