// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What the page and its tests can read of the running game: the tick count
// and the time the ticks took, the phase, the cursor, the earthquake, the
// score, the colours dealt, the tick counters and the board as the live
// record holds them now (a tick may have changed them since the last frame),
// the board's size, and the events the game reported (the journal). None of
// these write anything.
#include <emscripten.h>

#include <array>

#include "program/program.h"
#include "web/journal.h"
#include "web/web.h"

namespace {

// A field of a cell or of the record, named so that every clang-format writes
// the pointer-to-member alike.
using CellField = int32_t Cell::*;
using GameField = int32_t GameState::*;

// Off the board, or before the game record exists, reads as -1.
int32_t cell_field(int32_t col, int32_t row, CellField field) {
    const GameState* game = program_game();
    if (game == nullptr || col < 0 || col >= BOARD_COLS || row < 0 || row >= BOARD_ROWS) return -1;
    return game->board[col][row].*field;
}

int32_t game_field(GameField field) {
    const GameState* game = program_game();
    return game == nullptr ? -1 : game->*field;
}

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE uint32_t brivet_ticks_run() { return ticks_run(); }
EMSCRIPTEN_KEEPALIVE double brivet_tick_ms_total() { return tick_cost().total_ms; }
EMSCRIPTEN_KEEPALIVE double brivet_tick_ms_longest() { return tick_cost().longest_ms; }
EMSCRIPTEN_KEEPALIVE int32_t brivet_phase() { return game_field(&GameState::phase); }
EMSCRIPTEN_KEEPALIVE int32_t brivet_cursor_col() { return game_field(&GameState::cursor_col); }
EMSCRIPTEN_KEEPALIVE int32_t brivet_cursor_row() { return game_field(&GameState::cursor_row); }
EMSCRIPTEN_KEEPALIVE int32_t brivet_score() { return game_field(&GameState::score); }
EMSCRIPTEN_KEEPALIVE int32_t brivet_shown_score() { return game_field(&GameState::shown_score); }
EMSCRIPTEN_KEEPALIVE int32_t brivet_game_ticks() { return game_field(&GameState::ticks); }
EMSCRIPTEN_KEEPALIVE int32_t brivet_shake() { return game_field(&GameState::shake); }
EMSCRIPTEN_KEEPALIVE int32_t brivet_quake_ready() { return game_field(&GameState::quake_ready); }
EMSCRIPTEN_KEEPALIVE int32_t brivet_board_cols() { return BOARD_COLS; }
EMSCRIPTEN_KEEPALIVE int32_t brivet_board_rows() { return BOARD_ROWS; }
EMSCRIPTEN_KEEPALIVE int32_t brivet_cell_color(int32_t col, int32_t row) {
    return cell_field(col, row, &Cell::color);
}
EMSCRIPTEN_KEEPALIVE int32_t brivet_cell_burst(int32_t col, int32_t row) {
    return cell_field(col, row, &Cell::burst);
}
EMSCRIPTEN_KEEPALIVE uint32_t brivet_event_count() { return journal_count(); }
EMSCRIPTEN_KEEPALIVE uint32_t brivet_events_of_type(int32_t type) { return journal_count_of(type); }
// Field f of event n: its type, points, count, col, row, tick and the score
// as it stood then; -1 when the event is not kept.
EMSCRIPTEN_KEEPALIVE int32_t brivet_event_field(uint32_t n, int32_t field) {
    const JournalEntry* entry = journal_entry(n);
    if (entry == nullptr) return -1;
    const GameEvent& event = entry->event;
    const std::array<int32_t, 7> fields = {event.type, event.points,         event.count, event.col,
                                           event.row,  int32_t(entry->tick), entry->score};
    return field >= 0 && field < int32_t(fields.size()) ? fields[field] : -1;
}
EMSCRIPTEN_KEEPALIVE int32_t brivet_cell_falling(int32_t col, int32_t row) {
    return cell_field(col, row, &Cell::falling);
}
EMSCRIPTEN_KEEPALIVE int32_t brivet_cell_moved(int32_t col, int32_t row) {
    return cell_field(col, row, &Cell::moved);
}
EMSCRIPTEN_KEEPALIVE int32_t brivet_cell_matched(int32_t col, int32_t row) {
    return cell_field(col, row, &Cell::matched);
}
EMSCRIPTEN_KEEPALIVE int32_t brivet_color_count() { return game_field(&GameState::color_count); }
// The model's four tick counters, which carry over from game to game: 0
// gravity, 1 hurry, 2 spawn, 3 burst; -1 for any other.
EMSCRIPTEN_KEEPALIVE int32_t brivet_tick_counter(int32_t which) {
    const std::array<int32_t, 4> counters = {gravity_divider, hurry_divider, spawn_counter,
                                             burst_divider};
    return which >= 0 && which < int32_t(counters.size()) ? counters[which] : -1;
}
}
