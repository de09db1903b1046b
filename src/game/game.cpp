// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The game record: creation, a new game with its random board, and the
// routing of every command by its type and the phase.
#include "game/game.h"

#include <cstdlib>
#include <ctime>

#include "game/emit.h"
#include "game/rules.h"

namespace {

// Rows above this one start every game empty.
constexpr int32_t FIRST_FILLED_ROW = 4;

void fill_board(GameState* game) {
    for (int32_t row = 0; row < BOARD_ROWS; ++row) {
        for (int32_t col = 0; col < BOARD_COLS; ++col) {
            Cell& cell = game->board[col][row];
            cell = Cell{};
            if (row < FIRST_FILLED_ROW) continue;
            // An odd draw leaves a gap; an even one is followed by the colour's draw.
            if (rand() & 1) continue;
            cell.color = rand() % game->color_count + 1;
        }
    }
}

}  // namespace

GameState* game_create() {
    srand(static_cast<unsigned>(time(nullptr)));
    auto* game = static_cast<GameState*>(calloc(1, sizeof(GameState)));
    if (!game) return nullptr;
    game->cursor_col = START_CURSOR_COL;
    game->cursor_row = START_CURSOR_ROW;
    return game;
}

void game_set_sink(GameState* game, EventSink sink) { game->sink = sink; }

void game_new(GameState* game) {
    game->color_count = COLOR_COUNT;
    game->phase = PHASE_RUNNING;
    game->score = 0;
    game->shown_score = 0;
    game->ticks = 0;
    game->quake_ready = 1;
    game->shake = 0;
    fill_board(game);
    game_emit(game, EV_START);
}

int game_command(GameState* game, const Command* command) {
    const bool running = game->phase == PHASE_RUNNING;
    // Read as unsigned so that negative codes fall outside the range too.
    switch (static_cast<uint32_t>(command->type)) {
        case CMD_NEW_GAME:
            game_new(game);
            break;
        case CMD_UP:
        case CMD_DOWN:
        case CMD_LEFT:
        case CMD_RIGHT:
            game_move_cursor(game, command->type);
            break;
        case CMD_POINT:
            game_point(game, command->col, command->row);
            break;
        case CMD_PAUSE:
            game_pause(game);
            break;
        case CMD_TICK:
            if (running) game_tick(game);
            break;
        case CMD_SWAP:
            if (running) game_swap(game);
            break;
        case CMD_QUAKE:
            if (running) game_quake(game);
            break;
        default:
            break;
    }
    return 0;
}
