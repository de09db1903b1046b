// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The player's commands: cursor moves and pointing, pause, swap and earthquake.
#include "model_test.h"

namespace {

// Sends commands to the model and checks the game state they leave and the events recorded in
// `heard`. The cursor steps come from a table; the other tests mostly start from an empty board,
// place blocks and scores by hand, then issue a command. A swap only exchanges cells, so tests of
// its results also set the counters and run a tick. The cursor marks the left cell of a pair, so
// its column stops at 4 while swaps reach column 5.
struct MoveCase {
    int32_t type;
    int32_t col, row;            // before
    int32_t want_col, want_row;  // after
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MoveCase.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.type << " from " << c.col << "," << c.row;
}

class CursorMove : public ModelTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CursorMove, StepsOneCellAndStopsAtTheEdges) {
    const MoveCase& c = GetParam();
    // The cursor is put back for each phase because the previous command has already moved it.
    for (int32_t phase : {PHASE_HELP, PHASE_RUNNING, PHASE_PAUSED, PHASE_OVER}) {
        game.phase = phase;
        game.cursor_col = c.col;
        game.cursor_row = c.row;
        command(c.type);
        EXPECT_EQ(game.cursor_col, c.want_col) << "phase " << phase;
        EXPECT_EQ(game.cursor_row, c.want_row) << "phase " << phase;
    }
}

// Down from row 14 reaches 15 and from 15 stays; right from column 4 stays, as the pair already
// covers column 5.
INSTANTIATE_TEST_SUITE_P(
    Moves, CursorMove,
    ::testing::Values(MoveCase{CMD_UP, 3, 8, 3, 7}, MoveCase{CMD_UP, 3, 0, 3, 0},
                      MoveCase{CMD_DOWN, 3, 8, 3, 9}, MoveCase{CMD_DOWN, 3, 14, 3, 15},
                      MoveCase{CMD_DOWN, 3, 15, 3, 15}, MoveCase{CMD_LEFT, 3, 8, 2, 8},
                      MoveCase{CMD_LEFT, 0, 8, 0, 8}, MoveCase{CMD_RIGHT, 3, 8, 4, 8},
                      MoveCase{CMD_RIGHT, 4, 8, 4, 8}));

TEST_F(ModelTest, PointingClampsToTheBoard) {
    struct {
        int32_t col, row, want_col, want_row;
    } cases[] = {{5, 16, 4, 15},
                 {-1, -7, 0, 0},
                 {2, 9, 2, 9},
                 {4, 15, 4, 15},
                 {0, 0, 0, 0},
                 {6, 3, 4, 3},
                 {INT32_MAX, INT32_MIN, 4, 0}};
    // The last case holds the extreme values, so arithmetic on the raw column or row before
    // clamping could overflow.
    for (const auto& c : cases) {
        command(CMD_POINT, c.col, c.row);
        EXPECT_EQ(game.cursor_col, c.want_col) << c.col << "," << c.row;
        EXPECT_EQ(game.cursor_row, c.want_row) << c.col << "," << c.row;
    }
    EXPECT_TRUE(heard.empty());
}

// One step left and one up from the initial 3,8 gives 2,7, which the new game must not reset.
TEST_F(ModelTest, CursorMovedOnTheHelpScreenStaysForTheGame) {
    command(CMD_LEFT);
    command(CMD_UP);
    command(CMD_NEW_GAME);
    EXPECT_EQ(game.cursor_col, 2);
    EXPECT_EQ(game.cursor_row, 7);
}

TEST_F(ModelTest, TwoPausesReturnToTheSameGame) {
    start_empty();
    put(1, 1, 3);
    const GameState before = game;
    command(CMD_PAUSE);
    EXPECT_EQ(game.phase, PHASE_PAUSED);
    command(CMD_PAUSE);
    EXPECT_TRUE(same_game(game, before));
    EXPECT_TRUE(heard.empty());
}

TEST_F(ModelTest, SwapExchangesWholeCells) {
    start_empty();
    game.cursor_col = 4;
    game.cursor_row = 12;
    put(4, 12, 2, 3, 1);  // a falling, bursting block
    at(4, 12).moved = 1;
    put(5, 12, 6);
    // Copied before the swap, because at() gives access to the live cells.
    const Cell left = at(4, 12);
    const Cell right = at(5, 12);
    command(CMD_SWAP);
    EXPECT_EQ(at(4, 12).color, right.color);
    EXPECT_EQ(at(5, 12).color, left.color);
    EXPECT_EQ(at(5, 12).burst, 3);
    EXPECT_EQ(at(5, 12).falling, 1);
    EXPECT_EQ(at(5, 12).moved, 1);
    EXPECT_EQ(at(4, 12).burst, 0);
    command(CMD_SWAP);
    // Starts as a copy of the current game, so only the two restored cells can make the comparison
    // fail.
    GameState unswapped = game;
    unswapped.board[4][12] = left;
    unswapped.board[5][12] = right;
    EXPECT_TRUE(same_game(game, unswapped));
    EXPECT_TRUE(heard.empty());
}

TEST_F(ModelTest, SwappingAnEmptyCellInMovesTheBlockThatThenFalls) {
    start_empty();
    game.cursor_col = 1;
    game.cursor_row = 10;
    put(1, 10, 4);
    command(CMD_SWAP);
    EXPECT_EQ(at(1, 10).color, 0);
    EXPECT_EQ(at(2, 10).color, 4);
    set_counters(2, 0, NO_DROP, 0);
    // The swap leaves the block in row 10; it takes a tick to drop it to row 11 and mark it
    // falling.
    tick();
    EXPECT_EQ(at(2, 11).color, 4);
    EXPECT_EQ(at(2, 11).falling, 1);
}

TEST_F(ModelTest, SwapThatMakesARunScoresOnlyAtTheNextTick) {
    start_empty();
    game.cursor_col = 2;
    game.cursor_row = 15;
    put(0, 15, 1);
    put(1, 15, 1);
    put(2, 15, 2);
    put(3, 15, 1);
    // Columns 2 and 3 trade places, turning 1 1 2 1 into 1 1 1 2, a run of three.
    command(CMD_SWAP);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(at(2, 15).burst, 0);
    set_counters(0, 0, NO_DROP, 0);
    tick();
    EXPECT_EQ(game.score, 5);
    EXPECT_EQ(heard_types(), (std::vector<int32_t>{EV_CLEAR, EV_SCORE_STEP}));
}

TEST_F(ModelTest, EarthquakeCostsFiftyButNeverGoesBelowZero) {
    struct {
        int32_t score, want;
    } cases[] = {{120, 70}, {50, 0}, {30, 0}, {0, 0}, {51, 1}};
    for (const auto& c : cases) {
        // Each case needs a fresh game, since the earthquake works once per game and `heard` must
        // hold exactly one event.
        SetUp();
        start_empty();
        game.score = c.score;
        // An arbitrary value unlike any expected score, so a command that also touched shown_score
        // would be noticed.
        game.shown_score = 7;
        command(CMD_QUAKE);
        EXPECT_EQ(game.score, c.want) << c.score;
        EXPECT_EQ(game.shown_score, 7);
        EXPECT_EQ(game.quake_ready, 0);
        EXPECT_EQ(game.shake, 40);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].event.type, EV_QUAKE);
        EXPECT_EQ(heard[0].score, c.score) << "the sink hears of it before the price";
    }
}

TEST_F(ModelTest, EarthquakeSinkSeesItArmed) {
    start_empty();
    game.score = 80;
    // Static because a lambda without captures cannot use an ordinary local. The snapshot shows
    // the order: quake_ready and shake are set before the event, the 50 points are taken after it.
    static GameState seen;
    game.sink = [](GameState* g, const GameEvent*) { seen = *g; };
    command(CMD_QUAKE);
    EXPECT_EQ(seen.quake_ready, 0);
    EXPECT_EQ(seen.shake, 40);
    EXPECT_EQ(seen.score, 80);
}

TEST_F(ModelTest, EarthquakeOnlyOncePerGameAndNotWhilePaused) {
    start_empty();
    game.score = 200;
    command(CMD_PAUSE);
    command(CMD_QUAKE);
    EXPECT_EQ(game.quake_ready, 1);
    EXPECT_EQ(game.shake, 0);
    command(CMD_PAUSE);
    command(CMD_QUAKE);
    // Differs from the 40 a quake sets, so a second quake that restarted the shaking would show.
    game.shake = 12;
    command(CMD_QUAKE);
    // 200 less a single 50: neither the paused attempt nor the repeat was charged.
    EXPECT_EQ(game.score, 150);
    EXPECT_EQ(game.shake, 12);
    EXPECT_EQ(heard_types(), std::vector<int32_t>{EV_QUAKE});
    command(CMD_NEW_GAME);
    EXPECT_EQ(game.quake_ready, 1);
    EXPECT_EQ(game.shake, 0);
}

}  // namespace
