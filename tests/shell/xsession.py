"""A private X display for the program's window tests, real input through
xdotool, and exact screenshots compared with the game's own pictures."""

import os
import subprocess
import tempfile
import time

import numpy as np
from PIL import Image

from harness import end_with_parent

BOARD_COLS, BOARD_ROWS, CELL = 6, 16, 32
WINDOW_SIZE = (195, 515)
OFF_WINDOW = (630, 590)  # a pointer spot outside the game's window
TOLERANCE = 4            # per channel, for SDL's rounding in alpha blits


class Display:
    """Xvfb on the first free display number, chosen by the server itself."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x600x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=end_with_parent)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("SDL_VIDEODRIVER", None)
        self.shots = tempfile.mkdtemp(prefix="brivet-shots-")

    def close(self):
        self.server.terminate()
        self.server.wait()
        for name in os.listdir(self.shots):
            os.remove(os.path.join(self.shots, name))
        os.rmdir(self.shots)

    def run(self, *args):
        return subprocess.run(args, env=self.env, check=True, capture_output=True, text=True).stdout

    def find_window(self, alive, timeout=20):
        """The game's window, once it shows, while alive() holds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and alive():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Game$"],
                                   env=self.env, capture_output=True, text=True).stdout.split()
            if found:
                return found[0]
            time.sleep(0.1)
        raise RuntimeError("no window named Game appeared")

    def window_property(self, window, name):
        return self.run("xprop", "-id", window, name).strip()

    def window_size(self, window):
        info = self.run("xwininfo", "-id", window)
        fields = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
        return int(fields["Width"]), int(fields["Height"])

    def focus(self, window):
        """Keys go to the window without the pointer over it, which would
        move the cursor."""
        self.run("xdotool", "mousemove", str(OFF_WINDOW[0]), str(OFF_WINDOW[1]))
        self.run("xdotool", "windowfocus", "--sync", window)

    def keys(self, *names):
        self.run("xdotool", "key", "--delay", "30", *names)

    def point(self, window, x, y):
        self.run("xdotool", "mousemove", "--window", window, str(x), str(y))

    def screenshot(self, window):
        path = os.path.join(self.shots, "shot.png")
        self.run("import", "-window", window, "PNG24:" + path)
        with Image.open(path) as shot:
            return np.asarray(shot.convert("RGB"), dtype=np.int32)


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


def wait_for(what, check, timeout=10):
    """Polls until check() holds."""
    deadline = time.monotonic() + timeout
    while not check():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)
