#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The numbers the program states once in its C++ headers, for the Python
tools and tests, and for the page and the browser tests (through the file
`js` writes): the window and board size, the cell size, the phase codes, the
event and command codes, the cursor's start, the frame cycle and the tick's
period. Read from the headers, never restated.

    game_numbers.py js FILE     writes the page's numbers.js to FILE
    game_numbers.py music       prints the music's file under the data folder

And the rules' own: the colours, the burst frames, the earthquake's price and
length, the row the danger check watches, the sprites and the sheet's size,
the key repeat's pace, the most ticks the browser's clock runs at once, and
the mixer's top volume, the music's start volume and the volume keys' step;
and the music's file.
"""

import json
import os
import re
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HEADERS = ("src/game/game.h", "src/media/media.h", "src/view/view.h", "src/program/pace.h",
           "src/web/clock.h")
# `constexpr TYPE NAME = EXPRESSION;` and the `NAME = NUMBER,` of an enum.
CONSTANT = re.compile(r"^\s*constexpr\s+[\w:]+\s+([A-Z][A-Z0-9_]*)\s*=\s*([^;]+);", re.M)
ENUMERATOR = re.compile(r"^\s*([A-Z][A-Z0-9_]*)\s*=\s*(-?\d+),", re.M)
# `#define BRIVET_NAME "TEXT"`, a file name the program's macros join to a folder.
TEXT = re.compile(r'^#define\s+BRIVET_([A-Z][A-Z0-9_]*)\s+"([^"\\]*)"$', re.M)
# An expression of numbers and names already read, and nothing else.
ARITHMETIC = re.compile(r"^[A-Z0-9_ +\-*/()]+$")


def _read(source=SOURCE):
    numbers = {}
    for header in HEADERS:
        with open(os.path.join(source, header)) as f:
            text = f.read()
        for name, value in TEXT.findall(text):
            numbers[name] = value
        for name, value in ENUMERATOR.findall(text):
            numbers[name] = int(value)
        for name, expression in CONSTANT.findall(text):
            expression = expression.strip()
            if not ARITHMETIC.match(expression):
                continue
            words = re.findall(r"[A-Z_][A-Z0-9_]*", expression)
            if any(word not in numbers for word in words):
                continue
            numbers[name] = int(eval(expression, {"__builtins__": {}}, dict(numbers)))
    return numbers


_NUMBERS = _read()
BOARD_COLS = _NUMBERS["BOARD_COLS"]
BOARD_ROWS = _NUMBERS["BOARD_ROWS"]
CELL_SIZE = _NUMBERS["CELL_SIZE"]
WINDOW_WIDTH = _NUMBERS["WINDOW_WIDTH"]
WINDOW_HEIGHT = _NUMBERS["WINDOW_HEIGHT"]
WINDOW_SIZE = (WINDOW_WIDTH, WINDOW_HEIGHT)
START_CURSOR = (_NUMBERS["START_CURSOR_COL"], _NUMBERS["START_CURSOR_ROW"])
FRAME_CYCLE = _NUMBERS["FRAME_CYCLE"]
COLOR_COUNT = _NUMBERS["COLOR_COUNT"]
BURST_FRAMES = _NUMBERS["BURST_FRAMES"]
QUAKE_PRICE = _NUMBERS["QUAKE_PRICE"]
QUAKE_TICKS = _NUMBERS["QUAKE_TICKS"]
DANGER_ROW = _NUMBERS["DANGER_ROW"]
SPRITE_COUNT = _NUMBERS["SPRITE_COUNT"]
SHEET_SIZE = _NUMBERS["SHEET_SIZE"]
TICK_MS = _NUMBERS["TICK_MS"]
KEY_REPEAT_DELAY_MS = _NUMBERS["KEY_REPEAT_DELAY_MS"]
KEY_REPEAT_INTERVAL_MS = _NUMBERS["KEY_REPEAT_INTERVAL_MS"]
MOST_DUE_AT_ONCE = _NUMBERS["MOST_DUE_AT_ONCE"]
MUSIC_START_VOLUME = _NUMBERS["MUSIC_START_VOLUME"]
MUSIC_VOLUME_STEP = _NUMBERS["MUSIC_VOLUME_STEP"]
MIXER_MAX_VOLUME = _NUMBERS["MIXER_MAX_VOLUME"]
MUSIC_FILE = _NUMBERS["MUSIC_FILE"]
PHASES = {"help": _NUMBERS["PHASE_HELP"], "running": _NUMBERS["PHASE_RUNNING"],
          "paused": _NUMBERS["PHASE_PAUSED"], "over": _NUMBERS["PHASE_OVER"]}
# The drop pace: one tick sooner for every TICKS_PER_STEP ticks of a game,
# MOST_STEPS times at most.
PACE = {"TICKS_PER_STEP": _NUMBERS["TICKS_PER_PACE_STEP"],
        "MOST_STEPS": _NUMBERS["MOST_PACE_STEPS"]}
EVENTS = {name[len("EV_"):].lower(): value for name, value in _NUMBERS.items()
          if name.startswith("EV_")}
COMMANDS = {name[len("CMD_"):].lower(): value for name, value in _NUMBERS.items()
            if name.startswith("CMD_")}


def as_script():
    """The page's numbers.js: one global the page's script and the browser
    tests read."""
    record = {"WINDOW_WIDTH": WINDOW_WIDTH, "WINDOW_HEIGHT": WINDOW_HEIGHT,
              "BOARD_COLS": BOARD_COLS, "BOARD_ROWS": BOARD_ROWS, "CELL_SIZE": CELL_SIZE,
              "COLOR_COUNT": COLOR_COUNT, "BURST_FRAMES": BURST_FRAMES,
              "QUAKE_PRICE": QUAKE_PRICE, "QUAKE_TICKS": QUAKE_TICKS, "DANGER_ROW": DANGER_ROW,
              "SPRITE_COUNT": SPRITE_COUNT, "TICK_MS": TICK_MS,
              "KEY_REPEAT_DELAY_MS": KEY_REPEAT_DELAY_MS,
              "KEY_REPEAT_INTERVAL_MS": KEY_REPEAT_INTERVAL_MS,
              "MOST_DUE_AT_ONCE": MOST_DUE_AT_ONCE,
              "MUSIC_START_VOLUME": MUSIC_START_VOLUME, "MUSIC_VOLUME_STEP": MUSIC_VOLUME_STEP,
              "MIXER_MAX_VOLUME": MIXER_MAX_VOLUME, "MUSIC_FILE": MUSIC_FILE,
              "FRAME_CYCLE": FRAME_CYCLE, "PHASE": PHASES, "EVENT": EVENTS,
              "COMMAND": COMMANDS, "PACE": PACE}
    return ("// Written from the program's headers by tools/game_numbers.py.\n"
            "var BRIVET_NUMBERS = %s;\n" % json.dumps(record, sort_keys=True))


if __name__ == "__main__":
    if sys.argv[1:] == ["music"]:
        print(MUSIC_FILE)
    elif len(sys.argv) == 3 and sys.argv[1] == "js":
        with open(sys.argv[2], "w") as out:
            out.write(as_script())
    else:
        sys.exit("usage: game_numbers.py js FILE | music")
