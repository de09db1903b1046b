// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The run scan: three or more blocks of one colour in a row or a column burst
// and score the moment the scan finds them.
#include "game/emit.h"

namespace {

constexpr int32_t MIN_RUN = 3;

// A bursting or falling block may begin a run but never continue one.
bool continues_run(const Cell& cell, const Cell& before) {
    return cell.color != 0 && cell.color == before.color && cell.burst == 0 && cell.falling == 0;
}

// Walks one line a position past its end, so that a run touching the edge of
// the well closes too, and clears each run as soon as it closes.
template <typename CellAt>
void scan_line(GameState* game, int32_t length, CellAt cell_at) {
    int32_t run = 1;
    for (int32_t pos = 0; pos <= length; ++pos) {
        if (pos > 0 && pos < length && continues_run(cell_at(pos), cell_at(pos - 1))) {
            ++run;
            continue;
        }
        if (run >= MIN_RUN) {
            for (int32_t k = pos - run; k < pos; ++k) cell_at(k).matched = 1;
            game_clear_matched(game);
        }
        run = 1;
    }
}

}  // namespace

void game_scan_runs(GameState* game) {
    for (int32_t row = 0; row < BOARD_ROWS; ++row) {
        scan_line(game, BOARD_COLS, [&](int32_t col) -> Cell& { return game->board[col][row]; });
    }
    for (int32_t col = 0; col < BOARD_COLS; ++col) {
        scan_line(game, BOARD_ROWS, [&](int32_t row) -> Cell& { return game->board[col][row]; });
    }
}

void game_clear_matched(GameState* game) {
    int32_t count = 0;
    int32_t col_sum = 0;
    int32_t row_sum = 0;
    for (int32_t col = 0; col < BOARD_COLS; ++col) {
        for (int32_t row = 0; row < BOARD_ROWS; ++row) {
            Cell& cell = game->board[col][row];
            if (!cell.matched) continue;
            if (cell.burst == 0) cell.burst = 1;
            cell.matched = 0;
            ++count;
            col_sum += col;
            row_sum += row;
        }
    }
    // Nothing marked means nothing to score; this also keeps the means defined.
    if (count == 0) return;
    const int32_t points = 5 * count - 10;
    game_emit(game, GameEvent{EV_CLEAR, points, count, col_sum / count, row_sum / count});
    game->score += points;
}
