// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
#include "invariants.h"

#include <cstdlib>

namespace {

// Checks a game record and its events against fixed rules, naming the first one broken as text and
// giving an empty string when none is. fresh_game sets the shared state back, namely the tick
// counters, the tally and the rand seed, and registers tally_event as the sink. From then on each
// event the sink hears is counted and tested by broken_event, while broken_invariant looks at the
// record after a command and needs the shown score saved before it.
bool is_flag(int32_t value) { return value == 0 || value == 1; }

void tally_event(GameState*, const GameEvent* event) {
    SinkTally& tally = sink_tally();
    ++tally.events;
    tally.clears += event->type == EV_CLEAR;
    tally.games_lost += event->type == EV_GAME_OVER;
    // Only the first bad event is kept, so later ones cannot hide where the trouble began.
    if (tally.first_bad_event.empty()) tally.first_bad_event = broken_event(*event);
}

}  // namespace

SinkTally& sink_tally() {
    static SinkTally tally;
    return tally;
}

GameState fresh_game(unsigned seed) {
    // The counters live outside the record, so a second game in one process would otherwise start
    // from the first one's values.
    gravity_divider = hurry_divider = spawn_counter = burst_divider = 0;
    sink_tally() = SinkTally{};
    srand(seed);
    GameState game{};
    game.cursor_col = START_CURSOR_COL;
    game.cursor_row = START_CURSOR_ROW;
    game.sink = tally_event;
    return game;
}

std::string broken_event(const GameEvent& event) {
    // 4 lies between EV_START and EV_QUAKE, so the range test alone would let it through.
    if (event.type < EV_START || event.type > EV_QUAKE || event.type == 4)
        return "unknown event " + std::to_string(event.type);
    if (event.type != EV_CLEAR) return "";
    if (event.count < 3) return "a run of fewer than three";
    if (event.points != 5 * event.count - 10) return "run points are not 5n - 10";
    if (event.col < 0 || event.col >= BOARD_COLS || event.row < 0 || event.row >= BOARD_ROWS)
        return "run centre off the board";
    return "";
}

std::string broken_invariant(const GameState& game, const Command& command, int32_t shown_before) {
    // The limit is one column short of the last, so the column right of the cursor is still on the
    // board.
    if (game.cursor_col < 0 || game.cursor_col > BOARD_COLS - 2)
        return "cursor column out of range";
    if (game.cursor_row < 0 || game.cursor_row > BOARD_ROWS - 1) return "cursor row out of range";
    if (game.phase != PHASE_HELP && game.phase != PHASE_RUNNING && game.phase != PHASE_PAUSED &&
        game.phase != PHASE_OVER)
        return "unknown phase " + std::to_string(game.phase);
    for (int32_t c = 0; c < BOARD_COLS; ++c) {
        for (int32_t r = 0; r < BOARD_ROWS; ++r) {
            const Cell& cell = game.board[c][r];
            const char* broken = nullptr;
            if (cell.color < 0 || cell.color > game.color_count)
                broken = "colour out of range";
            else if (cell.burst < 0 || cell.burst > BURST_FRAMES)
                broken = "burst frame out of range";
            else if (cell.matched != 0)
                broken = "matched flag left set";
            else if (!is_flag(cell.falling) || !is_flag(cell.moved))
                broken = "flag not 0 or 1";
            if (broken) return broken + (" at " + std::to_string(c) + "," + std::to_string(r));
        }
    }
    if (game.score < 0) return "negative score";
    if (game.ticks < 0) return "negative tick count";
    if (!is_flag(game.quake_ready) || game.shake < 0 || game.shake > QUAKE_TICKS)
        return "quake state";
    const int32_t step = game.shown_score - shown_before;
    if (command.type == CMD_NEW_GAME) {
        if (game.shown_score != 0) return "new game kept the shown score";
    } else if (command.type == CMD_TICK) {
        if (step < -1 || step > 1) return "shown score jumped";
        // With 3 shown before and a score of 8, a step to 4 passes and a step to 2 fails.
        if (step != 0 && (step > 0) != (game.score > shown_before))
            return "shown score moved away from the score";
    } else if (step != 0) {
        return "shown score moved without a tick";
    }
    return "";
}
