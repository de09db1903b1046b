// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The player's commands: cursor moves, pointing, pause, swap and earthquake.
#include <algorithm>
#include <utility>

#include "game/emit.h"
#include "game/rules.h"

namespace {

// The cursor is two cells wide, so its left cell never reaches the last column.
constexpr int32_t CURSOR_LAST_COL = BOARD_COLS - 2;
constexpr int32_t CURSOR_LAST_ROW = BOARD_ROWS - 1;

}  // namespace

void game_move_cursor(GameState* game, int32_t type) {
    switch (type) {
        case CMD_UP:
            if (game->cursor_row > 0) --game->cursor_row;
            break;
        case CMD_DOWN:
            if (game->cursor_row < CURSOR_LAST_ROW) ++game->cursor_row;
            break;
        case CMD_LEFT:
            if (game->cursor_col > 0) --game->cursor_col;
            break;
        case CMD_RIGHT:
            if (game->cursor_col < CURSOR_LAST_COL) ++game->cursor_col;
            break;
        default:
            break;
    }
}

void game_point(GameState* game, int32_t col, int32_t row) {
    game->cursor_col = std::clamp(col, 0, CURSOR_LAST_COL);
    game->cursor_row = std::clamp(row, 0, CURSOR_LAST_ROW);
}

void game_pause(GameState* game) {
    if (game->phase == PHASE_RUNNING) {
        game->phase = PHASE_PAUSED;
    } else if (game->phase == PHASE_PAUSED) {
        game->phase = PHASE_RUNNING;
    }
}

void game_swap(GameState* game) {
    const int32_t col = game->cursor_col;
    const int32_t row = game->cursor_row;
    std::swap(game->board[col][row], game->board[col + 1][row]);
}

void game_quake(GameState* game) {
    if (!game->quake_ready) return;
    game->quake_ready = 0;
    game->shake = QUAKE_TICKS;
    // The sink hears of the quake before the price is taken.
    game_emit(game, EV_QUAKE);
    game->score = game->score >= QUAKE_PRICE ? game->score - QUAKE_PRICE : 0;
}
