# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""What the game's frames must show, cell by cell, built from its own
pictures, for comparing with screenshots of its window."""

import os

import numpy as np
from PIL import Image

from game_numbers import BOARD_COLS, BOARD_ROWS, WINDOW_SIZE
from game_numbers import BURST_FRAMES, COLOR_COUNT
from game_numbers import CELL_SIZE as CELL
from harness.xsession import wait_for

# Where the pointer stands in the window and the cursor it brings: the
# pointer over the middle of the two-cell cursor, which stops at the edges.
POINTER_CASES = [(40, 300, (0, 9)), (100, 200, (2, 6)), (194, 514, (4, 15)), (140, 170, (3, 5))]
TOLERANCE = 4            # per channel, for SDL's rounding in alpha blits


def load_picture(path):
    with Image.open(path) as picture:
        return np.asarray(picture.convert("RGBA"), dtype=np.int32)


def blend(under, over):
    """What SDL makes of a picture with alpha blitted over an opaque one."""
    alpha = over[..., 3:4]
    return under + (((over[..., :3] - under) * alpha) >> 8) * (alpha < 255) + \
        (over[..., :3] - under) * (alpha == 255)


class Pictures:
    """The game's pictures and what its frames must show, cell by cell."""

    def __init__(self, data):
        self.sheet = load_picture(os.path.join(data, "img/game.png"))
        self.help = load_picture(os.path.join(data, "img/help.png"))[..., :3]
        black = np.zeros(WINDOW_SIZE[::-1] + (3,), dtype=np.int32)
        self.base = blend(black, load_picture(os.path.join(data, "img/background.png")))

    def sprite(self, x, y, w=CELL, h=CELL):
        return self.sheet[y:y + h, x:x + w]

    def under(self, col, row, w=CELL, h=CELL):
        return self.base[row * CELL:row * CELL + h, col * CELL:col * CELL + w]

    def empty(self, col, row):
        return blend(self.under(col, row), self.sprite(0, 96))

    def cell_candidates(self, col, row):
        """An empty tile, or a block of any colour, bursting or not."""
        candidates = [self.empty(col, row)]
        for color in range(COLOR_COUNT):
            block = blend(self.under(col, row), self.sprite(color * CELL, 32))
            candidates.append(block)
            candidates += [blend(block, self.sprite(frame * CELL, 64)) for frame in range(BURST_FRAMES)]
        return candidates

    def pause_banner(self, shot_region_under):
        return blend(shot_region_under, self.sprite(32, 96, 128, CELL))


def region(shot, col, row, w=CELL, h=CELL):
    return shot[row * CELL:row * CELL + h, col * CELL:col * CELL + w]


def close_to(a, b):
    return a.shape == b.shape and int(np.abs(a - b).max()) <= TOLERANCE


BANNER_CELLS = {(col, 4) for col in range(1, 5)}
# Row 0 carries the score, drawn over the cells.
WELL = [(col, row) for row in range(1, BOARD_ROWS) for col in range(BOARD_COLS)]


class Frames:
    """Screenshots of the game's window read cell by cell. A window scaled up
    by a whole factor is read back at the game's own size, one pixel of
    every square of scale x scale."""

    def __init__(self, display, window, pictures, scale=1):
        self.display, self.window, self.pictures, self.scale = display, window, pictures, scale
        self.candidates = {cell: pictures.cell_candidates(*cell) for cell in WELL}

    def shot(self):
        return self.display.screenshot(self.window)[::self.scale, ::self.scale]

    def wait_for_shot(self, what, holds, timeout=10):
        """Takes screenshots until one of them shows what holds() says."""
        shots = []
        wait_for(what, lambda: holds(shots.append(self.shot()) or shots[-1]), timeout)
        return shots[-1]

    def is_help(self):
        return close_to(self.shot(), self.pictures.help)

    def tiles(self, shot, cursor):
        """For each cell of the well away from the cursor, which candidate it
        shows: 0 the empty tile, 1 and up a block; None when it shows none
        of them in its place."""
        cursor_cells = {cursor, (cursor[0] + 1, cursor[1])}
        seen = {}
        for cell in WELL:
            if cell in cursor_cells:
                continue
            picture = region(shot, *cell)
            seen[cell] = next((i for i, c in enumerate(self.candidates[cell]) if close_to(picture, c)),
                              None)
        return seen

    def in_place(self, shot, cursor):
        seen = self.tiles(shot, cursor)
        return sum(v is not None for v in seen.values()) / len(seen)

    def blocks(self, shot, cursor):
        return sum(1 for v in self.tiles(shot, cursor).values() if v)

    def paused_cursor(self, shot):
        """Where the cursor stands on a paused frame: the cells that differ
        from what a paused well shows, when the banner is in place too."""
        banner = self.pictures.pause_banner(
            np.concatenate([self.pictures.empty(col, 4) for col in range(1, 5)], axis=1))
        if not close_to(region(shot, 1, 4, w=4 * CELL), banner):
            return None
        differing = sorted(cell for cell in WELL
                           if cell not in BANNER_CELLS
                           and not close_to(region(shot, *cell), self.pictures.empty(*cell)))
        if len(differing) == 2 and differing[0][1] == differing[1][1] \
                and differing[1][0] == differing[0][0] + 1:
            return differing[0]
        return None

    def paused_cursor_at(self, cursor):
        return self.paused_cursor(self.shot()) == cursor
