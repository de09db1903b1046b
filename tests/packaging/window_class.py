#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The menu entry's StartupWMClass names the class the game's window really
gets, so that a dock ties the running game to its icon. The window's class
comes from the program's file name, so the program runs here under the name
it is installed by.
    window_class.py PROGRAM DATA DESKTOP-ENTRY SOURCE"""
import os
import shutil
import sys

program, data, desktop_entry, source = sys.argv[1:5]
sys.path.insert(0, os.path.join(source, "tools"))
from harness.xsession import Display, Run, game_env, make_workdir, sdl_in_use  # noqa: E402


def startup_wm_class(path):
    with open(path) as entry:
        for line in entry:
            if line.startswith("StartupWMClass="):
                return line.split("=", 1)[1].strip()
    raise AssertionError("%s has no StartupWMClass" % path)


def main():
    expected = startup_wm_class(desktop_entry)
    workdir = make_workdir(data, "window-class")
    installed_name = os.path.join(workdir, "brivet")
    shutil.copy2(program, installed_name)
    with Display() as display:
        run = Run(installed_name, workdir, game_env(display))
        try:
            window = display.find_window(run.running)
            line = display.window_property(window, "WM_CLASS")
            # WM_CLASS(STRING) = "instance", "class"
            names = [part.strip().strip('"') for part in line.split("=", 1)[1].split(",")]
            sdl = sdl_in_use(run.pid)
            print("%s: WM_CLASS %s" % (sdl, ", ".join(names)))
            if names[-1] != expected:
                raise AssertionError("the window's class is %r, the menu entry says StartupWMClass=%s"
                                     % (names[-1], expected))
            display.focus(window)
            display.keys("Escape")
            status = run.wait(30)
            if status != 0:
                raise AssertionError("Escape ended the game with status %d: %s" % (status, run.output()[1]))
        finally:
            run.clean_up()
    print("StartupWMClass=%s matches the window" % expected)


if __name__ == "__main__":
    main()
