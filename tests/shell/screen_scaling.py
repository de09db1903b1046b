#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The real program on a screen of a given size, with no setting of the
player's unless one is given: on sdl12-compat its window is scaled to the
screen by a whole factor, pixel for pixel, and plays as at 1x; on classic
SDL 1.2 it keeps its own size whatever the screen.

    screen_scaling.py PROGRAM DATA_DIR RENDERER WIDTHxHEIGHT SCALE [--play]
                      [--on-sdl12-compat DIR] [NAME=VALUE...]

SCALE is the factor expected on sdl12-compat. --play also moves the pointer
over the cells and swaps a pair with a click. NAME=VALUE are the player's own
settings; a window factor outside 1 to 10 among them, on sdl12-compat, must
be ignored with one line saying so and nothing else on stdout. --on-sdl12-compat DIR takes the README's one step for classic SDL
1.2: the same program started with LD_LIBRARY_PATH=DIR, sdl12-compat
installed beside classic SDL; the run must then be on sdl12-compat.
"""

import sys

from harness.xsession import Display, Run, game_env, make_workdir
from harness.frames import Pictures
from window_scaling import check_escape, check_pointer_and_click, check_window, library_in_use


SCALING = "SDL12COMPAT_WINDOW_SCALING"


def check_ignored_factor(value, sdl, stdout):
    try:
        sound = 1 <= float(value) <= 10
    except (TypeError, ValueError):
        sound = value is None
    want = ""
    if not sound and sdl == "sdl12-compat":
        want = "Ignoring %s=%s: the window's factor is a number from 1 to 10\n" % (SCALING, value)
    assert stdout == want, "stdout %r, want %r" % (stdout, want)
    print("ok   stdout %r" % stdout)


def main():
    program, data_src, renderer, screen, scale = sys.argv[1:6]
    options = sys.argv[6:]
    play = "--play" in options
    compat_dir = None
    if "--on-sdl12-compat" in options:
        compat_dir = options[options.index("--on-sdl12-compat") + 1]
    settings = dict(option.split("=", 1) for option in options if "=" in option)
    width, height = (int(n) for n in screen.split("x"))
    display = Display(width=width, height=height)
    env = game_env(display, software_rendering=renderer == "software", **settings)
    if compat_dir is not None:
        env["LD_LIBRARY_PATH"] = compat_dir
    run = Run(program, make_workdir(data_src, "screen"), env)
    try:
        window = display.find_window(run.running)
        sdl = library_in_use(run)
        if compat_dir is not None:
            assert sdl == "sdl12-compat", "LD_LIBRARY_PATH=%s still gives classic SDL" % compat_dir
        # Classic SDL cannot scale: its window is the game's own on any screen.
        expected = int(scale) if sdl == "sdl12-compat" else 1
        print("on a %s screen, %s %s: expecting %dx" %
              (screen, " ".join(options) or "no setting", sdl, expected), flush=True)
        method = settings.get("SDL12COMPAT_SCALE_METHOD", "nearest") if sdl == "sdl12-compat" \
            else "nearest"
        frames = check_window(display, window, Pictures(data_src), expected, method)
        if play:
            check_pointer_and_click(display, window, frames, expected)
        check_escape(display, window, run)
        check_ignored_factor(settings.get(SCALING), sdl, run.output()[0])
        return 0
    finally:
        run.clean_up()
        display.close()


if __name__ == "__main__":
    sys.exit(main())
