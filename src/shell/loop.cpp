// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "program/program.h"
#include "shell/shell.h"

namespace {

// Ticks posted and not yet taken by the loop. Kept below a few, so that a
// slow frame never fills the queue with ticks and crowds out the keys, the
// window's close and the quit a signal brings.
std::atomic<int> ticks_waiting{0};

}  // namespace

Uint32 timer_callback(Uint32 interval, void*) {
    // A tick not posted, over the limit or refused by a full queue, is lost.
    if (ticks_waiting.load() < MOST_TICKS_WAITING) {
        ++ticks_waiting;
        // A tick is an SDL_USEREVENT of code 0 carrying no data.
        SDL_Event tick{};
        tick.type = SDL_USEREVENT;
        if (SDL_PushEvent(&tick) != 0) --ticks_waiting;
    }
    return interval;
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
