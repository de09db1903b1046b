// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The program both platforms run: its start-up, what one SDL event does and
// what one tick does. A platform opens SDL, calls the start-up steps in this
// order with its own calls between them, hands every event to program_event
// and calls program_tick at every tick of its own clock.
#pragma once

#include <SDL.h>

#include "game/game.h"
#include "media/media.h"

// The period of the ticks the platform's clock runs.
constexpr Uint32 TICK_MS = 40;
// The most ticks a platform's clock has waiting at once: enough to ride out
// a frame or two late, never enough to crowd out the player's input, and
// after a stall or a hidden tab the game goes on from where it stood.
constexpr int MOST_TICKS_WAITING = 3;
// A held key repeats this long after its press, then at this pace: not SDL's
// default timing, and the same on every platform.
constexpr int KEY_REPEAT_DELAY_MS = 100;
constexpr int KEY_REPEAT_INTERVAL_MS = 40;

// Start-up, step by step. The caption and the icon; the video mode; then the
// pictures; then the audio device, the music and the sound effects; then the
// game record with its sink, null when out of memory. A platform may leave
// the video mode out where nothing would show it.
void program_name_window(const DataFiles& files);
void program_open_window();
void program_load_pictures(const DataFiles& files);
void program_load_audio(const DataFiles& files);
GameState* program_start_game();
// The record program_start_game made, null before.
const GameState* program_game();

enum class LoopStep { go_on, quit };
// Acts on one SDL event: keys through the key table, the pointer to a cell,
// buttons to a swap, the volume keys to the mixer. Never a tick. The command
// record is the loop's own and lives as long as the loop: only CMD_POINT sets
// its col and row. Returns quit for Escape and the window's close.
LoopStep program_event(GameState* game, const SDL_Event& event, Command& command);
// One tick: CMD_TICK, then exactly one frame.
void program_tick(GameState* game, Command& command);
