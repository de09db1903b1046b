// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The browser edition's clock. The page calls the loop once per animation
// frame, at whatever rate the browser likes; the clock turns the time that
// passed into the ticks and key repeats that fell due, in their order, as
// the desktop's timer thread and SDL's key repeat would have posted them,
// at the periods the program states.
#pragma once

#include <cstdint>

#include "program/pace.h"

// After a hidden tab or a stalled machine the game goes on from where it
// stood instead of racing through every tick it missed: no more ticks at
// once than the desktop lets wait.
constexpr int MOST_DUE_AT_ONCE = MOST_TICKS_WAITING;

struct Clock {
    double next_tick_ms;
    uint32_t ticks_run;
    bool key_held;
    int32_t held_key;  // the key symbol that repeats while key_held
    double next_repeat_ms;
};

enum class ClockStep { none, tick, repeat };

// The first tick is due at once, the next TICK_MS later: the page's first
// frame waits for no period of the clock.
void clock_start(Clock& clock, double now_ms);
// The last key pressed is the one that repeats, until it is released.
void clock_key_pressed(Clock& clock, int32_t key, double now_ms);
void clock_key_released(Clock& clock, int32_t key);
// Drops what fell due beyond MOST_DUE_AT_ONCE of each kind; called once
// before the steps of one call of the loop are taken.
void clock_drop_missed(Clock& clock, double now_ms);
// The earliest tick or repeat due by now_ms, taken off the schedule; a tick
// and a repeat due at the same moment come tick first. none when nothing is due.
ClockStep clock_next_due(Clock& clock, double now_ms);
// A kept game comes back: the ticks are counted on from the kept count, and
// no key is held (none is across a reload); the next tick stays due when it was.
void clock_resume(Clock& clock, uint32_t ticks_run);
