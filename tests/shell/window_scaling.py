#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The real program in a window doubled by sdl12-compat, as on a
high-resolution screen: SDL12COMPAT_WINDOW_SCALING=2 with nearest scaling
gives a 390 x 1030 window that shows the game's frames pixel for pixel
doubled, and the pointer and clicks reach the same cells as at 1x.

    window_scaling.py PROGRAM DATA_DIR [default|software]

Classic SDL 1.2 cannot scale a window and ignores the setting: there the
same game must play in a window of its own size, the pointer and clicks at 1x.
A run that BRIVET_EXPECT_SDL meant for sdl12-compat fails on classic SDL.
"""

import os
import sys

import numpy as np

from harness.xsession import Display, Run, game_env, make_workdir, sdl_in_use, wait_for
from harness.frames import CELL, POINTER_CASES, WINDOW_SIZE, Frames, Pictures

SCALE = 2
# The cursor is parked in the top row of the well while the cells are read.
PARKED = (0, 1)
SWAP_ATTEMPTS = 3


def colour(tile):
    """The block colour a cell shows, 0 for an empty tile, None unknown."""
    return None if tile is None else (tile + 5) // 6


def plain_block(tile):
    return tile is not None and tile > 0 and (tile - 1) % 6 == 0


def forms_a_run(colours, cell, new_colour):
    """Whether the colour at the cell would line up three or more."""
    col, row = cell
    for dc, dr in ((1, 0), (0, 1)):
        length = 1
        for sign in (1, -1):
            c, r = col + sign * dc, row + sign * dr
            while colours.get((c, r)) == new_colour:
                length += 1
                c, r = c + sign * dc, r + sign * dr
        if length >= 3:
            return True
    return False


def swappable_pair(tiles):
    """A pair of resting blocks of two colours, in no run, whose swap bursts
    nothing, from the bottom up and the rightmost first, where the doubled
    window reaches furthest past the game's own size; None when the board
    has none."""
    colours = {cell: colour(tile) for cell, tile in tiles.items()}

    def resting(cell):
        col, row = cell
        return all(plain_block(tiles.get((col, below))) for below in range(row, 16))

    for row in range(15, 1, -1):
        for col in range(4, -1, -1):
            left, right = (col, row), (col + 1, row)
            if not (resting(left) and resting(right)) or colours[left] == colours[right]:
                continue
            a, b = colours[left], colours[right]
            # A block that has just landed may have lined up a run the game
            # has yet to burst: such a pair vanishes under the click.
            if forms_a_run(colours, left, a) or forms_a_run(colours, right, b):
                continue
            swapped = dict(colours)
            swapped[left], swapped[right] = b, a
            if not forms_a_run(swapped, left, b) and not forms_a_run(swapped, right, a):
                return left, a, b
    return None


def point_at_cell(display, window, cell, scale):
    """The pointer over the middle of the cursor standing at the cell, in
    the window drawn at that scale."""
    col, row = cell
    display.point(window, scale * (col * CELL + CELL), scale * (row * CELL + CELL // 2))


def swap_by_click(display, window, frames, scale):
    """Clicks a pair of resting blocks and waits for them to show swapped;
    the pair's cells. A block landing beside the pair can still line up a
    run with it before the click arrives, the likelier the longer a loaded
    machine takes from the screenshot to the click: a pair that shows
    neither order was changed by the game, and another is tried."""
    for _ in range(SWAP_ATTEMPTS):
        # The blocks of a new game fall into place for a while.
        shot = frames.wait_for_shot("a pair of resting blocks to swap",
                                    lambda shot: swappable_pair(frames.tiles(shot, PARKED)),
                                    timeout=30)
        cell, left, right = swappable_pair(frames.tiles(shot, PARKED))
        swapped = (cell[0] + 1, cell[1])
        point_at_cell(display, window, cell, scale)
        display.click()
        point_at_cell(display, window, PARKED, scale)
        seen = []

        def shows_swap():
            tiles = frames.tiles(frames.shot(), PARKED)
            seen.append((colour(tiles[cell]), colour(tiles[swapped])))
            return seen[-1] == (right, left)
        try:
            wait_for("the click to swap the blocks at %s and %s" % (cell, swapped), shows_swap,
                     timeout=5)
            return cell, swapped
        except AssertionError:
            if seen[-1] == (left, right):
                raise
            print("     the game changed the blocks at %s and %s before the click: %s, then %s" %
                  (cell, swapped, (left, right), seen[-1]), flush=True)
    raise AssertionError("the game changed the blocks before each of %d clicks" % SWAP_ATTEMPTS)


def nearest_neighbour(shot, scale):
    """Whether every pixel repeats the top-left one of its scale x scale
    square: the picture enlarged by nearest neighbour."""
    return np.array_equal(shot, shot[::scale, ::scale].repeat(scale, axis=0).repeat(scale, axis=1))


def check_window(display, window, pictures, scale, method="nearest"):
    """The window is the game's own size times scale and its first frame the
    help picture enlarged by the method; returns the window's Frames."""
    size = display.window_size(window)
    expected = (scale * WINDOW_SIZE[0], scale * WINDOW_SIZE[1])
    assert size == expected, "the window is %d x %d, not %d x %d" % (size + expected)
    frames = Frames(display, window, pictures, scale=scale)
    if method == "nearest":
        wait_for("the help picture at %dx" % scale, frames.is_help)
        if scale > 1:
            assert nearest_neighbour(display.screenshot(window), scale), \
                "the %dx pixels are not squares" % scale
        print("ok   a %d x %d window showing the help picture at %dx, pixel for pixel" % (size + (scale,)))
    else:
        # Any other method blends neighbouring pixels: the squares are gone.
        wait_for("the help picture at %dx, blended" % scale,
                 lambda: not nearest_neighbour(display.screenshot(window), scale))
        print("ok   a %d x %d window, its picture scaled by the player's method" % size)
    return frames


def check_pointer_and_click(display, window, frames, scale):
    """The pointer reaches the cells it reaches at 1x, and a click on a
    scaled cell swaps that cell's pair."""
    display.focus(window)
    display.keys("s", "p")
    for x, y, target in POINTER_CASES:
        display.point(window, scale * x, scale * y)
        wait_for("the pointer at %d,%d (%d,%d at 1x) to bring the cursor to %s" %
                 (scale * x, scale * y, x, y, target), lambda: frames.paused_cursor_at(target))
    print("ok   the pointer reaches the cells it reaches at 1x")

    point_at_cell(display, window, PARKED, scale)
    wait_for("the cursor parked at %s" % (PARKED,), lambda: frames.paused_cursor_at(PARKED))
    display.keys("p")
    cell, swapped = swap_by_click(display, window, frames, scale)
    print("ok   a click at %d,%d swaps the blocks at %s and %s" %
          (scale * (cell[0] * CELL + CELL), scale * (cell[1] * CELL + CELL // 2), cell, swapped))


def check_escape(display, window, run):
    display.focus(window)
    display.keys("Escape")
    status = run.wait()
    assert status == 0, "Escape ended the program with status %d: %r" % (status, run.output())
    print("ok   Escape ends it with status 0")


def library_in_use(run):
    """Which SDL 1.2 the shown game runs on; fails a run meant for
    sdl12-compat that got classic SDL."""
    sdl = sdl_in_use(run.pid)
    print("SDL 1.2 in use: %s" % sdl, flush=True)
    assert not (sdl == "classic" and os.environ.get("BRIVET_EXPECT_SDL") == "sdl12-compat"), \
        "this run is meant for sdl12-compat"
    return sdl


def main():
    program, data_src = sys.argv[1:3]
    pictures = Pictures(data_src)
    display = Display(width=800, height=1100)
    env = game_env(display, software_rendering=sys.argv[3:] == ["software"],
                   SDL12COMPAT_WINDOW_SCALING=str(SCALE),
                   SDL12COMPAT_SCALE_METHOD="nearest")
    run = Run(program, make_workdir(data_src, "scaled"), env)
    try:
        window = display.find_window(run.running)
        # Classic SDL leaves the setting alone: the game keeps its own size.
        scale = 1 if library_in_use(run) == "classic" else SCALE
        frames = check_window(display, window, pictures, scale)
        check_pointer_and_click(display, window, frames, scale)
        check_escape(display, window, run)
        return 0
    finally:
        run.clean_up()
        display.close()


if __name__ == "__main__":
    sys.exit(main())
