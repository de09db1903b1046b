// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "shell/shell.h"

namespace {

// Longer than SDL takes to start anywhere it can, short enough that the
// player is not left wondering.
constexpr auto SAY_AFTER = std::chrono::seconds(1);

}  // namespace

void start_sdl_watched(void (*start_sdl)()) {
    std::mutex lock;
    std::condition_variable returned;
    bool done = false;
    std::thread watch([&] {
        std::unique_lock<std::mutex> held(lock);
        if (returned.wait_for(held, SAY_AFTER, [&] { return done; })) return;
        // SDL starts its video before its audio: what has not started yet is
        // what SDL waits for. The flag is only read.
        const bool video_started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
        std::fprintf(stderr, "Waiting for the %s, which has not answered for a second\n",
                     video_started ? "sound server" : "display");
    });
    start_sdl();
    {
        const std::lock_guard<std::mutex> held(lock);
        done = true;
    }
    returned.notify_one();
    watch.join();
}
