// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// How the model's files report what happened: every event goes out through
// here to the sink the platform registered, from whichever file raises it.
#pragma once

#include "game/game.h"

// Hands the event to the registered sink, if any.
void game_emit(GameState* game, const GameEvent& event);
void game_emit(GameState* game, EventType type);
