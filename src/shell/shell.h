// The desktop program's own machinery around the game: the clock and the
// loop that waits for SDL's events and hands each to the shared input code.
#pragma once

#include <SDL.h>

#include "game/game.h"

// Posts one tick to the event queue; runs on the timer's own thread.
Uint32 timer_callback(Uint32 interval, void* param);

// Runs until the player quits (0) or waiting for events fails (1).
int run_event_loop(GameState* game);
