# A thin wrapper over CMake. `make play` and `make check` set everything up
# from a clean clone; see README.md.
JOBS ?= $(shell nproc)
BUILD ?= build
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)
SAN_ENV := ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
           UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: deps play build check check-normal check-sanitize soak fuzz bench data clean replays

deps:
	./tools/install-deps

build: deps
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release -DBRIVET_TESTS=OFF
	cmake --build $(BUILD)/release -j $(JOBS)

play: build
	$(SUDO) cmake --install $(BUILD)/release
	/usr/local/games/brivet

check: deps check-normal check-sanitize

check-normal:
	cmake -S . -B $(BUILD)/normal -DBRIVET_WERROR=ON
	cmake --build $(BUILD)/normal -j $(JOBS)
	cd $(BUILD)/normal && ctest --output-on-failure -j $(JOBS)

check-sanitize:
	cmake -S . -B $(BUILD)/sanitize -DBRIVET_WERROR=ON -DBRIVET_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD)/sanitize -j $(JOBS)
	cd $(BUILD)/sanitize && $(SAN_ENV) ctest --output-on-failure -j $(JOBS)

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

clean:
	rm -rf $(BUILD)

data: deps
	./tools/make-data

# Shipping: the Debian package (checked by lintian) and its install test on a
# clean Debian 12 root, the cost table beside other games, the long memcheck
# session, the README's screenshot, and undoing `make play`'s install.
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
	./bench/ship/memcheck-session $(BUILD)/normal/src/shell/brivet_localdata

screenshot: localdata
	./docs/take-screenshot $(BUILD)/normal/src/shell/brivet_localdata

uninstall:
	$(SUDO) cmake --build $(BUILD)/release --target uninstall
