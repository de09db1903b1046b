// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The paces of the platforms' clocks, free of SDL: the browser's clock and
// its test read them with no SDL at all. It belongs to the program's
// contract (program.h includes it).
#pragma once

#include <cstdint>

// The period of the ticks the platform's clock runs.
constexpr uint32_t TICK_MS = 40;
// The most ticks a platform's clock has waiting at once: enough to ride out
// a frame or two late, never enough to crowd out the player's input, and
// after a stall or a hidden tab the game goes on from where it stood.
constexpr int MOST_TICKS_WAITING = 3;
// A held key repeats this long after its press, then at this pace: not SDL's
// default timing, and the same on every platform.
constexpr int KEY_REPEAT_DELAY_MS = 100;
constexpr int KEY_REPEAT_INTERVAL_MS = 40;
