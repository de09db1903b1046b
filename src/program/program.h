// What every platform does with one SDL event: keys through the key table,
// the pointer to a cell, buttons to a swap, the volume keys to the mixer, a
// tick event to CMD_TICK and one frame. The platform only waits for events
// (or polls them) and posts the ticks; it hands each event to handle_event.
#pragma once

#include <SDL.h>

#include "game/game.h"

// The period of the tick events the platform posts.
constexpr Uint32 TICK_MS = 40;
// A tick is an SDL_USEREVENT with this code, carrying no data.
constexpr int TICK_EVENT_CODE = 0;
// A held key repeats this long after its press, then at this pace: not SDL's
// default timing, and the same on every platform.
constexpr int KEY_REPEAT_DELAY_MS = 100;
constexpr int KEY_REPEAT_INTERVAL_MS = 40;

enum class LoopStep { go_on, quit };
// Acts on one event. The command record is the loop's own and lives as long
// as the loop: only CMD_POINT sets its col and row. Returns quit for Escape
// and the window's close.
LoopStep handle_event(GameState* game, const SDL_Event& event, Command& command);
