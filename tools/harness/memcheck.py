# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The real program under valgrind's memcheck for one scripted session under
Xvfb, for the short and the long sessions of tests/ship/memcheck_session.py.

    sys.path.insert(0, os.path.join(SOURCE, "tools"))  # the tests' PYTHONPATH does it
    from harness import memcheck
    status = memcheck.check(binary, data_src, play_on=None)

check() starts BINARY (the program reading data/ under the folder it starts
in) on a copy of DATA_SRC under valgrind, plays the opening: a new game, moves
and swaps by keyboard and mouse, pause and resume, the earthquake, the volume
keys; then calls play_on(display, window, game) when given, presses Escape and
reads valgrind's report. Returns 0 when valgrind found no error and no
definitely lost block whose stack reaches the game's sources and the program
ended with status 0, and 1 otherwise. Library errors outside the game's code
are counted and listed, not failed; the known leaks of the libraries beneath
the game are suppressed by memcheck.supp beside this file.
"""

import os
import shutil
import subprocess
import time
import xml.etree.ElementTree as ElementTree

from harness.xsession import SOFTWARE_RENDERING, Display, end_with_parent, make_workdir, sdl_in_use, \
    wait_ended

SOURCE = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUR_CODE = os.path.join(SOURCE, "src")
SUPPRESSIONS = os.path.join(os.path.dirname(os.path.realpath(__file__)), "memcheck.supp")
START_DEADLINE_S = 120
EXIT_DEADLINE_S = 180


def play(display, window, seconds):
    """Blind play: the cursor walks the well by keys and by the mouse and
    swaps as it goes."""
    deadline = time.monotonic() + seconds
    step = 0
    while time.monotonic() < deadline:
        if step % 4 == 3:
            display.point(window, 16 + 32 * (step % 5), 32 * (step % 16) + 8)
            display.click()
            display.focus(window)
        else:
            display.keys(("Left", "Down", "h", "j", "Right", "Up", "l", "k")[step % 8], "space")
        step += 1


def opening(display, window):
    time.sleep(2)  # the help screen
    display.focus(window)
    display.keys("s")
    play(display, window, 10)
    display.keys("p")
    time.sleep(3)  # the pause sound repeats meanwhile
    display.keys("p", "e")
    time.sleep(3)  # the earthquake's 40 ticks
    display.keys("minus", "equal", "m", "equal")
    print("played, paused, shook and set the volume", flush=True)


def our_frame(frame):
    folder = frame.findtext("dir") or ""
    return folder == OUR_CODE or folder.startswith(OUR_CODE + os.sep)


def describe(error):
    lines = [error.findtext("kind"), (error.findtext("what") or
                                      error.findtext("xwhat/text") or "").strip()]
    for frame in error.iter("frame"):
        where = frame.findtext("fn") or frame.findtext("obj") or "?"
        if frame.findtext("file"):
            where += " (%s:%s)" % (frame.findtext("file"), frame.findtext("line"))
        lines.append("    " + where)
    return "\n".join(lines)


def judge(report):
    """Prints what valgrind found; the number of errors that reach our code."""
    root = ElementTree.parse(report).getroot()
    errors = root.findall("error")
    for pair in root.iter("pair"):
        print("suppressed %s time(s): %s" % (pair.findtext("count"), pair.findtext("name")))
    ours = [e for e in errors if any(our_frame(f) for f in e.iter("frame"))]
    kinds = {}
    for error in errors:
        kinds[error.findtext("kind")] = kinds.get(error.findtext("kind"), 0) + 1
    lost = [e for e in errors if e.findtext("kind") == "Leak_DefinitelyLost"]
    lost_bytes = sum(int(e.findtext("xwhat/leakedbytes") or 0) for e in lost)
    found = ", ".join("%s %d" % kind for kind in sorted(kinds.items()))
    print("valgrind reports: %s" % (found or "nothing"))
    print("definitely lost in all: %d bytes in %d records" % (lost_bytes, len(lost)))
    for error in errors:
        if error not in ours:
            print("outside our code: " + describe(error).replace("\n", "\n  "))
    for error in ours:
        print("IN OUR CODE: " + describe(error))
    print("errors and definite leaks reaching our code: %d" % len(ours))
    return len(ours)


def check(binary, data_src, play_on=None):
    binary = os.path.realpath(binary)
    workdir = make_workdir(data_src, "memcheck")
    report = os.path.join(workdir, "memcheck.xml")
    started = time.monotonic()
    # A library may fork and exec a helper: the child must not write into
    # the parent's report.
    command = ["valgrind", "--tool=memcheck", "--leak-check=full", "--num-callers=40",
               "--child-silent-after-fork=yes",
               "--suppressions=" + SUPPRESSIONS, "--xml=yes", "--xml-file=" + report, binary]
    status = None
    with Display() as display:
        # On sdl12-compat, SDL2's plain software renderer: its OpenGL one
        # runs Mesa's JIT, whose code valgrind can neither follow nor name.
        env = dict(display.env, SDL_AUDIODRIVER="dummy", **SOFTWARE_RENDERING)
        with open(os.path.join(workdir, "output"), "wb") as output:
            game = subprocess.Popen(command, cwd=workdir, env=env, stdin=subprocess.DEVNULL,
                                    stdout=output, stderr=subprocess.STDOUT,
                                    preexec_fn=end_with_parent)
        try:
            window = display.find_window(lambda: game.poll() is None, timeout=START_DEADLINE_S)
            print("window up after %.1f s under valgrind, on %s SDL" %
                  (time.monotonic() - started, sdl_in_use(game.pid)), flush=True)
            opening(display, window)
            if play_on:
                play_on(display, window, game)
            time.sleep(1)
            display.keys("Escape")
            status = wait_ended(game, EXIT_DEADLINE_S)
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()
    print("program ended with status %d after %.1f s" % (status, time.monotonic() - started))
    if status != 0:
        with open(os.path.join(workdir, "output"), errors="replace") as output:
            print(output.read())
    ours = judge(report)
    if status != 0 or ours:
        print("the run's folder is kept: " + workdir)
        return 1
    shutil.rmtree(workdir)
    return 0
