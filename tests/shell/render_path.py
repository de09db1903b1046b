#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""Which way the real program puts its frames on the window. On sdl12-compat
it asks for SDL2's software framebuffer, which needs no OpenGL, unless the
player has set SDL2's hints for it: a player's own choice is kept, and the
frames on either path show the same pixels. Classic SDL has one path only,
and loads no OpenGL either way.

    render_path.py PROGRAM DATA_DIR PROBE [default|software]

PROBE is the preloaded sdl_probe, which logs the hints the program leaves
for SDL2 when it opens its window.

With software (the sanitizer build) no setting asks for OpenGL: LeakSanitizer
cannot name the frames of Mesa's generated code.
"""

import os
import sys
import time

from harness.xsession import Deadline, Display, Run, game_env, make_workdir, sdl_in_use, wait_for

from harness.frames import Frames, Pictures
from probe import path_hints, probe_env

CURSOR = (2, 6)
POINTER = (100, 200)  # brings the cursor to CURSOR
SCORE_ROWS = 32  # the top row of the well, where the score stands
PULSE_WATCH_S = 4  # the cursor pulses every 640 ms
PULSE_WITHIN_S = 30
HINTS = ("SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION")
SOFTWARE_FRAMEBUFFER = ("software", "0")
# The player's own settings of the path, kept as they are.
PLAYER_SETTINGS = [
    {"SDL_RENDER_DRIVER": "opengl"},
    {"SDL_FRAMEBUFFER_ACCELERATION": "1"},
    {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"},
]


def loads_opengl(pid):
    # SDL2 loads OpenGL only when it draws through it.
    with open("/proc/%d/maps" % pid) as maps:
        return any("/libGL" in line for line in maps)


def pictures_of(program, data_src, probe, pictures, settings):
    """The help picture and the paused well the program shows with these
    settings, in both states of the cursor's pulse; the hints it left for
    SDL2, whether it loaded OpenGL, and which SDL 1.2."""
    display = Display()
    workdir = make_workdir(data_src, "path")
    log = os.path.join(workdir, "probe.log")
    env = probe_env(game_env(display, software_rendering=False, **settings), probe, log)
    for name in HINTS:
        if name not in settings:
            env.pop(name, None)
    run = Run(program, workdir, env)
    try:
        window = display.find_window(run.running)
        frames = Frames(display, window, pictures)
        wait_for("the help picture", frames.is_help)
        shots = [frames.shot()]
        display.focus(window)
        display.keys("s", "p")
        display.point(window, *POINTER)
        wait_for("the paused cursor at %s" % (CURSOR,), lambda: frames.paused_cursor_at(CURSOR))
        # Over six cycles of the pulse every state shows more than once; a
        # loaded machine takes fewer screenshots a cycle, so the watch goes
        # on until two states have come back.
        seen = []  # each picture of the paused well and how often it showed
        watch_started = time.monotonic()
        deadline = Deadline(PULSE_WITHIN_S)
        while not deadline.passed() and not (
                time.monotonic() - watch_started >= PULSE_WATCH_S and len(recurring(seen)) >= 2):
            shot = frames.shot()
            if frames.paused_cursor(shot) == CURSOR:
                # The score may differ: a new board can burst a run by itself.
                count(seen, shot[SCORE_ROWS:])
        states = recurring(seen)
        assert len(states) == 2, "%d states of the pulse seen, not 2" % len(states)
        opengl = loads_opengl(run.pid)
        sdl = sdl_in_use(run.pid)
        display.keys("Escape")
        status = run.wait()
        assert status == 0, "Escape ended the program with status %d: %r" % (status, run.output())
        return shots + states, path_hints(log), opengl, sdl
    finally:
        run.clean_up()
        display.close()


def count(seen, shot):
    for entry in seen:
        if same(entry[0], shot):
            entry[1] += 1
            return
    seen.append([shot, 1])


def recurring(seen):
    return [shot for shot, times in seen if times >= 2]


def same(a, b):
    return a.shape == b.shape and (a == b).all()


def same_pictures(a, b):
    return len(a) == len(b) and all(any(same(x, y) for y in b) for x in a)


def main():
    program, data_src, probe = sys.argv[1:4]
    sanitized = sys.argv[4:] == ["software"]
    pictures = Pictures(data_src)
    own, hints, opengl, sdl = pictures_of(program, data_src, probe, pictures, {})
    print("SDL 1.2 in use: %s" % sdl, flush=True)
    expected = SOFTWARE_FRAMEBUFFER if sdl == "sdl12-compat" else (None, None)
    assert hints == expected, "with no setting of the player's the hints are %s, not %s" % (
        hints, expected)
    assert not opengl, "with no setting of the player's the program draws through OpenGL"
    print("ok   with no setting of the player's: %s, no OpenGL" %
          ("SDL2's software framebuffer" if sdl == "sdl12-compat" else "no hint set"))
    # Under the sanitizers OpenGL is never asked for.
    for settings in PLAYER_SETTINGS[2:] if sanitized else PLAYER_SETTINGS:
        shown, hints, opengl, _ = pictures_of(program, data_src, probe, pictures, settings)
        described = " ".join("%s=%s" % item for item in sorted(settings.items()))
        assert hints == tuple(settings.get(name) for name in HINTS), \
            "with %s the program left the hints %s" % (described, hints)
        assert same_pictures(shown, own), "with %s the frames differ" % described
        print("ok   %s kept as it was (%s OpenGL), the same help and paused frames" %
              (described, "through" if opengl else "without"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
