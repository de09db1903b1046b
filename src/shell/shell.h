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

// At the very start: a closed standard stream is opened on /dev/null, and
// a write to a pipe nobody reads fails instead of ending the process.
void keep_standard_streams();
// False when SDL, left to choose, fell back to a video driver that shows
// nothing (sdl12-compat does without a display): there is then no window to
// play in. A driver the user named is always taken as drawing.
bool video_draws_somewhere();
// On sdl12-compat, unless the player has set SDL2's hints for it, asks for
// SDL2's software framebuffer: the same pixels as its default OpenGL path,
// for a fraction of the CPU and the memory where OpenGL runs in software.
// Called before SDL starts; classic SDL has only the one path.
void prefer_software_framebuffer();
// The largest whole factor whose window fits in nine tenths of a screen of
// this size each way; 1 when not even twice fits, or the size is unknown (0).
int window_scale_for(int screen_width, int screen_height);
// On sdl12-compat, unless the player chose a method, asks for the window to
// be scaled by nearest neighbour. Called before SDL starts.
void prefer_square_pixels();
// On sdl12-compat, unless the player chose a factor, scales the window by
// window_scale_for the desktop. The game's window stays its own size; only
// the library draws it larger. Called after SDL starts and before the video
// mode; classic SDL cannot scale, and is not asked anything.
void scale_window_to_screen();

// Runs until the player quits (0) or waiting for events fails (1).
int run_event_loop(GameState* game);
