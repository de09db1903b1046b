# A thin wrapper over CMake and the scripts in tools/, for developers.
# On a machine without make, run tools/play and tools/check; see README.md.
JOBS ?= $(shell nproc)
export JOBS
BUILD ?= build
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: deps play install build check check-normal check-sanitize check-compat soak fuzz bench data mockups clean replays web web-serve

deps:
	./tools/install-deps

# Builds and starts the game from this folder, reading data/ here.
play:
	./tools/play

# Installs the game into /usr/local, or PREFIX.
PREFIX ?= /usr/local
install:
	./tools/install $(PREFIX)

build: deps
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release -DBRIVET_TESTS=OFF
	cmake --build $(BUILD)/release -j $(JOBS)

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
soak: deps
	cmake -S . -B $(BUILD)/normal -DBRIVET_WERROR=ON
	cmake --build $(BUILD)/normal -j $(JOBS) --target game_invariants
	$(BUILD)/normal/tests/game/game_invariants --soak

# Writes the recorded games' logs anew, for a rule changed on purpose.
replays: deps
	cmake -S . -B $(BUILD)/normal -DBRIVET_WERROR=ON
	cmake --build $(BUILD)/normal -j $(JOBS) --target replay_record
	$(BUILD)/normal/tests/game/replay_record tests/game/replays/*.txt

# The model's libFuzzer target, for FUZZ_SECONDS (default 60).
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake -S . -B $(BUILD)/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
	      -DBRIVET_MODEL_ONLY=ON -DBRIVET_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)/fuzz -j $(JOBS) --target game_fuzz
	mkdir -p $(BUILD)/fuzz/corpus
	$(BUILD)/fuzz/tests/game/game_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $(BUILD)/fuzz/corpus

bench: deps
	cmake -S . -B $(BUILD)/bench -DCMAKE_BUILD_TYPE=Release -DBRIVET_TESTS=OFF -DBRIVET_BENCH=ON
	cmake --build $(BUILD)/bench -j $(JOBS)
	$(BUILD)/bench/bench/game_bench
	$(BUILD)/bench/bench/view/view_bench
	cmake --build $(BUILD)/bench --target cpu_use

# The browser edition in build/web/, and a server for it on 127.0.0.1:8000.
web: deps
	./tools/web build

web-serve: web
	./tools/web serve

clean:
	rm -rf $(BUILD)

data: deps
	./tools/make-data
	$(MAKE) mockups

# docs/mockups.png, drawn by the game's renderer from the pictures in data/.
mockups: deps
	cmake -S . -B $(BUILD)/normal -DBRIVET_WERROR=ON
	cmake --build $(BUILD)/normal -j $(JOBS) --target mockups

# Shipping: the Debian package (checked by lintian) and its install test on a
# clean root of this machine's Debian release, the cost table beside other
# games, the long memcheck session, the README's screenshot, and undoing
# `make install`.
.PHONY: package package-test bench-table localdata memcheck screenshot uninstall
package: deps
	./packaging/build-deb $(BUILD)/package

package-test: package
	$(SUDO) ./tests/packaging/deb-install-test $(BUILD)/package/brivet_*.deb

bench-table: deps
	cmake -S . -B $(BUILD)/bench -DCMAKE_BUILD_TYPE=Release -DBRIVET_TESTS=OFF -DBRIVET_BENCH=ON
	cmake --build $(BUILD)/bench -j $(JOBS)
	./bench/ship/bench-table $(BUILD)/bench

# The program reading its data from data/ under the folder it starts in.
localdata: deps
	cmake -S . -B $(BUILD)/normal -DBRIVET_WERROR=ON
	cmake --build $(BUILD)/normal -j $(JOBS) --target brivet_localdata

memcheck: localdata
	./tests/ship/memcheck_session.py --until-lost $(BUILD)/normal/src/shell/brivet_localdata

screenshot: localdata
	./docs/take-screenshot $(BUILD)/normal/src/shell/brivet_localdata

uninstall:
	$(SUDO) cmake --build $(BUILD)/release --target uninstall
