// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What the browser edition's loop shares with the page's probes.
#pragma once

#include <cstdint>

// The ticks the loop has run since start-up.
uint32_t ticks_run();

// The time the ticks took, each with its frame, on the page's clock.
struct TickCost {
    double total_ms;
    double longest_ms;
};
const TickCost& tick_cost();
