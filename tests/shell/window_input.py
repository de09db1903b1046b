#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The real program in a real window under Xvfb, played with real key presses
and pointer moves through xdotool, and checked by the pixels of its frames.

    window_input.py PROGRAM DATA_DIR CLOSE_WINDOW_HELPER [default|software]

The program draws with the renderer a player gets unless the last argument
is software: then sdl12-compat uses SDL2's software renderer, as under the
sanitizers (classic SDL has only the one).
"""

import os
import subprocess
import sys

from harness.xsession import Display, Run, game_env, make_workdir, sdl_in_use, wait_for
from harness.frames import POINTER_CASES, WINDOW_SIZE, Frames, Pictures

START_CURSOR = (3, 8)


checks_passed = 0


def say(line):
    global checks_passed
    checks_passed += 1
    print(line, flush=True)


software_rendering = False


def start(display, program, data_src, without=()):
    workdir = make_workdir(data_src, "window")
    for path in without:
        os.remove(os.path.join(workdir, "data", path))
    run = Run(program, workdir, game_env(display, software_rendering=software_rendering))
    try:
        return run, display.find_window(run.running)
    except RuntimeError:
        run.stop()
        raise AssertionError("the program showed no window: status %s, stdout %r, stderr %r" %
                             ((run.wait(),) + run.output()))


def icon_shown(display, window):
    """Whether the window hands the desktop an icon: classic SDL as a pixmap
    in its WM hints, sdl12-compat as the pixels of _NET_WM_ICON."""
    hints = display.window_property(window, "WM_HINTS")
    net_icon = display.window_property(window, "_NET_WM_ICON")
    return "bitmap id # to use for icon" in hints or net_icon.startswith("_NET_WM_ICON(CARDINAL) =")


def check_window(display, window):
    assert display.run("xdotool", "getwindowname", window) == "Game\n", "the caption is not Game"
    # A desktop labels an iconified window by its icon name, or by its caption
    # when it has none (sdl12-compat sets none).
    for name in ("WM_ICON_NAME", "_NET_WM_ICON_NAME"):
        label = display.window_property(window, name)
        assert "=" not in label or label.endswith('= "Game"'), label
    assert icon_shown(display, window), "the window has no icon"
    assert display.window_size(window) == WINDOW_SIZE, display.window_size(window)
    say("ok   caption, icon and size")


def check_help_until_s(display, frames):
    wait_for("the help picture", frames.is_help)
    # Nothing but s leaves the help screen; the cursor moves unseen, first
    # back to where it starts, under the pointer, and then one row up.
    # From here on the pointer stays over the window, where it keeps still
    # while keys are pressed: on sdl12-compat a pointer leaving the window
    # sends a last motion clamped to its edge, which moves the cursor there.
    display.point(frames.window, 112, 260)
    display.click()
    display.keys("Up", "p", "e", "space", "minus", "a")
    for _ in range(5):
        assert frames.is_help(), "the help picture went away before s"
    display.keys("s")
    cursor = (START_CURSOR[0], START_CURSOR[1] - 1)
    shot = frames.wait_for_shot("the board's blocks in their cells",
                                lambda shot: frames.in_place(shot, cursor) > 0.85)
    assert frames.blocks(shot, cursor) >= 6, "the new game shows hardly any blocks"
    say("ok   help picture until s; s shows the board")
    return cursor


def check_pause_and_cursor(display, frames, cursor):
    display.keys("p")
    wait_for("the paused well with the cursor at %s" % (cursor,),
             lambda: frames.paused_cursor_at(cursor))
    say("ok   p hides the blocks and shows the banner")
    moves = [("Left", -1, 0), ("h", -1, 0), ("Right", 1, 0), ("l", 1, 0),
             ("Down", 0, 1), ("j", 0, 1), ("Up", 0, -1), ("k", 0, -1)]
    for key, dc, dr in moves:
        cursor = (cursor[0] + dc, cursor[1] + dr)
        display.keys(key)
        wait_for("%s to bring the cursor to %s" % (key, cursor), lambda: frames.paused_cursor_at(cursor))
    say("ok   arrows and h j k l move the cursor")
    # The pointer stands over the middle of the cursor; past the last column
    # and the last row the cursor stops at the edge.
    for x, y, target in POINTER_CASES:
        display.point(frames.window, x, y)
        wait_for("the pointer at %d,%d to bring the cursor to %s" % (x, y, target),
                 lambda: frames.paused_cursor_at(target))
        cursor = target
    say("ok   the pointer moves the cursor")
    # A held key repeats after 100 ms and then every 40 ms: held for 400 ms
    # it moves the cursor several rows, where the desktop's usual half-second
    # delay would give one.
    display.hold("Down", 0.4)
    def repeated(held_from=cursor):
        now = frames.paused_cursor(frames.shot())
        return now is not None and now[0] == held_from[0] and now[1] >= held_from[1] + 3
    wait_for("a held key to repeat", repeated)
    cursor = frames.paused_cursor(frames.shot())
    say("ok   a held key repeats")
    display.keys("p")
    wait_for("the blocks back after p", lambda: frames.blocks(frames.shot(), cursor) >= 6)
    say("ok   p again resumes")
    return cursor


def check_quake(display, frames, cursor):
    wait_for("a steady picture before the quake", lambda: frames.in_place(frames.shot(), cursor) > 0.85)
    display.keys("e")
    wait_for("the picture to shake", lambda: frames.in_place(frames.shot(), cursor) < 0.5, timeout=5)
    wait_for("the quake to end", lambda: frames.in_place(frames.shot(), cursor) > 0.85, timeout=20)
    say("ok   e shakes the picture, for a while")


def ended(run, how):
    status = run.wait()
    out, err = run.output()
    assert status == 0 and err == "", "%s: status %s, stderr %r" % (how, status, err)
    say("ok   %s ends the program with status 0" % how)


def main():
    global software_rendering
    program, data_src, close_window = sys.argv[1:4]
    software_rendering = sys.argv[4:] == ["software"]
    pictures = Pictures(data_src)
    display = Display()
    runs = []
    try:
        run, window = start(display, program, data_src)
        runs.append(run)
        print("SDL 1.2 in use: %s" % sdl_in_use(run.pid), flush=True)
        check_window(display, window)
        display.focus(window)
        frames = Frames(display, window, pictures)
        cursor = check_help_until_s(display, frames)
        cursor = check_pause_and_cursor(display, frames, cursor)
        check_quake(display, frames, cursor)
        display.keys("Escape")
        ended(run, "Escape")
        display.park_pointer()  # out of the way of the next window

        run, window = start(display, program, data_src, without=["img/icon.png"])
        runs.append(run)
        wait_for("the help picture", Frames(display, window, pictures).is_help)
        assert not icon_shown(display, window), "an icon out of nowhere"
        say("ok   without its icon the window opens all the same, with none")
        subprocess.run([close_window, window], env=display.env, check=True)
        ended(run, "closing the window")
        print("%d passed, 0 failed" % checks_passed)
        return 0
    finally:
        for run in runs:
            run.clean_up()
        display.close()


if __name__ == "__main__":
    sys.exit(main())
