// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "web/clock.h"

#include "program/pace.h"

namespace {

// Keeps at most MOST_DUE_AT_ONCE periods due by now_ms.
void drop_missed(double& next_ms, double period_ms, double now_ms) {
    // One less than the limit, because the period falling due at now_ms counts too: with a limit
    // of 4, a period of 10 and now at 100, those due at 70, 80, 90 and 100 remain.
    const double earliest = now_ms - (MOST_DUE_AT_ONCE - 1) * period_ms;
    if (next_ms < earliest) next_ms = earliest;
}

}  // namespace

void clock_start(Clock& clock, double now_ms) {
    clock = Clock{};
    clock.next_tick_ms = now_ms;
}

void clock_key_pressed(Clock& clock, int32_t key, double now_ms) {
    clock.key_held = true;
    clock.held_key = key;
    clock.next_repeat_ms = now_ms + KEY_REPEAT_DELAY_MS;
}

void clock_key_released(Clock& clock, int32_t key) {
    // Releasing an older key leaves the newer one repeating: press A, press B, release A, and B
    // goes on.
    if (clock.key_held && clock.held_key == key) clock.key_held = false;
}

void clock_drop_missed(Clock& clock, double now_ms) {
    drop_missed(clock.next_tick_ms, TICK_MS, now_ms);
    if (clock.key_held) drop_missed(clock.next_repeat_ms, KEY_REPEAT_INTERVAL_MS, now_ms);
}

void clock_resume(Clock& clock, uint32_t ticks_run) {
    clock.ticks_run = ticks_run;
    clock.key_held = false;
}

ClockStep clock_next_due(Clock& clock, double now_ms) {
    const bool tick_due = clock.next_tick_ms <= now_ms;
    const bool repeat_due = clock.key_held && clock.next_repeat_ms <= now_ms;
    if (tick_due && (!repeat_due || clock.next_tick_ms <= clock.next_repeat_ms)) {
        // Stepping from the due time, not from now_ms, keeps late calls from stretching the
        // schedule; the caller asks again until none to collect every step due.
        clock.next_tick_ms += TICK_MS;
        ++clock.ticks_run;
        return ClockStep::tick;
    }
    if (repeat_due) {
        clock.next_repeat_ms += KEY_REPEAT_INTERVAL_MS;
        return ClockStep::repeat;
    }
    return ClockStep::none;
}
