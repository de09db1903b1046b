#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The lines the real program writes on its standard output reach a pipe at
once, while the game still runs, as a desktop launcher's log would need.

    piped_stdout.py PROGRAM DATA_DIR
"""

import os
import select
import shutil
import signal
import subprocess
import sys

from harness.xsession import Deadline, end_with_parent, game_env, make_workdir, wait_ended

LINE_WITHIN = 20  # seconds for start-up to get as far as the line

# name, environment, data file removed, the lines' beginnings
CASES = [
    ("no audio device", {"SDL_AUDIODRIVER": "nonexistent"}, None, ["No audio: "]),
    ("no music", {}, "mp3/track-01.mp3", ["Can't load music: "]),
]


def read_lines(pipe, count, timeout):
    """The first `count` lines from the pipe, as they come; fewer when the
    pipe stays silent until the time is up."""
    got = b""
    deadline = Deadline(timeout)
    while got.count(b"\n") < count:
        left = deadline.left()
        if left <= 0 or not select.select([pipe], [], [], left)[0]:
            break
        part = os.read(pipe.fileno(), 4096)
        if not part:
            break
        got += part
    return got.decode(errors="replace").splitlines()


def check(program, data_src, name, overrides, removed, beginnings):
    workdir = make_workdir(data_src, "piped")
    if removed:
        os.remove(os.path.join(workdir, "data", removed))
    game = subprocess.Popen([os.path.abspath(program)], cwd=workdir, env=game_env(**overrides),
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, preexec_fn=end_with_parent)
    try:
        lines = read_lines(game.stdout, len(beginnings), LINE_WITHIN)
        running = game.poll() is None
        assert running, "%s: the program ended (status %s) before its line was read" % (
            name, game.returncode)
        assert len(lines) == len(beginnings) and all(
            line.startswith(start) and len(line) > len(start)
            for line, start in zip(lines, beginnings)), \
            "%s: read %r from the running game's pipe" % (name, lines)
        game.send_signal(signal.SIGTERM)
        assert wait_ended(game, 10) == 0
        print("ok   %s: %r read from the pipe while the game ran" % (name, lines[0]), flush=True)
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
        game.stdout.close()
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    program, data_src = sys.argv[1:3]
    for case in CASES:
        check(program, data_src, *case)


if __name__ == "__main__":
    main()
