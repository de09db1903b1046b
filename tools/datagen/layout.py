# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""Where each sprite sits in the sheet, and the screen geometry the frame uses.

The game's renderer holds the same table in C++; the data tests check the
sheet against that one, so the two cannot drift apart unnoticed.
"""

# The game's own numbers, read from its headers.
from game_numbers import BOARD_COLS as COLS, BOARD_ROWS as ROWS, CELL_SIZE as CELL
from game_numbers import BURST_FRAMES, COLOR_COUNT as BLOCK_COLOURS, SHEET_SIZE, SPRITE_COUNT
from game_numbers import WINDOW_HEIGHT as WINDOW_H, WINDOW_WIDTH as WINDOW_W

WELL_W, WELL_H = COLS * CELL, ROWS * CELL


def _sprites():
    rects = [("cursor", 0, 0, 64, 32), ("prompt", 64, 0, 192, 32)]
    rects += [(f"block {c}", (c - 1) * 32, 32, 32, 32) for c in range(1, BLOCK_COLOURS + 1)]
    rects += [(f"burst {f}", (f - 1) * 32, 64, 32, 32) for f in range(1, BURST_FRAMES + 1)]
    rects += [("bonus 5", 160, 64, 32, 32), ("bonus 10", 192, 64, 32, 32),
              ("bonus 15", 224, 64, 32, 32)]
    rects += [("empty", 0, 96, 32, 32), ("paused", 32, 96, 128, 32)]
    rects += [(f"digit {d}", (d % 5) * 32, 128 + (d // 5) * 32, 32, 32) for d in range(10)]
    rects += [("game over", 0, 192, 192, 64)]
    return rects


# (name, x, y, w, h) by sprite number.
SPRITES = _sprites()
assert len(SPRITES) == SPRITE_COUNT
INDEX = {name: i for i, (name, *_rest) in enumerate(SPRITES)}


def block_sprite(colour):
    return INDEX["block 1"] + colour - 1


def burst_sprite(frame):
    return INDEX["burst 1"] + frame - 1


def digit_sprite(digit):
    return INDEX["digit 0"] + digit
