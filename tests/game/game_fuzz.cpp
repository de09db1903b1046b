// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// libFuzzer target: the input bytes are a stream of commands, and every rule
// of the record must hold after each one.
#include <cstdio>
#include <cstdlib>

#include "invariants.h"

namespace {

void fail(const char* what) {
    fprintf(stderr, "broken: %s\n", what);
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    GameState game = fresh_game(data[0] | data[1] << 8);
    const Command start{CMD_NEW_GAME, 0, 0};
    game_command(&game, &start);
    for (size_t i = 2; i < size; ++i) {
        const uint8_t byte = data[i];
        // The low nibble picks the command (10 and up are not commands); the
        // high nibble repeats a tick or carries a pointed cell.
        Command command{byte & 0x0f, 0, 0};
        int repeats = 1;
        if (command.type == CMD_TICK) repeats = (byte >> 4) * 4 + 1;
        if (command.type == CMD_POINT && i + 1 < size) {
            command.col = static_cast<int8_t>(data[++i]) / 16;
            command.row = static_cast<int8_t>(data[i]) % 24;
        }
        if (command.type == 15) command.type = -(byte >> 4) - 1;
        for (int r = 0; r < repeats; ++r) {
            const int32_t shown_before = game.shown_score;
            game_command(&game, &command);
            const std::string broken = broken_invariant(game, command, shown_before);
            if (!broken.empty()) fail(broken.c_str());
            if (!sink_tally().first_bad_event.empty()) fail(sink_tally().first_bad_event.c_str());
        }
    }
    return 0;
}
