// The desktop program's own machinery around the game: the clock and the
// loop that waits for SDL's events and hands each tick and each other event
// to the program.
#pragma once

#include <SDL.h>

#include "game/game.h"

// The timer posts each tick as an SDL_USEREVENT with this code, carrying no
// data; the desktop's own, as the browser runs its ticks directly.
constexpr int TICK_EVENT_CODE = 0;
// Ticks that may wait in the queue at once: enough to ride out a frame or
// two late, never enough to crowd out the player's input.
constexpr int MOST_TICKS_WAITING = 3;

// Posts one tick to the event queue unless MOST_TICKS_WAITING are already
// there; runs on the timer's own thread.
Uint32 timer_callback(Uint32 interval, void* param);
// Counts one tick as taken from the queue; the loop calls it for each.
void take_tick();

// Runs until the player quits (0) or waiting for events fails (1).
int run_event_loop(GameState* game);
