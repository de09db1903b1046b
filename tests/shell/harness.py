"""What the program's tests share: a private copy of the game's data for each
run, and the program started in it."""

import ctypes
import os
import shutil
import signal
import subprocess
import tempfile

PR_SET_PDEATHSIG = 1

DATA_FOLDERS = ("img", "mp3", "wav")


def end_with_parent():
    """Run in a child before it starts: the child is told to end when the
    test dies, so that a killed test leaves no server or game behind."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def make_workdir(data_src, name):
    """A fresh folder holding data/ copied from data_src; the program reads
    its files from data/ under the folder it starts in."""
    workdir = tempfile.mkdtemp(prefix="brivet-%s-" % name)
    for folder in DATA_FOLDERS:
        shutil.copytree(os.path.join(data_src, folder), os.path.join(workdir, "data", folder))
    return workdir


def game_env(**overrides):
    """The environment of a run: never a text-mode video driver, and no sound
    card unless the test picks an audio driver."""
    env = dict(os.environ)
    env.setdefault("SDL_VIDEODRIVER", "dummy")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    env.update(overrides)
    return env


class Run:
    """One start of the program with its output kept in files."""

    def __init__(self, binary, workdir, env):
        self.workdir = workdir
        self.stdout_path = os.path.join(workdir, "stdout")
        self.stderr_path = os.path.join(workdir, "stderr")
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen([os.path.abspath(binary)], cwd=workdir, env=env, stdin=subprocess.DEVNULL,
                                            stdout=out, stderr=err, preexec_fn=end_with_parent)

    def running(self):
        return self.process.poll() is None

    def stop(self):
        """Asks the program to end as a desktop's logout would; SDL turns
        the signal into a quit event."""
        if self.running():
            self.process.send_signal(signal.SIGTERM)

    def wait(self, timeout=30):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise

    def output(self):
        with open(self.stdout_path) as out, open(self.stderr_path) as err:
            return out.read(), err.read()

    def clean_up(self):
        if self.running():
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.workdir, ignore_errors=True)
