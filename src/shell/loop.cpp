// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "program/program.h"
#include "shell/shell.h"

namespace {

// Ticks posted and not yet taken by the loop. Kept below a few, so that a
// slow frame never fills the queue with ticks and crowds out the keys, the
// window's close and the quit a signal brings.
std::atomic<int> ticks_waiting{0};

// Set before the timer starts, where the timer times each period from when
// its callback ran; read on the timer's thread only after.
std::atomic<bool> ticks_on_grid{false};
// When the next tick is due, in microseconds of the steady clock; the
// timer's thread's own.
long long next_tick_due_us = 0;
// How far behind the grid the ticks still catch up, one every millisecond.
constexpr long long GRID_CATCH_UP_PERIODS = 10;

long long steady_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Uint32 interval_to_next_tick(Uint32 period_ms, long long now_us, long long& due_us) {
    const long long period_us = period_ms * 1000LL;
    due_us += period_us;
    // A few periods behind, on a busy machine, the ticks catch up; further
    // (not started, a stalled or suspended machine) they start anew from now.
    if (now_us - due_us > GRID_CATCH_UP_PERIODS * period_us || due_us - now_us > 2 * period_us) {
        due_us = now_us + period_us;
    }
    // 0 would end the timer.
    return static_cast<Uint32>(std::max(1LL, (due_us - now_us + 500) / 1000));
}

void keep_ticks_on_grid() { ticks_on_grid = true; }

Uint32 timer_callback(Uint32 interval, void*) {
    // A tick not posted, over the limit or refused by a full queue, is lost.
    if (ticks_waiting.load() < MOST_TICKS_WAITING) {
        ++ticks_waiting;
        // A tick is an SDL_USEREVENT of code 0 carrying no data.
        SDL_Event tick{};
        tick.type = SDL_USEREVENT;
        if (SDL_PushEvent(&tick) != 0) --ticks_waiting;
    }
    if (!ticks_on_grid.load()) return interval;
    return interval_to_next_tick(TICK_MS, steady_us(), next_tick_due_us);
}

void take_tick() {
    if (ticks_waiting.load() > 0) --ticks_waiting;
}

int run_event_loop() {
    SDL_Event event;
    // Anything but 1 is a failure: a shut-down SDL may answer 0 or -1.
    while (SDL_WaitEvent(&event) == 1) {
        // Every user event is a tick: the timer posts no other, and the loop
        // does not read its code.
        if (event.type == SDL_USEREVENT) {
            take_tick();
            program_tick();
        } else if (program_event(event) == LoopStep::quit) {
            return EXIT_SUCCESS;
        }
    }
    std::fprintf(stderr, "Can't wait for events: %s\n", SDL_GetError());
    return EXIT_FAILURE;
}
