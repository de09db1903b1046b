# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
"""The game under an X server of its own: the one harness that the program's
tests, the benchmarks and the README's screenshot share.

Import it by adding this folder to the path:

    sys.path.insert(0, os.path.join(SOURCE, "tools"))  # the tests' PYTHONPATH does it
    from harness.xsession import Display, Run, game_env, make_workdir, wait_for

Every time limit here is a Deadline: counted in an idle machine's seconds,
longer in wall time the busier the machine is.

Display(width=640, height=600)
    Xvfb on a display number the server picks itself (-displayfd), so that
    several sessions can run at once. Ends with the calling process; also a
    context manager. Attributes: name (":N"), size ((width, height)), env
    (the caller's environment with DISPLAY set and SDL_VIDEODRIVER removed),
    server (its Popen).
    run(*argv)                     an X client on the display; its stdout;
                                   raises CalledProcessError when it fails,
                                   TimeoutExpired when it hangs
                                   (CLIENT_WITHIN_S, patient)
    find_window(alive, timeout=20, name="^Game$")
                                   the id of the first visible window whose
                                   name matches and that stays shown for
                                   STEADY_WINDOW_S, polled while alive() holds
                                   (the timeout a Deadline's, as below)
    focus(window)                  keys go to the window; the pointer is
                                   parked outside it first (park_pointer())
    park_pointer()                 the pointer near the screen's bottom
                                   right corner, outside the game's window
                                   at any scale; on sdl12-compat leaving
                                   the window sends a motion clamped to its edge
    keys(*names, delay_ms=30)      xdotool key presses, e.g. keys("s", "Left"),
                                   each released at once
    hold(key, seconds)             a key held down, for the desktop's repeat
    point(window, x, y)            the pointer to x, y inside the window
    click(button=1)                a click where the pointer stands
    window_size(window)            (width, height)
    window_property(window, name)  xprop's line for one property
    screenshot(window)             the window's pixels, a numpy RGB array
                                   (int32, rows first)
    save_screenshot(window, path)  the same, written to a PNG file
    close()

make_workdir(data_src, name)   a fresh folder holding data/img, data/mp3 and
                               data/wav copied from data_src: the program
                               built to read data/ under the folder it starts
                               in runs there on data of its own
game_env(display=None, software_rendering=True, **overrides)
                               the environment of a run: SDL's dummy video and
                               audio unless a display or an override says
                               otherwise; on a display, sdl12-compat draws
                               with SDL2's software renderer (SOFTWARE_RENDERING)
                               unless software_rendering is False
Run(argv, workdir, env)        one start of a program, its stdout and stderr
                               kept in files under workdir: pid, running(),
                               stop() (SIGTERM, as a logout sends), wait(timeout)
                               (a Deadline's seconds; TimeoutExpired after
                               killing it), ended_within(timeout, failure)
                               (the same wait as a test's check, as below),
                               output() -> (stdout, stderr), clean_up()
wait_ended(process, timeout=30)
                               the same wait for a Popen of one's own
ended_within(process, timeout, failure)
                               the status of a program that must end within
                               a Deadline(timeout); killed, and
                               AssertionError(failure) when it does not
wait_for(what, check, timeout=10)
                               polls check() until it holds; AssertionError
                               naming what when it does not within a
                               Deadline(timeout)
Deadline(seconds)              a time limit in an idle machine's seconds: each
                               second that passes uses up 1 / slowness() of
                               it, so a machine three times as busy as it
                               has cores gets three times as long; passed(),
                               left() (wall seconds at the slowness of now)
patient(seconds)               seconds of an idle machine in wall seconds at
                               the slowness of now, for a pause or a child's
                               own time-out
slowness()                     how many tasks wait to run for each core now
                               (the last minute's load or the moment's,
                               whichever is higher), at least 1
SOFTWARE_RENDERING             the variables that give sdl12-compat SDL2's
                               software renderer (classic SDL ignores them)
cpu_seconds(pid)               user and system CPU time of a process so far
sdl_in_use(pid)                which SDL 1.2 a running program loaded:
                               "classic" or "sdl12-compat"
sdl_provider(library)          the same of a library file or name
end_with_parent()              preexec_fn: the child ends when the caller dies
"""

import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

PR_SET_PDEATHSIG = 1
DATA_FOLDERS = ("img", "mp3", "wav")
SCREEN = (640, 600)
OFF_WINDOW = (10, 10)  # a pointer spot this far from the screen's bottom right, outside the game's window
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
STEADY_WINDOW_S = 0.5  # how long a window must stay to be the one
# For Xvfb to start, or an X client to do its one thing: import, asked for
# a window that has gone, waits for ever for a click to choose another.
CLIENT_WITHIN_S = 30
POLL_S = 0.05
CORES = os.cpu_count()  # the load is counted over all of them

# sdl12-compat draws its window through SDL2's renderer, which under Xvfb is
# OpenGL on software Mesa: three times the CPU of plain software blits. The
# game reads no environment; the runs here choose for it.
SOFTWARE_RENDERING = {"SDL_FRAMEBUFFER_ACCELERATION": "0", "SDL_RENDER_DRIVER": "software"}


def end_with_parent():
    """Run in a child before it starts: the child is told to end when the
    caller dies, so that a killed test leaves no server or game behind."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class Display:
    """Xvfb on the first free display number, chosen by the server itself."""

    def __init__(self, width=SCREEN[0], height=SCREEN[1], depth=24):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             "%dx%dx%d" % (width, height, depth),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=end_with_parent)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            ready = select.select([pipe], [], [], patient(CLIENT_WITHIN_S))[0]
            number = pipe.readline().strip() if ready else ""
        if not number:
            self.server.kill()
            self.server.wait()
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number
        self.size = (width, height)
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("SDL_VIDEODRIVER", None)
        self.shots = tempfile.mkdtemp(prefix="brivet-shots-")

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def close(self):
        if self.server.poll() is None:
            self.server.terminate()
            self.server.wait()
        shutil.rmtree(self.shots, ignore_errors=True)

    def run(self, *argv):
        return subprocess.run(argv, env=self.env, check=True, capture_output=True, text=True,
                              timeout=patient(CLIENT_WITHIN_S)).stdout

    def visible_windows(self, name):
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                              env=self.env, capture_output=True, text=True,
                              timeout=patient(CLIENT_WITHIN_S)).stdout.split()

    def find_window(self, alive, timeout=20, name="^Game$"):
        # sdl12-compat may show a window and at once replace it with one
        # made for its OpenGL renderer: only a window that stays counts.
        deadline = Deadline(timeout)
        while not deadline.passed() and alive():
            found = self.visible_windows(name)
            if found:
                time.sleep(patient(STEADY_WINDOW_S))
                if found[0] in self.visible_windows(name):
                    return found[0]
            time.sleep(0.1)
        raise RuntimeError("no window named %s appeared" % name)

    def focus(self, window):
        """Keys go to the window without the pointer over it, which would
        move the game's cursor."""
        self.park_pointer()
        self.run("xdotool", "windowfocus", "--sync", window)

    def park_pointer(self):
        x, y = (whole - off for whole, off in zip(self.size, OFF_WINDOW))
        self.run("xdotool", "mousemove", str(x), str(y))

    def keys(self, *names, delay_ms=30):
        # Each key's press and release at once, delay_ms between keys:
        # xdotool's own --delay sleeps half of it between the two, which a
        # loaded machine can stretch past the game's repeat delay, turning a
        # typed key into a held one.
        argv = ["xdotool"]
        for index, name in enumerate(names):
            if index:
                argv += ["sleep", str(delay_ms / 1000)]
            argv += ["key", "--delay", "0", name]
        self.run(*argv)

    def hold(self, key, seconds):
        self.run("xdotool", "keydown", key)
        time.sleep(seconds)
        self.run("xdotool", "keyup", key)

    def point(self, window, x, y):
        self.run("xdotool", "mousemove", "--window", window, str(x), str(y))

    def click(self, button=1):
        self.run("xdotool", "click", str(button))

    def window_size(self, window):
        info = self.run("xwininfo", "-id", window)
        fields = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
        return int(fields["Width"]), int(fields["Height"])

    def window_property(self, window, name):
        return self.run("xprop", "-id", window, name).strip()

    def save_screenshot(self, window, path):
        self.run("import", "-window", window, "PNG24:" + path)

    def screenshot(self, window):
        import numpy as np
        from PIL import Image

        path = os.path.join(self.shots, "shot.png")
        self.save_screenshot(window, path)
        with Image.open(path) as shot:
            return np.asarray(shot.convert("RGB"), dtype=np.int32)


def make_workdir(data_src, name):
    workdir = tempfile.mkdtemp(prefix="brivet-%s-" % name)
    for folder in DATA_FOLDERS:
        shutil.copytree(os.path.join(data_src, folder), os.path.join(workdir, "data", folder))
    return workdir


def game_env(display=None, software_rendering=True, **overrides):
    env = dict(os.environ)
    if display is None:
        env.setdefault("SDL_VIDEODRIVER", "dummy")
    else:
        env.update(display.env)
        if software_rendering:
            env.update(SOFTWARE_RENDERING)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    env.update(overrides)
    return env


# The program's line when SDL_Init has not returned within a second.
SDL_WAITED = re.compile(r"^Waiting for the (sound server|display), which has not answered "
                        r"for a second\n", re.M)


class Run:
    """One start of a program with its output kept in files."""

    def __init__(self, argv, workdir, env):
        if isinstance(argv, str):
            argv = [argv]
        self.workdir = workdir
        self.stdout_path = os.path.join(workdir, "stdout")
        self.stderr_path = os.path.join(workdir, "stderr")
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen([os.path.abspath(argv[0])] + list(argv[1:]), cwd=workdir,
                                            env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                            preexec_fn=end_with_parent)

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def stop(self):
        """Asks the program to end as a desktop's logout would; SDL turns
        the signal into a quit event."""
        if self.running():
            self.process.send_signal(signal.SIGTERM)

    def wait(self, timeout=30):
        return wait_ended(self.process, timeout)

    def ended_within(self, timeout, failure):
        return ended_within(self.process, timeout, failure)

    def output(self, with_waits=False):
        """stdout and stderr; without the lines the program prints when SDL
        takes over a second to start, which a loaded machine can make true
        of any start, unless `with_waits`."""
        with open(self.stdout_path, errors="replace") as out, \
                open(self.stderr_path, errors="replace") as err:
            stderr = err.read()
            return out.read(), stderr if with_waits else SDL_WAITED.sub("", stderr)

    def clean_up(self):
        if self.running():
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.workdir, ignore_errors=True)


def slowness():
    """How many times longer than on an idle machine a task takes now to get
    its turn on a core: the tasks there are to run for each core, over the
    last minute or at this moment, whichever is more."""
    with open("/proc/loadavg") as f:
        fields = f.read().split()
    running = int(fields[3].split("/")[0])
    return max(1.0, float(fields[0]) / CORES, running / CORES)


class Deadline:
    """A time limit counted in an idle machine's seconds. Each pass through
    passed() spends the time since the last at the rate the machine's
    slowness allows, so a wait lasts as long on a loaded machine as the
    work it waits for takes there, and still ends."""

    def __init__(self, seconds):
        self.seconds_left = seconds
        self.last = time.monotonic()

    def passed(self):
        now = time.monotonic()
        self.seconds_left -= (now - self.last) / slowness()
        self.last = now
        return self.seconds_left < 0

    def left(self):
        """What is left in wall seconds at the slowness of now, at least 0."""
        self.passed()
        return max(0.0, self.seconds_left * slowness())


def patient(seconds):
    """A limit that cannot be checked as it goes, such as a pause or a
    child's own time-out: seconds of an idle machine at the slowness of now."""
    return seconds * slowness()


def wait_ended(process, timeout=30):
    """The status of a Popen once it has ended, within a Deadline(timeout);
    killed and TimeoutExpired when it has not."""
    deadline = Deadline(timeout)
    while process.poll() is None:
        if deadline.passed():
            process.kill()
            process.wait()
            raise subprocess.TimeoutExpired(process.args, timeout)
        time.sleep(POLL_S)
    return process.returncode


def ended_within(process, timeout, failure):
    """wait_ended() as a test's check: a program still running once the
    time is up fails the test with the failure's words."""
    try:
        return wait_ended(process, timeout)
    except subprocess.TimeoutExpired:
        raise AssertionError(failure)


def wait_for(what, check, timeout=10):
    deadline = Deadline(timeout)
    while not check():
        if deadline.passed():
            raise AssertionError("timed out waiting for " + what)
        time.sleep(POLL_S)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        # The command name in parentheses may hold spaces: count from its end.
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


class SdlVersion(ctypes.Structure):
    _fields_ = [("major", ctypes.c_uint8), ("minor", ctypes.c_uint8), ("patch", ctypes.c_uint8)]


FIRST_COMPAT_PATCH = 50  # sdl12-compat numbers its releases from 1.2.50 on


def sdl_provider(library):
    """"classic" or "sdl12-compat": which SDL 1.2 a library file is, or the
    one the loader finds for a name such as "libSDL-1.2.so.0", asked of the
    library itself."""
    loaded = ctypes.CDLL(library)
    loaded.SDL_Linked_Version.restype = ctypes.POINTER(SdlVersion)
    return "sdl12-compat" if loaded.SDL_Linked_Version().contents.patch >= FIRST_COMPAT_PATCH \
        else "classic"


def sdl_in_use(pid):
    """Which SDL 1.2 the process loaded, asked of the very file it mapped
    (other libraries may map SDL2 beside classic SDL). Call it once the
    program shows its window; raises when no SDL 1.2 is loaded."""
    with open("/proc/%d/maps" % pid) as maps:
        paths = {line.split()[-1] for line in maps if "/libSDL-1.2.so" in line}
    if len(paths) != 1:
        raise RuntimeError("process %d maps %d SDL 1.2 libraries" % (pid, len(paths)))
    return sdl_provider(paths.pop())
