#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The real program started as a hostile shell may start it: with standard
streams closed, or its output a pipe whose reader has gone. It must show its
window and play, and end with status 0 when asked to.

    closed_streams.py PROGRAM DATA_DIR PROBE
"""

import os
import shutil
import signal
import subprocess
import sys

from harness.xsession import (Display, end_with_parent, ended_within, game_env, make_workdir,
                              wait_for)

from probe import frame_drawn, probe_env

START_WITHIN = 30
END_WITHIN = 10
# No audio device, so that the program writes its line on stdout at start-up.
NO_AUDIO = {"SDL_AUDIODRIVER": "nonexistent"}


def start(program, workdir, env, closed=(), stdout=subprocess.DEVNULL):
    def prepare():
        end_with_parent()
        for stream in closed:
            os.close(stream)
    return subprocess.Popen([os.path.abspath(program)], cwd=workdir, env=env,
                            stdin=subprocess.DEVNULL, stdout=stdout, stderr=subprocess.DEVNULL,
                            preexec_fn=prepare)


def ends_well(name, game):
    game.send_signal(signal.SIGTERM)
    status = ended_within(game, END_WITHIN, "%s: still running %d s after SIGTERM" %
                          (name, END_WITHIN))
    assert status == 0, "%s: status %s" % (name, status)


def clean_up(game, workdir):
    if game.poll() is None:
        game.kill()
        game.wait()
    shutil.rmtree(workdir, ignore_errors=True)


def check_closed(program, data_src, name, closed):
    """The X connection would take a closed descriptor, and the program's
    line would be written into it."""
    workdir = make_workdir(data_src, "closed")
    display = Display()
    game = start(program, workdir, game_env(display, **NO_AUDIO), closed)
    try:
        display.find_window(lambda: game.poll() is None, timeout=START_WITHIN)
        ends_well(name, game)
        print("ok   %s: the window showed and the game ended with status 0" % name, flush=True)
    finally:
        clean_up(game, workdir)
        display.close()


def check_reader_gone(program, data_src, probe):
    name = "output to a pipe nobody reads"
    workdir = make_workdir(data_src, "reader-gone")
    log = os.path.join(workdir, "probe.log")
    read_end, write_end = os.pipe()
    os.close(read_end)
    game = start(program, workdir, probe_env(game_env(**NO_AUDIO), probe, log), stdout=write_end)
    os.close(write_end)
    try:
        wait_for("%s: the first frame" % name, lambda: frame_drawn(log) or game.poll() is not None,
                 timeout=START_WITHIN)
        assert game.poll() is None, "%s: ended with status %s before its first frame" % (
            name, game.returncode)
        ends_well(name, game)
        print("ok   %s: the game played on and ended with status 0" % name, flush=True)
    finally:
        clean_up(game, workdir)


def main():
    program, data_src, probe = sys.argv[1:4]
    check_closed(program, data_src, "standard output closed", (1,))
    check_closed(program, data_src, "all three standard streams closed", (0, 1, 2))
    check_reader_gone(program, data_src, probe)


if __name__ == "__main__":
    main()
