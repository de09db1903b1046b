// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The commands game_command routes to, shared between the model's files and
// not part of its contract.
#pragma once

#include "game/game.h"

void game_move_cursor(GameState* game, int32_t type);
void game_point(GameState* game, int32_t col, int32_t row);
void game_pause(GameState* game);
void game_swap(GameState* game);
void game_quake(GameState* game);
