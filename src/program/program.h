// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The program both platforms run: its start-up, what one SDL event does and
// what one tick does, on a game record the program keeps. A platform calls
// the start-up steps in this order with its own calls between them, hands
// every event to program_event and calls program_tick at every tick of its
// own clock. This header is all a platform includes of the layers below: the
// data files' record and the program's endings come with it.
#pragma once

#include <SDL.h>

#include "game/game.h"
#include "media/ending.h"
#include "media/media.h"
#include "program/kept.h"
#include "program/pace.h"

// Start-up, step by step. SDL's services; the caption and the icon; the
// video mode; then the pictures; then the audio device, the music and the
// sound effects; then the game record with its sink, false when out of
// memory. A platform may leave the video mode out where nothing would show it.
void program_start_sdl();
void program_name_window(const DataFiles& files);
void program_open_window();
void program_load_pictures(const DataFiles& files);
void program_load_audio(const DataFiles& files);
bool program_start_game();
// The game as it stands, for the platform's read-outs; null before
// program_start_game.
const GameState* program_game();
// Puts `sink` in the place of the record's sink (program_game()->sink), for a
// platform that hears the game's events itself and hands each on to it.
void program_set_sink(EventSink sink);

enum class LoopStep { go_on, quit };
// Acts on one SDL event: keys through the key table, the pointer to a cell,
// buttons to a swap, the volume keys to the mixer. Never a tick. Returns
// quit for Escape and the window's close.
LoopStep program_event(const SDL_Event& event);
// One tick: CMD_TICK, then exactly one frame.
void program_tick();

// The door of a platform that keeps the running game where the process does
// not last: the program as it stands, to keep (the platform adds its own
// part with kept_write); and a kept game that kept_read passed put in place,
// the record's sink kept and a running game paused, as its player was away.
// Both talk to the mixer for the music's level; the desktop calls neither.
KeptProgram program_kept();
void program_resume(const KeptProgram& kept);
