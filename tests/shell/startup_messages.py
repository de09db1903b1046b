#!/usr/bin/python3
"""Starts the real program against broken copies of its data and checks the
stream, the exact line and the exit status of every start-up failure, and
that the failures it can live with let it run on.

    startup_messages.py PROGRAM DATA_DIR [INSTALLED_PROGRAM ITS_DATA_DIR]

PROGRAM reads data/ under the folder it starts in; INSTALLED_PROGRAM, the one
that gets installed, reads the folder it was built for, and while nothing is
installed there it must say so about that very folder.
"""

import os
import sys
import tempfile
import time

from harness.xsession import Run, game_env, make_workdir

STOP_WITHIN = 30          # seconds for a failing start-up to end
STILL_RUNNING_AFTER = 1.5  # seconds a program that goes on must last beyond that

SOUNDS = ("start", "explode", "new_block", "fall", "score", "bonus", "bonus2", "hurry", "pause",
          "game_over", "earthquake")


class Reason:
    """A line of the program's own words followed by the library's reason,
    whatever its wording: SDL 1.2 and sdl12-compat phrase theirs apart."""

    def __init__(self, own):
        self.own = own

    def __eq__(self, text):
        if not isinstance(text, str) or not text.startswith(self.own) or not text.endswith("\n"):
            return False
        reason = text[len(self.own):-1]
        return reason.strip() != "" and "\n" not in reason

    def __repr__(self):
        return repr(self.own + "<reason>\n")


NO_WAV = Reason("Error loading wav: ")
NO_MUSIC = Reason("Can't load music: ")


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


def cant_load_image(path):
    return Reason("Can't load image '%s': " % path)


def bad_image(path):
    return cant_load_image("data/" + path)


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
    # With no screen the reason is the game's own, alike on both libraries.
    ("no video driver: nothing to convert to", removed(), {"SDL_VIDEODRIVER": "nonexistent"}, 1, "",
     "Can't convert image to display format: no video mode has been set\n"),
    ("no icon", removed("img/icon.png"), {}, None, "", ""),
    ("a broken icon", garbled("img/icon.png"), {}, None, "", ""),
    ("no audio device: sounds are not even opened", removed("wav", "mp3"),
     {"SDL_AUDIODRIVER": "nonexistent"}, None, Reason("No audio: "), ""),
    ("no music", removed("mp3/track-01.mp3"), {}, None,
     NO_MUSIC, ""),
    ("no music and no sound", removed("mp3/track-01.mp3", "wav/start.wav"), {}, 1,
     NO_MUSIC, NO_WAV),
    ("a broken sound", garbled("wav/hurry.wav"), {}, 1, "",
     NO_WAV),
] + [("no %s sound" % name, removed("wav/%s.wav" % name), {}, 1, "", NO_WAV) for name in SOUNDS]


def main():
    program, data_src = sys.argv[1], sys.argv[2]
    runs = []
    try:
        # Every case has a folder of its own, so they all run at once.
        for name, setup, env, status, stdout, stderr in CASES:
            workdir = make_workdir(data_src, "startup")
            setup(os.path.join(workdir, "data"))
            runs.append((name, status, stdout, stderr, Run(program, workdir, game_env(**env))))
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
        deadline = time.monotonic() + STOP_WITHIN
        while time.monotonic() < deadline and any(
                status is not None and run.running() for _, status, _, _, run in runs):
            time.sleep(0.05)
        time.sleep(STILL_RUNNING_AFTER)

        failures = 0
        for name, status, stdout, stderr, run in runs:
            went_on = run.running()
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
        print("%d passed, %d failed" % (len(runs) - failures, failures))
        return 1 if failures else 0
    finally:
        for run in runs:
            run[-1].clean_up()


if __name__ == "__main__":
    sys.exit(main())
