// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The desktop program's own machinery around the game: the clock and the
// loop that waits for SDL's events and hands each tick and each other event
// to the program.
#pragma once

#include <SDL.h>

// Posts one tick to the event queue unless MOST_TICKS_WAITING are already
// there; runs on the timer's own thread.
Uint32 timer_callback(Uint32 interval, void* param);
// The interval to ask for from a timer that times each period from when its
// callback ran, so that the ticks keep to a grid of period_ms from the first
// and a late callback delays one tick, not all after it. due_us is the tick
// due now, updated to the next. Behind the grid the ticks catch up, one a
// millisecond; a grid ten periods behind starts anew.
Uint32 interval_to_next_tick(Uint32 period_ms, long long now_us, long long& due_us);
// From here on timer_callback returns interval_to_next_tick: on sdl12-compat,
// whose timer (SDL2's) times each period from the callback. Classic SDL keeps
// its own grid and rounds any other interval to 10 ms: there it returns the
// interval it is given. Called before the timer starts.
void keep_ticks_on_grid();
// Counts one tick as taken from the queue; the loop calls it for each.
void take_tick();

// Runs `start_sdl`, SDL_Init, and when it has not returned within a second,
// says on stderr what it waits for: a sound server or a display that
// accepted SDL and never answers holds it for half a minute, or for ever.
void start_sdl_watched(void (*start_sdl)());
// At the very start: a closed standard stream is opened on /dev/null, and
// a write to a pipe nobody reads fails instead of ending the process.
void keep_standard_streams();
// False when SDL, left to choose, fell back to a video driver that shows
// nothing (sdl12-compat does without a display): there is then no window to
// play in. A driver the user named is always taken as drawing.
bool video_draws_somewhere();
// Whether the SDL 1.2 loaded is sdl12-compat, asked of the library itself;
// callable before SDL starts.
bool linked_to_sdl12_compat();
// Before SDL starts, the slack the timer's thread will have: on classic SDL
// a few milliseconds, which gather its wake-ups without moving a tick; none
// on sdl12-compat, whose timer then slows; BRIVET_TIMER_SLACK_US, where the
// player set it, on either. tighten_main_thread, right after SDL_Init, takes
// it back from the main thread and the threads it starts later.
void loosen_timer_thread();
void tighten_main_thread();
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
// window_scale_for the desktop; a factor of the player's outside 1 to 10,
// or no number, is ignored with a line on stdout. The game's window stays its own size; only
// the library draws it larger. Called after SDL starts and before the video
// mode; classic SDL cannot scale, and is not asked anything.
void scale_window_to_screen();

// Runs until the player quits (0) or waiting for events fails (1).
int run_event_loop();
