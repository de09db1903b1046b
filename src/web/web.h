// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What the browser edition's loop shares with the page's probes.
#pragma once

#include <cstdint>

#include "web/glibc_rand.h"

// The ticks the loop has run since start-up, or since the game it kept
// began for a game that came back.
uint32_t ticks_run();
// A kept game came back: its count of ticks goes on, with no key held.
void resume_ticks(uint32_t ticks_run);
// The generator the game's srand and rand run on.
GlibcRand& game_generator();

// The time the ticks took, each with its frame, on the page's clock.
struct TickCost {
    double total_ms;
    double longest_ms;
};
const TickCost& tick_cost();
