// The model's own helpers, shared between its files and not part of its contract.
#pragma once

#include "game/game.h"

// Hands the event to the registered sink, if any.
void game_emit(GameState* game, const GameEvent& event);
void game_emit(GameState* game, EventType type);

void game_move_cursor(GameState* game, int32_t type);
void game_point(GameState* game, int32_t col, int32_t row);
void game_pause(GameState* game);
void game_swap(GameState* game);
void game_quake(GameState* game);
