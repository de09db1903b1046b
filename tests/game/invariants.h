// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The rules that hold after every command, whatever the player does, and a
// driver that plays long random games against them.
#pragma once

#include <cstdint>
#include <string>

#include "game/game.h"

// Names the first rule the record breaks after `command`, or returns an empty
// string. `shown_before` is the shown score before the command.
std::string broken_invariant(const GameState& game, const Command& command, int32_t shown_before);

// Names the first rule an event breaks, or returns an empty string.
std::string broken_event(const GameEvent& event);

// A fresh record as the program starts it, with the tick counters at rest.
GameState fresh_game(unsigned seed);

struct SinkTally {
    int64_t events = 0;
    int64_t clears = 0;
    int64_t games_lost = 0;
    std::string first_bad_event;
};

// The tally of the sink that `fresh_game` registers.
SinkTally& sink_tally();
