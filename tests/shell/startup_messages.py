#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""Starts the real program against broken copies of its data and checks the
stream, the exact line and the exit status of every start-up failure, and
that the failures it can live with let it run on; and against services that
never answer, that it says within a second what it waits for.

    startup_messages.py PROGRAM DATA_DIR [INSTALLED_PROGRAM ITS_DATA_DIR]

PROGRAM reads data/ under the folder it starts in; INSTALLED_PROGRAM, the one
that gets installed, reads the folder it was built for, and while nothing is
installed there it must say so about that very folder.
"""

import errno
import os
import random
import shutil
import socket
import sys
import tempfile
import threading
import time

from harness.crafted_files import (DEVICE, NAMED_PIPE, RGBA, SOCKET, cut_inside_text, png,
                                   special_file, with_length)
from harness.xsession import Deadline, Display, Run, game_env, make_workdir, sdl_provider

STOP_WITHIN = 30          # seconds for a failing start-up to end
STILL_RUNNING_AFTER = 1.5  # seconds a program that goes on must last beyond that

SOUNDS = ("start", "explode", "new_block", "fall", "score", "bonus", "bonus2", "hurry", "pause",
          "game_over", "earthquake")


class Reason:
    """A line of the program's own words followed by the library's reason,
    whatever its wording: SDL 1.2 and sdl12-compat phrase theirs apart.
    With a path, the reason names that file first; with a cause too, the
    reason is the file and that cause."""

    def __init__(self, own, path=None, cause=None):
        self.own = own
        self.names = None if path is None else "data/" + path + ": "
        self.cause = cause

    def __eq__(self, text):
        if not isinstance(text, str) or not text.startswith(self.own) or not text.endswith("\n"):
            return False
        reason = text[len(self.own):-1]
        if self.names is not None:
            if not reason.startswith(self.names):
                return False
            reason = reason[len(self.names):]
            if self.cause is not None:
                return reason == self.cause
        return reason.strip() != "" and "\n" not in reason

    def __repr__(self):
        return repr(self.own + (self.names or "") + (self.cause or "<reason>") + "\n")


def no_wav(name, cause=None):
    return Reason("Error loading wav: ", "wav/%s.wav" % name, cause)


MUSIC = "mp3/track-01.mp3"
NO_WAV = Reason("Error loading wav: ")
NO_MUSIC = Reason("Can't load music: ", MUSIC)
NO_SUCH_FILE = os.strerror(errno.ENOENT)
A_FOLDER = os.strerror(errno.EISDIR)
NOT_ALLOWED = os.strerror(errno.EACCES)
NO_SCREEN = "Can't convert image to display format: no video mode has been set\n"


class WindowFailed(Reason):
    """The line of a window that did not open, with SDL's own reason for it."""

    def __init__(self):
        Reason.__init__(self, "Can't convert image to display format: ")

    def __eq__(self, text):
        return Reason.__eq__(self, text) and text != NO_SCREEN


# Stands for the name of an X display of 8 bits a pixel, started for the rows
# that ask for it.
EIGHT_BIT_DISPLAY = "<an 8-bit display>"
# Where SDL is left to choose and finds no display, sdl12-compat would fall
# back to drawing nowhere, and the game stops as it does without a screen.
# Classic SDL falls back to drawing in the terminal instead: not a case here.
# The runtime folder is an empty one, where no Wayland display can be either.
RUNTIME_DIR = tempfile.mkdtemp(prefix="brivet-runtime-")
NO_DISPLAY = {"SDL_VIDEODRIVER": None, "DISPLAY": None, "WAYLAND_DISPLAY": None, "TERM": None,
              "XDG_RUNTIME_DIR": RUNTIME_DIR}


def removed(*paths):
    def setup(data):
        for path in paths:
            target = os.path.join(data, path)
            if os.path.isdir(target):
                for name in os.listdir(target):
                    os.remove(os.path.join(target, name))
                os.rmdir(target)
            else:
                os.remove(target)
    return setup


def garbled(*paths):
    def setup(data):
        for path in paths:
            with open(os.path.join(data, path), "wb") as f:
                f.write(b"this is not what it claims to be\n" * 40)
    return setup


def a_folder(path):
    def setup(data):
        os.remove(os.path.join(data, path))
        os.mkdir(os.path.join(data, path))
    return setup


def written(path, contents):
    def setup(data):
        with open(os.path.join(data, path), "wb") as f:
            f.write(contents)
    return setup


def edited(path, change):
    """The data file as `change` makes it from its own bytes."""
    def setup(data):
        with open(os.path.join(data, path), "rb") as f:
            contents = change(f.read())
        with open(os.path.join(data, path), "wb") as f:
            f.write(contents)
    return setup


def sparse(path, size):
    """The data file replaced by one of `size` bytes that takes no room."""
    def setup(data):
        with open(os.path.join(data, path), "wb") as f:
            f.truncate(size)
    return setup


def unreadable(path):
    def setup(data):
        os.chmod(os.path.join(data, path), 0)
    setup.as_nobody = True
    return setup


RANDOM_BYTES = random.Random(16).randbytes(64 * 1024)


def cant_load_image(path):
    return Reason("Can't load image '%s': " % path)


def bad_image(path):
    return cant_load_image("data/" + path)


def large_picture(path, width, height):
    """A real PNG of `width` x `height` transparent pixels, small on disk
    however large."""
    return written(path, png(width, height, RGBA))


def special(path, kind):
    """The data file replaced by a named pipe, a socket or a link to a device."""
    def setup(data):
        target = os.path.join(data, path)
        os.remove(target)
        special_file(target, kind)
    return setup


def both(*setups):
    def setup(data):
        for one in setups:
            one(data)
    return setup


class Saying:
    """One line: the program's own words, then a reason holding `words`."""

    def __init__(self, own, words):
        self.own, self.words = own, words

    def __eq__(self, text):
        return (isinstance(text, str) and text.startswith(self.own) and text.endswith("\n") and
                text.count("\n") == 1 and self.words in text[len(self.own):])

    def __repr__(self):
        return repr(self.own + "<reason with %r>\n" % self.words)


# Rows whose program must keep within this many MB at its peak: a picture
# skipped before it is decoded costs nothing.
PEAK_MB = {"an icon of 10000 x 10000 pixels: skipped, not decoded": 200}

# name, change to the data, environment, status (None: still running), stdout, stderr
CASES = [
    ("intact data", removed(), {}, None, "", ""),
    ("no sheet", removed("img/game.png"), {}, 1, "", bad_image("img/game.png")),
    ("no background", removed("img/background.png"), {}, 1, "", bad_image("img/background.png")),
    ("no help", removed("img/help.png"), {}, 1, "", bad_image("img/help.png")),
    ("no pictures: the sheet is reported",
     removed("img/game.png", "img/background.png", "img/help.png"), {}, 1, "",
     bad_image("img/game.png")),
    ("no background nor help: the background is reported",
     removed("img/background.png", "img/help.png"), {}, 1, "", bad_image("img/background.png")),
    ("a broken sheet", garbled("img/game.png"), {}, 1, "",
     bad_image("img/game.png")),
    ("pictures before audio: no help and no audio device",
     removed("img/help.png"), {"SDL_AUDIODRIVER": "nonexistent"}, 1, "", bad_image("img/help.png")),
    # A window that did not open keeps SDL's reason, each library's own.
    ("no video driver: nothing to convert to", removed(), {"SDL_VIDEODRIVER": "nonexistent"}, 1, "",
     WindowFailed()),
    ("a display that is not there, X11 named", removed(),
     {"SDL_VIDEODRIVER": "x11", "DISPLAY": ":9999"}, 1, "", WindowFailed()),
    # Classic SDL draws on it; sdl12-compat finds no renderer for it.
    ("a display of 8 bits a pixel", removed(),
     {"SDL_VIDEODRIVER": "x11", "DISPLAY": EIGHT_BIT_DISPLAY}, {"classic": None, "sdl12-compat": 1},
     "", {"classic": "", "sdl12-compat": Saying("Can't convert image to display format: ",
                                                "render driver")}),
    ("no icon", removed("img/icon.png"), {}, None, "", ""),
    ("a broken icon", garbled("img/icon.png"), {}, None, "", ""),
    ("no audio device: sounds are not even opened", removed("wav", "mp3"),
     {"SDL_AUDIODRIVER": "nonexistent"}, None, Reason("No audio: "), ""),
    ("no display, SDL left to choose", removed(), NO_DISPLAY, 1, "", NO_SCREEN),
    ("a display that is not there, SDL left to choose", removed(),
     dict(NO_DISPLAY, DISPLAY=":9999"), 1, "", NO_SCREEN),
    ("no music", removed(MUSIC), {}, None,
     Reason("Can't load music: ", MUSIC, NO_SUCH_FILE), ""),
    ("music that is a folder", a_folder(MUSIC), {}, None,
     Reason("Can't load music: ", MUSIC, A_FOLDER), ""),
    ("music that cannot be read", unreadable(MUSIC), {}, None,
     Reason("Can't load music: ", MUSIC, NOT_ALLOWED), ""),
    ("an empty music file", written(MUSIC, b""), {}, None, NO_MUSIC, ""),
    ("a music file of random bytes", written(MUSIC, RANDOM_BYTES), {}, None, NO_MUSIC, ""),
    ("a music file of text", garbled(MUSIC), {}, None, NO_MUSIC, ""),
    ("no music and no sound", removed(MUSIC, "wav/start.wav"), {}, 1,
     NO_MUSIC, no_wav("start", NO_SUCH_FILE)),
    ("a broken sound", garbled("wav/hurry.wav"), {}, 1, "",
     no_wav("hurry")),
    ("a sound that is a folder", a_folder("wav/bonus.wav"), {}, 1, "",
     no_wav("bonus", A_FOLDER)),
    ("a sound that cannot be read", unreadable("wav/score.wav"), {}, 1, "",
     no_wav("score", NOT_ALLOWED)),
    ("an icon of 10000 x 10000 pixels: skipped, not decoded",
     large_picture("img/icon.png", 10000, 10000), {}, None, "", ""),
    ("a sheet of 8000 x 8000 pixels", large_picture("img/game.png", 8000, 8000), {}, 1, "",
     Saying("Can't load image 'data/img/game.png': ", "8000 x 8000 pixels")),
    ("a help picture a row higher than any of the game's", large_picture("img/help.png", 195, 516),
     {}, 1, "", Saying("Can't load image 'data/img/help.png': ", "195 x 516 pixels")),
    # Start-up goes past the icon to a missing sound, and ends there at once.
    ("an icon that is a named pipe: skipped",
     both(special("img/icon.png", "pipe"), removed("wav/hurry.wav")), {}, 1, "",
     no_wav("hurry", NO_SUCH_FILE)),
    ("a sheet that is a named pipe", special("img/game.png", "pipe"), {}, 1, "",
     Saying("Can't load image 'data/img/game.png': ", NAMED_PIPE)),
    ("a background that is a device", special("img/background.png", "/dev/zero"), {}, 1, "",
     Saying("Can't load image 'data/img/background.png': ", DEVICE)),
    # A picture that ends inside a chunk is refused before the library reads
    # it, which would wait for the rest for ever.
    ("a sheet with a text comment, cut off inside it", edited("img/game.png", cut_inside_text),
     {}, 1, "", Saying("Can't load image 'data/img/game.png': ", "ends inside the tEXt chunk")),
    ("a background whose pixels' length runs past the file",
     edited("img/background.png", lambda data: with_length(data, b"IDAT", 1 << 30)), {}, 1, "",
     Saying("Can't load image 'data/img/background.png': ", "ends inside the IDAT chunk")),
    ("a help picture cut off inside a text comment", edited("img/help.png", cut_inside_text),
     {}, 1, "", Saying("Can't load image 'data/img/help.png': ", "ends inside the tEXt chunk")),
    ("an icon cut off inside a text comment: skipped", edited("img/icon.png", cut_inside_text),
     {}, None, "", ""),
    # Refused before it is read: the window does not wait for it.
    ("a music file of 8 GiB, sparse", sparse(MUSIC, 8 << 30), {}, None,
     Saying("Can't load music: data/mp3/track-01.mp3: ", "larger than the 32 MiB"), ""),
    ("music that is a named pipe", special(MUSIC, "pipe"), {}, None,
     Reason("Can't load music: ", MUSIC, NAMED_PIPE), ""),
    ("music that is a device", special(MUSIC, "/dev/zero"), {}, None,
     Reason("Can't load music: ", MUSIC, DEVICE), ""),
    ("a sound that is a named pipe", special("wav/pause.wav", "pipe"), {}, 1, "",
     no_wav("pause", NAMED_PIPE)),
    ("a sound that is a device", special("wav/fall.wav", "/dev/zero"), {}, 1, "",
     no_wav("fall", DEVICE)),
    ("a sound that is a socket", special("wav/start.wav", "socket"), {}, 1, "",
     no_wav("start", SOCKET)),
] + [("no %s sound" % name, removed("wav/%s.wav" % name), {}, 1, "",
      no_wav(name, NO_SUCH_FILE)) for name in SOUNDS]


# A sound server that takes every connection and never answers: libpulse,
# inside SDL_Init, waits half a minute for it.
MUTE_SOUND_SERVER = os.path.join(RUNTIME_DIR, "mute-pulse")
SAID_WITHIN = 1
WAITING = "Waiting for the sound server, which has not answered for a second\n"
# name, environment, the line on stderr, with the program still waiting
WAITS = [
    ("a sound server that never answers",
     {"PULSE_SERVER": "unix:" + MUTE_SOUND_SERVER, "SDL_AUDIODRIVER": "pulse"}, WAITING),
]


def serve_mutely(path):
    listening = socket.socket(socket.AF_UNIX)
    listening.bind(path)
    listening.listen(16)
    taken = []

    def accept():
        while True:
            taken.append(listening.accept()[0])
    threading.Thread(target=accept, daemon=True).start()


def check_waits(program, data_src):
    """The rows of WAITS, each run until its line is out or the limit passed."""
    serve_mutely(MUTE_SOUND_SERVER)
    failures = 0
    for name, env, line in WAITS:
        run = Run(program, make_workdir(data_src, "startup"), environment(env, None))
        try:
            deadline = Deadline(SAID_WITHIN + 1)
            while not deadline.passed() and run.running() and run.output(True)[1] == "":
                time.sleep(0.05)
            got = (run.running(), run.output(True))
            if got != (True, ("", line)):
                failures += 1
                print("FAIL %s:\n  got  running=%s output=%r\n  want running=True output=%r" %
                      (name, got[0], got[1], ("", line)))
            else:
                print("ok   %s" % name)
        finally:
            # Held inside SDL_Init, it sees no quit event until libpulse gives up.
            run.clean_up()
    return failures


def environment(changes, eight_bits):
    """The run's environment: None takes a variable away."""
    changes = {name: eight_bits() if value == EIGHT_BIT_DISPLAY else value
               for name, value in changes.items()}
    env = game_env(**{name: value for name, value in changes.items() if value is not None})
    for name, value in changes.items():
        if value is None:
            env.pop(name, None)
    return env


def start(program, workdir, env):
    """Root reads every file: a run as root is made as nobody instead, from a
    copy of the program in a folder anyone may enter."""
    if os.geteuid() != 0:
        return Run(program, workdir, env)
    copy = os.path.join(workdir, os.path.basename(program))
    shutil.copy(program, copy)
    for folder, _, files in os.walk(workdir):
        os.chmod(folder, 0o755)
        for name in files:
            path = os.path.join(folder, name)
            mode = os.stat(path).st_mode & 0o777
            if mode:
                os.chmod(path, mode | 0o444)
    return Run(["/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", copy],
               workdir, readable_sanitizer_options(env, workdir))


def readable_sanitizer_options(env, workdir):
    """The sanitizers' suppression files, copied where nobody may read them:
    one the sanitizer cannot read stops the program before it starts."""
    env = dict(env)
    for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
        if name not in env:
            continue
        options = []
        for option in env[name].split(":"):
            key, _, value = option.partition("=")
            if key == "suppressions" and value:
                copy = os.path.join(workdir, name.lower() + ".supp")
                shutil.copy(value, copy)
                os.chmod(copy, 0o644)
                option = "suppressions=" + copy
            options.append(option)
        env[name] = ":".join(options)
    return env


def peak_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) // 1024
    return None


def main():
    program, data_src = sys.argv[1], sys.argv[2]
    runs = []
    displays = []

    def eight_bits():
        if not displays:
            displays.append(Display(depth=8))
        return displays[0].name

    def own(value):
        return value[provider] if isinstance(value, dict) else value

    try:
        # Every case has a folder of its own, so they all run at once.
        provider = sdl_provider("libSDL-1.2.so.0")
        classic = provider == "classic"
        for name, setup, env, status, stdout, stderr in CASES:
            status, stdout, stderr = own(status), own(stdout), own(stderr)
            if classic and env.get("SDL_VIDEODRIVER", "") is None:
                print("skip %s: classic SDL draws in the terminal then" % name)
                continue
            workdir = make_workdir(data_src, "startup")
            setup(os.path.join(workdir, "data"))
            run_env = environment(env, eight_bits)
            run = (start(program, workdir, run_env) if getattr(setup, "as_nobody", False)
                   else Run(program, workdir, run_env))
            runs.append((name, status, stdout, stderr, run))
        if len(sys.argv) == 5:
            installed, its_data = sys.argv[3], sys.argv[4]
            if os.path.exists(its_data):
                print("skip the installed program: %s is there already" % its_data)
            else:
                sheet = its_data + "img/game.png"
                runs.append(("the installed program reads its own folder", 1, "", cant_load_image(sheet),
                             Run(installed, tempfile.mkdtemp(prefix="brivet-installed-"), game_env())))
        # Those that must stop have done the same loading as those that go
        # on: once they have stopped, the others have had their chance to.
        deadline = Deadline(STOP_WITHIN)
        while not deadline.passed() and any(
                status is not None and run.running() for _, status, _, _, run in runs):
            time.sleep(0.05)
        time.sleep(STILL_RUNNING_AFTER)

        failures = 0
        for name, status, stdout, stderr, run in runs:
            went_on = run.running()
            peak = peak_mb(run.pid) if went_on and name in PEAK_MB else None
            if peak is not None and peak > PEAK_MB[name]:
                failures += 1
                print("FAIL %s: %d MB at the peak, more than %d" % (name, peak, PEAK_MB[name]))
                run.stop()
                run.wait()
                continue
            run.stop()
            got_status = run.wait()
            got = (went_on, got_status) + run.output()
            want = (status is None, 0 if status is None else status, stdout, stderr)
            if got != want:
                failures += 1
                print("FAIL %s:\n  got  running=%s status=%s stdout=%r stderr=%r\n"
                      "  want running=%s status=%s stdout=%r stderr=%r" % ((name,) + got + want))
            else:
                print("ok   %s" % name)
        failures += check_waits(program, data_src)
        print("%d passed, %d failed" % (len(runs) + len(WAITS) - failures, failures))
        return 1 if failures else 0
    finally:
        for run in runs:
            run[-1].clean_up()
        for display in displays:
            display.close()
        shutil.rmtree(RUNTIME_DIR, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
