# SPDX-FileCopyrightText: 2026 The brivet authors
# SPDX-License-Identifier: MIT
# A thin wrapper over the scripts in tools/, for developers: every recipe is
# one line handing over to them, and every build goes through the presets of
# CMakePresets.json (tools/build PRESET [TARGET...]) into build/PRESET.
# On a machine without make, run tools/play and tools/check; see README.md.
JOBS ?= $(shell nproc)
export JOBS
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: deps play install build check check-normal check-sanitize check-compat soak sound-soak fuzz bench data mockups clean replays web web-serve web-games

deps:
	./tools/install-deps

# Builds and starts the game from this folder, reading data/ here.
play:
	./tools/play

# Installs the game into /usr/local, or PREFIX.
PREFIX ?= /usr/local
install:
	./tools/install $(PREFIX)

# The game alone, with only the player's packages.
build:
	./tools/build release

# Everything, from nothing; the check-* targets build on what is there.
check:
	./tools/check

check-normal:
	./tools/check --keep normal

check-sanitize:
	./tools/check --keep sanitize

check-compat:
	./tools/check --keep compat

# The long randomized run of the model: a million ticks and more.
soak:
	./tools/build normal soak

# Three hours of game time by keys, with the music's volume checked in the
# written sound; on sdl12-compat too where it is installed beside classic SDL.
sound-soak:
	./tools/build normal sound_soak

# Writes the recorded games' logs anew, for a rule changed on purpose.
replays:
	./tools/build normal replays

# The model's libFuzzer target, for FUZZ_SECONDS (default 60).
FUZZ_SECONDS ?= 60
export FUZZ_SECONDS
fuzz:
	./tools/build fuzz fuzz

bench:
	./tools/build bench run_benchmarks

# The browser edition in build/web/, and a server for it on 127.0.0.1:8000.
web: deps
	./tools/web build

web-serve: web
	./tools/web serve

# GAMES (20) random games of 5000 ticks played by the page and the desktop
# program, compared tick by tick.
GAMES ?= 20
web-games: deps
	./tools/web games $(GAMES)

clean:
	rm -rf build

data:
	./tools/build normal regenerate_data

# docs/mockups.png, drawn by the game's renderer from the pictures in data/.
mockups:
	./tools/build normal mockups

# Shipping: the Debian package built by sbuild in a clean chroot of this
# machine's release (checked by lintian), its autopkgtests and install test,
# both releases and a second build compared byte for byte, the cost table
# beside other games, the long memcheck session, the README's screenshot, and
# undoing `make install`.
.PHONY: package package-test package-ship bench-table bench-timer localdata memcheck screenshot phone-screenshot uninstall
package: deps
	$(SUDO) ./tools/deb build

package-test: package
	$(SUDO) ./tools/deb test

package-ship: deps
	$(SUDO) ./tools/deb ship

bench-table:
	./tools/build bench bench_table

# The desktop timer's slack: CPU, key latency and the ticks' pace.
bench-timer:
	./tools/build bench timer_slack

# The program reading its data from data/ under the folder it starts in.
localdata:
	./tools/build normal brivet_localdata

memcheck: localdata
	./tests/ship/memcheck_session.py --until-lost build/normal/src/shell/brivet_localdata

screenshot: localdata
	./docs/take-screenshot build/normal/src/shell/brivet_localdata

phone-screenshot: deps
	./tools/web screenshot

uninstall:
	$(SUDO) cmake --build build/release --target uninstall
