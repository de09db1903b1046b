// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "game/emit.h"

void game_emit(GameState* game, const GameEvent& event) {
    if (game->sink) game->sink(game, &event);
}

void game_emit(GameState* game, EventType type) { game_emit(game, GameEvent{type, 0, 0, 0, 0}); }
