// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include <sys/prctl.h>

#include <cerrno>
#include <cstdlib>

#include "shell/shell.h"

namespace {

// The player's own slack for the timer's thread, in microseconds; 0 leaves
// the system's.
constexpr const char* SLACK_SETTING = "BRIVET_TIMER_SLACK_US";
// Classic SDL's timer thread wakes every millisecond to look for a timer due,
// and fires one up to a tenth of its period early: a few milliseconds of
// slack let the kernel gather those wake-ups without moving a tick.
constexpr long CLASSIC_SDL_SLACK_US = 4000;
constexpr long MOST_SLACK_US = 1000000;

// The slack the player asked for, or -1 for none asked or not a number of
// microseconds the kernel takes.
long chosen_slack_us() {
    const char* chosen = std::getenv(SLACK_SETTING);
    if (chosen == nullptr || chosen[0] == '\0') return -1;
    char* end = nullptr;
    errno = 0;
    const long us = std::strtol(chosen, &end, 10);
    if (errno != 0 || *end != '\0' || us < 0 || us > MOST_SLACK_US) return -1;
    return us;
}

}  // namespace

void loosen_timer_thread() {
    long us = chosen_slack_us();
    if (us < 0) us = linked_to_sdl12_compat() ? 0 : CLASSIC_SDL_SLACK_US;
    // The threads SDL starts inherit the slack of the thread that starts them.
    if (us > 0) prctl(PR_SET_TIMERSLACK, us * 1000L);
}

void tighten_main_thread() {
    // Back to the slack the process started with; 0 means just that.
    prctl(PR_SET_TIMERSLACK, 0L);
}
