#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The X server goes away in the middle of a game (the session ends, a remote
link drops): the real program is gone within a second with status 1, without
shutting SDL down on the dead connection, on every SDL 1.2 library there is.

    lost_display.py PROGRAM DATA_DIR PROBE
"""

import glob
import os
import sys
import time

from harness.xsession import Display, Run, game_env, make_workdir, sdl_in_use, wait_for

from probe import frame_drawn, probe_env, sdl_quit_count

GONE_WITHIN = 1.0  # seconds after the server's death
# sdl12-compat installs beside classic SDL in a folder of its own.
COMPAT_FOLDERS = glob.glob("/usr/lib/*/sdl12-compat")


def without_compat(path):
    return ":".join(p for p in path.split(":") if p and "sdl12-compat" not in p)


def providers():
    """The library path for each SDL 1.2 library of the machine: the default
    one, and sdl12-compat beside classic SDL where it is installed so."""
    default = without_compat(os.environ.get("LD_LIBRARY_PATH", ""))
    found = [default]
    if COMPAT_FOLDERS:
        found.append(":".join([COMPAT_FOLDERS[0]] + ([default] if default else [])))
    return found


def lose_display(program, data_src, probe, library_path):
    workdir = make_workdir(data_src, "lost-display")
    log = os.path.join(workdir, "probe.log")
    display = Display()
    env = probe_env(game_env(display, LD_LIBRARY_PATH=library_path), probe, log)
    run = Run(program, workdir, env)
    try:
        try:
            window = display.find_window(run.running)
        except RuntimeError:
            run.stop()
            raise AssertionError("the program showed no window: status %s, stdout %r, "
                                 "stderr %r" % ((run.wait(),) + run.output()))
        provider = sdl_in_use(run.pid)
        display.run("xdotool", "windowfocus", "--sync", window)
        display.keys("s")
        wait_for("the first frame", lambda: frame_drawn(log), timeout=20)
        display.server.kill()
        display.server.wait()
        lost = time.monotonic()
        status = run.ended_within(GONE_WITHIN, "%s: the program still ran %.1f s after its "
                                  "display died" % (provider, GONE_WITHIN))
        took = time.monotonic() - lost
        out, err = run.output()
        assert status == 1, "%s: status %s, stderr %r" % (provider, status, err)
        assert sdl_quit_count(log) == 0, "%s: SDL was shut down on the dead display" % provider
        print("ok   %-12s gone %.2f s after its display, with status 1" % (provider, took),
              flush=True)
        return provider
    finally:
        run.clean_up()
        display.close()


def main():
    program, data_src, probe = sys.argv[1:4]
    seen = [lose_display(program, data_src, probe, path) for path in providers()]
    # Where classic SDL is the default, sdl12-compat must be there beside it.
    assert "sdl12-compat" in seen, "sdl12-compat is not installed beside classic SDL: %s" % seen


if __name__ == "__main__":
    main()
