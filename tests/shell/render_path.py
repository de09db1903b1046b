#!/usr/bin/python3
"""Which way the real program puts its frames on the window. On sdl12-compat
it asks for SDL2's software framebuffer, which needs no OpenGL, unless the
player has set SDL2's hints for it: a player's own choice is kept, and the
frames on either path show the same pixels. Classic SDL has one path only,
and loads no OpenGL either way.

    render_path.py PROGRAM DATA_DIR [default|software]

With software (the sanitizer build) only the program's own choice is run:
LeakSanitizer cannot name the frames of Mesa's generated code.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "tools"))
from xsession import Display, Run, game_env, make_workdir, sdl_in_use, wait_for  # noqa: E402

from frames import Frames, Pictures  # noqa: E402

CURSOR = (2, 6)
POINTER = (100, 200)  # brings the cursor to CURSOR
SCORE_ROWS = 32  # the top row of the well, where the score stands
PULSE_WATCH_S = 2.5  # the cursor pulses every 640 ms
# The player's own settings of the path, and whether sdl12-compat then draws
# through OpenGL.
PLAYER_SETTINGS = [
    ({"SDL_RENDER_DRIVER": "opengl"}, True),
    ({"SDL_FRAMEBUFFER_ACCELERATION": "1"}, True),
    ({"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"}, False),
]


def loads_opengl(pid):
    with open("/proc/%d/maps" % pid) as maps:
        return any("/libGL" in line for line in maps)


def pictures_of(program, data_src, pictures, settings):
    """The help picture and the paused well the program shows with these
    settings, in both states of the cursor's pulse; whether it loaded OpenGL,
    and which SDL 1.2."""
    display = Display()
    env = game_env(display, software_rendering=False, **settings)
    for name in ("SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION"):
        if name not in settings:
            env.pop(name, None)
    run = Run(program, make_workdir(data_src, "path"), env)
    try:
        window = display.find_window(run.running)
        frames = Frames(display, window, pictures)
        wait_for("the help picture", frames.is_help)
        shots = [frames.shot()]
        display.focus(window)
        display.keys("s", "p")
        display.point(window, *POINTER)
        wait_for("the paused cursor at %s" % (CURSOR,), lambda: frames.paused_cursor_at(CURSOR))
        # Over two cycles of the pulse, every state shows more than once.
        paused = []
        deadline = time.monotonic() + PULSE_WATCH_S
        while time.monotonic() < deadline:
            shot = frames.shot()
            if frames.paused_cursor(shot) == CURSOR:
                # The score may differ: a new board can burst a run by itself.
                paused.append(shot[SCORE_ROWS:])
        states = []
        for shot in paused:
            if sum(same(shot, other) for other in paused) >= 2 and \
                    not any(same(shot, state) for state in states):
                states.append(shot)
        assert len(states) == 2, "%d states of the pulse seen, not 2" % len(states)
        opengl = loads_opengl(run.pid)
        sdl = sdl_in_use(run.pid)
        display.keys("Escape")
        status = run.wait()
        assert status == 0, "Escape ended the program with status %d: %r" % (status, run.output())
        return shots + states, opengl, sdl
    finally:
        run.clean_up()
        display.close()


def same(a, b):
    return a.shape == b.shape and (a == b).all()


def same_pictures(a, b):
    return len(a) == len(b) and all(any(same(x, y) for y in b) for x in a)


def main():
    program, data_src = sys.argv[1:3]
    sanitized = sys.argv[3:] == ["software"]
    pictures = Pictures(data_src)
    own, opengl, sdl = pictures_of(program, data_src, pictures, {})
    print("SDL 1.2 in use: %s" % sdl, flush=True)
    assert not opengl, "with no setting of the player's the program draws through OpenGL"
    print("ok   with no setting of the player's, no OpenGL: SDL2's software framebuffer")
    if sanitized:
        print("ok   # SKIP the player's own settings: OpenGL under the sanitizers")
        return 0
    for settings, through_opengl in PLAYER_SETTINGS:
        shown, opengl, _ = pictures_of(program, data_src, pictures, settings)
        described = " ".join("%s=%s" % item for item in sorted(settings.items()))
        expected = through_opengl and sdl == "sdl12-compat"
        assert opengl == expected, "with %s the program %s OpenGL" % (
            described, "loads" if opengl else "does not load")
        assert same_pictures(shown, own), "with %s the frames differ" % described
        print("ok   %s kept (%s OpenGL), the same help and paused frames" %
              (described, "through" if opengl else "without"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
