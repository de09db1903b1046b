// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The game model: one record, the commands that change it and the events it
// reports. Pure C++ with no SDL, so it runs headless and a test can drive it
// tick by tick.
#pragma once

#include <cstdint>

constexpr int32_t BOARD_COLS = 6;
constexpr int32_t BOARD_ROWS = 16;
constexpr int32_t CELL_SIZE = 32;
// Where game_create puts the cursor; a new game leaves it where it is.
constexpr int32_t START_CURSOR_COL = 3;
constexpr int32_t START_CURSOR_ROW = 8;
// Blocks come in this many colours, numbered from 1.
constexpr int32_t COLOR_COUNT = 6;
// A cleared block vanishes after the last of these frames of its burst.
constexpr int32_t BURST_FRAMES = 5;
// The earthquake, once a game: its price in points and the ticks it shakes.
constexpr int32_t QUAKE_PRICE = 50;
constexpr int32_t QUAKE_TICKS = 40;
// The tick's danger check sounds the hurry warning while a block rests in
// this row.
constexpr int32_t DANGER_ROW = 2;
// The drop pace: a block every 41 ticks at first (the spawn counter runs
// from 0 to its threshold), one tick sooner for every TICKS_PER_PACE_STEP
// ticks of play, MOST_PACE_STEPS times at most (then every 5 ticks).
constexpr int32_t FIRST_SPAWN_THRESHOLD = 40;
constexpr int32_t TICKS_PER_PACE_STEP = 400;
constexpr int32_t MOST_PACE_STEPS = 36;
// The other tick counters' thresholds: gravity moves blocks every third
// tick, the danger check runs every 71st and the bursts step every third.
constexpr int32_t GRAVITY_THRESHOLD = 2;
constexpr int32_t HURRY_THRESHOLD = 70;
constexpr int32_t BURST_THRESHOLD = 2;

enum Phase : int32_t {
    PHASE_HELP = 0,
    PHASE_RUNNING = 2,
    PHASE_PAUSED = 3,
    PHASE_OVER = 4,
};

enum CommandType : int32_t {
    CMD_NEW_GAME = 0,
    CMD_TICK = 1,
    CMD_UP = 2,
    CMD_DOWN = 3,
    CMD_LEFT = 4,
    CMD_RIGHT = 5,
    CMD_SWAP = 6,
    CMD_PAUSE = 7,
    CMD_QUAKE = 8,
    CMD_POINT = 9,
};

enum EventType : int32_t {
    EV_START = 0,
    EV_CLEAR = 1,
    EV_SCORE_STEP = 2,
    EV_NEW_BLOCK = 3,
    // code 4 is not assigned
    EV_GAME_OVER = 5,
    EV_HURRY = 6,
    EV_QUAKE = 7,
};

// col and row are read for CMD_POINT only.
struct Command {
    int32_t type;
    int32_t col;
    int32_t row;
};

// points, count, col and row carry information for EV_CLEAR only.
struct GameEvent {
    int32_t type;
    int32_t points;
    int32_t count;
    int32_t col;
    int32_t row;
};

struct GameState;
using EventSink = void (*)(GameState* game, const GameEvent* event);

struct Cell {
    int32_t color;    // 0 empty, 1..color_count a block
    int32_t falling;  // moved down by gravity and not yet found resting
    int32_t moved;    // entered during this tick's gravity step
    int32_t burst;    // 0 intact, 1..5 the frame of its vanishing
    int32_t matched;  // set by the run scan, consumed at once by the clear
};

struct GameState {
    int32_t phase;                       // a Phase
    Cell board[BOARD_COLS][BOARD_ROWS];  // [column][row], row 0 at the top
    int32_t color_count;
    int32_t cursor_col;  // left cell of the two-cell cursor, 0..4
    int32_t cursor_row;  // 0..15
    int32_t score;
    int32_t shown_score;  // rolls one point per tick toward score
    int32_t ticks;        // ticks run in this game; sets the drop pace
    int32_t quake_ready;  // 1 while this game's earthquake is unused
    int32_t shake;        // earthquake ticks still to run
    EventSink sink;
};

// The tick's rhythm is process-wide: it carries over from one game to the next.
extern int32_t gravity_divider;
extern int32_t hurry_divider;
extern int32_t spawn_counter;
extern int32_t burst_divider;

// Seeds rand() from the clock and allocates the one record; null when out of memory.
GameState* game_create();
void game_set_sink(GameState* game, EventSink sink);
// Applies one command; always returns 0.
int game_command(GameState* game, const Command* command);
void game_new(GameState* game);
void game_tick(GameState* game);
void game_scan_runs(GameState* game);
void game_clear_matched(GameState* game);
