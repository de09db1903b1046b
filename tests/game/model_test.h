// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Shared fixture of the model's tests: a record built by hand, a sink that
// records what it hears, and the tick counters driven from a known point.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/game.h"

struct HeardEvent {
    GameEvent event;
    int32_t score;  // the record's score while the sink ran
    int32_t phase;
};

inline std::vector<HeardEvent> heard;

inline void record_event(GameState* game, const GameEvent* event) {
    heard.push_back({*event, game->score, game->phase});
}

inline std::vector<int32_t> heard_types() {
    std::vector<int32_t> types;
    for (const HeardEvent& h : heard) types.push_back(h.event.type);
    return types;
}

inline void set_counters(int32_t gravity, int32_t hurry, int32_t spawn, int32_t burst) {
    gravity_divider = gravity;
    hurry_divider = hurry;
    spawn_counter = spawn;
    burst_divider = burst;
}

// True when the two records hold the same game, field by field.
inline bool same_game(const GameState& a, const GameState& b) {
    for (int32_t c = 0; c < BOARD_COLS; ++c) {
        for (int32_t r = 0; r < BOARD_ROWS; ++r) {
            const Cell& x = a.board[c][r];
            const Cell& y = b.board[c][r];
            if (x.color != y.color || x.falling != y.falling || x.moved != y.moved ||
                x.burst != y.burst || x.matched != y.matched)
                return false;
        }
    }
    return a.phase == b.phase && a.color_count == b.color_count && a.cursor_col == b.cursor_col &&
           a.cursor_row == b.cursor_row && a.score == b.score && a.shown_score == b.shown_score &&
           a.ticks == b.ticks && a.quake_ready == b.quake_ready && a.shake == b.shake &&
           a.sink == b.sink;
}

// Keeps drops away while a test looks at something else.
constexpr int32_t NO_DROP = -1000000;

class ModelTest : public ::testing::Test {
protected:
    GameState game{};

    void SetUp() override {
        set_counters(0, 0, 0, 0);
        heard.clear();
        game = GameState{};
        game.cursor_col = START_CURSOR_COL;
        game.cursor_row = START_CURSOR_ROW;
        game.sink = record_event;
        srand(1);
    }

    // A running game on an empty board, as if just started with no fill.
    void start_empty() {
        game.phase = PHASE_RUNNING;
        game.color_count = COLOR_COUNT;
        game.quake_ready = 1;
    }

    Cell& at(int32_t col, int32_t row) { return game.board[col][row]; }

    void put(int32_t col, int32_t row, int32_t color, int32_t burst = 0, int32_t falling = 0) {
        at(col, row) = Cell{color, falling, 0, burst, 0};
    }

    void command(int32_t type, int32_t col = 0, int32_t row = 0) {
        const Command cmd{type, col, row};
        EXPECT_EQ(game_command(&game, &cmd), 0);
    }

    void tick(int32_t times = 1) {
        for (int32_t i = 0; i < times; ++i) command(CMD_TICK);
    }
};
