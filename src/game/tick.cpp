// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The clock-driven step: knock-outs, gravity, the danger check, drops, the
// burst animation, the run scan and the score roll, in that order.
#include <algorithm>
#include <cstdlib>

#include "game/emit.h"

int32_t gravity_divider;
int32_t hurry_divider;
int32_t spawn_counter;
int32_t burst_divider;

namespace {

constexpr int32_t BOTTOM_ROW = BOARD_ROWS - 1;

// Every counter is read and stored plus one; its step is due when the value
// read has reached the threshold, and then the count starts again.
bool counter_due(int32_t& counter, int32_t threshold) {
    const int32_t read = counter;
    counter = read + 1;
    if (read < threshold) return false;
    counter = 0;
    return true;
}

int32_t spawn_interval(int32_t ticks) {
    return FIRST_SPAWN_THRESHOLD - std::min(ticks / TICKS_PER_PACE_STEP, MOST_PACE_STEPS);
}

void knock_out(GameState* game) {
    if (game->shake == 0) return;
    game->board[rand() % BOARD_COLS][BOTTOM_ROW] = Cell{};
    --game->shake;
}

void gravity_step(GameState* game) {
    for (auto& column : game->board) {
        for (int32_t row = 1; row < BOARD_ROWS; ++row) {
            Cell& above = column[row - 1];
            Cell& below = column[row];
            // A block that has just arrived above moves on only in the next step.
            if (above.moved) continue;
            if (below.color != 0 || above.color == 0) {
                below.falling = 0;
                continue;
            }
            below = above;
            below.moved = 1;
            below.falling = 1;
            above.color = 0;
        }
    }
}

void check_danger(GameState* game) {
    for (const auto& column : game->board) {
        const Cell& cell = column[DANGER_ROW];
        if (cell.color != 0 && cell.falling == 0) {
            game_emit(game, EV_HURRY);
            return;
        }
    }
}

void drop_block(GameState* game) {
    Cell& top = game->board[rand() % BOARD_COLS][0];
    if (top.color != 0) {
        game->phase = PHASE_OVER;
        game_emit(game, EV_GAME_OVER);
    }
    // The drop goes ahead even onto a full column: the new block replaces the old.
    top = Cell{rand() % game->color_count + 1, 0, 0, 0, 0};
}

void advance_bursts(GameState* game) {
    for (auto& column : game->board) {
        for (Cell& cell : column) {
            if (cell.color == 0 || cell.burst <= 0) continue;
            if (cell.burst++ >= BURST_FRAMES) cell = Cell{};
        }
    }
}

void roll_score(GameState* game) {
    if (game->shown_score == game->score) return;
    game->shown_score += game->shown_score < game->score ? 1 : -1;
    game_emit(game, EV_SCORE_STEP);
}

}  // namespace

void game_tick(GameState* game) {
    knock_out(game);
    for (auto& column : game->board) {
        for (Cell& cell : column) cell.moved = 0;
    }
    if (counter_due(gravity_divider, GRAVITY_THRESHOLD)) gravity_step(game);
    if (counter_due(hurry_divider, HURRY_THRESHOLD)) check_danger(game);
    if (game->phase == PHASE_RUNNING) ++game->ticks;
    if (counter_due(spawn_counter, spawn_interval(game->ticks))) {
        drop_block(game);
        game_emit(game, EV_NEW_BLOCK);
    }
    if (counter_due(burst_divider, BURST_THRESHOLD)) advance_bursts(game);
    game_scan_runs(game);
    roll_score(game);
}
