// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "media/ending.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<bool> own_ending{false};

}  // namespace

void exit_program(int status) {
    own_ending = true;
    std::exit(status);
}

void shut_down_at_exit() {
    if (own_ending) {
        SDL_Quit();
        return;
    }
    // An exit from inside a library, the display's fatal error above all.
    // SDL's threads still run and would call into libraries being unloaded
    // under them, so the process ends here, as a failure, its lines out.
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}
