// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// How long the model takes: one tick of a busy game, and one run scan.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "game/game.h"

namespace {

// A game some thousand ticks in: a well half full, blocks falling and bursting.
GameState busy_game() {
    srand(2026);
    GameState game{};
    game_new(&game);
    for (int i = 0; i < 3000 && game.phase == PHASE_RUNNING; ++i) game_tick(&game);
    if (game.phase != PHASE_RUNNING) game_new(&game);
    return game;
}

void count_event(GameState*, const GameEvent* event) {
    // A copy the compiler must keep: reading the event is not optimised away.
    int type = event->type;
    benchmark::DoNotOptimize(type);
}

void BM_Tick(benchmark::State& state) {
    const GameState start = busy_game();
    GameState game = start;
    game.sink = count_event;
    for (auto _ : state) {
        game_tick(&game);
        // A lost game starts over from the busy board, so every tick is a live one.
        if (game.phase != PHASE_RUNNING) game = start;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Tick);

void BM_TickDuringQuake(benchmark::State& state) {
    GameState game = busy_game();
    for (auto _ : state) {
        if (game.shake == 0) game.shake = QUAKE_TICKS;
        game_tick(&game);
        if (game.phase != PHASE_RUNNING) game = busy_game();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TickDuringQuake);

// A full well without a single run: the scan walks every line to its end.
void BM_ScanFullBoardNoRuns(benchmark::State& state) {
    GameState game{};
    game.color_count = COLOR_COUNT;
    for (int32_t c = 0; c < BOARD_COLS; ++c)
        for (int32_t r = 0; r < BOARD_ROWS; ++r)
            game.board[c][r].color = (c + 2 * (r / 2)) % COLOR_COUNT + 1;
    for (auto _ : state) {
        game_scan_runs(&game);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScanFullBoardNoRuns);

// Every row a run: 16 clears, each a pass over the board. Includes a 2 KB copy.
void BM_ScanSixteenClears(benchmark::State& state) {
    GameState start{};
    start.color_count = COLOR_COUNT;
    for (int32_t c = 0; c < BOARD_COLS; ++c)
        for (int32_t r = 0; r < BOARD_ROWS; ++r) start.board[c][r].color = r % 2 + 1;
    GameState game;
    for (auto _ : state) {
        game = start;
        game_scan_runs(&game);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScanSixteenClears);

}  // namespace

BENCHMARK_MAIN();
