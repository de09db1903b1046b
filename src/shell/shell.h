// The program's own machinery around the game: loading what it shows and
// plays, the clock, and the loop that turns SDL's events into commands.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "game/game.h"

constexpr Uint32 TICK_MS = 40;

constexpr int WINDOW_WIDTH = BOARD_COLS * CELL_SIZE + 3;
constexpr int WINDOW_HEIGHT = BOARD_ROWS * CELL_SIZE + 3;
constexpr const char* WINDOW_CAPTION = "Game";

// Gives the window its icon; a missing or broken icon is no reason to stop.
void set_window_icon(const char* path);
// Loads a picture in the screen's format with alpha, or ends the process.
SDL_Surface* load_image(const char* path);
// Opens the audio device, starts the music and loads every sound effect.
// Goes on silent without a device or without music; a missing effect ends
// the process.
void load_audio();

// Posts one tick to the event queue; runs on the timer's own thread.
Uint32 timer_callback(Uint32 interval, void* param);

enum class LoopStep { go_on, quit };
// Acts on one event. The command record is the loop's own and lives as long
// as the loop: only CMD_POINT sets its col and row.
LoopStep handle_event(GameState* game, const SDL_Event& event, Command& command);
// Runs until the player quits (0) or waiting for events fails (1).
int run_event_loop(GameState* game);
