"""What the game's frames must show, cell by cell, built from its own
pictures, for comparing with screenshots of its window."""

import os

import numpy as np
from PIL import Image

BOARD_COLS, BOARD_ROWS, CELL = 6, 16, 32
WINDOW_SIZE = (195, 515)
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
        for color in range(6):
            block = blend(self.under(col, row), self.sprite(color * CELL, 32))
            candidates.append(block)
            candidates += [blend(block, self.sprite(frame * CELL, 64)) for frame in range(5)]
        return candidates

    def pause_banner(self, shot_region_under):
        return blend(shot_region_under, self.sprite(32, 96, 128, CELL))


def region(shot, col, row, w=CELL, h=CELL):
    return shot[row * CELL:row * CELL + h, col * CELL:col * CELL + w]


def close_to(a, b):
    return a.shape == b.shape and int(np.abs(a - b).max()) <= TOLERANCE

