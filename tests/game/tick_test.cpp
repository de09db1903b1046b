// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The tick: gravity, the drop pace, the danger check, knock-outs, the burst
// animation, the score roll and the end of the game.
#include <array>
#include <vector>

#include "model_test.h"

namespace {

// Checks what one tick does to a running game. The fixture starts from an empty board; a test
// places blocks by hand, sets a counter just short of its limit so that the step it wants falls
// due, ticks, and reads the board, the scores and the events heard. Gravity and burst steps come
// every third tick, the danger check every 71st, and drops at a pace that depends on the game's
// age. Parts that draw random numbers are checked by seeding the stream twice and working out the
// draws beforehand.
class Tick : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        start_empty();
    }

    // One tick whose gravity step is due and which drops nothing.
    void gravity_tick() {
        // A divider of 2 makes the coming tick the third, the one on which gravity acts. It has to
        // be set before every such tick, since the tick itself moves the counter on.
        gravity_divider = 2;
        spawn_counter = NO_DROP;
        tick();
    }

    // Lists the rows from top to bottom without colours, so tests that care which block is where
    // check the colours separately.
    std::vector<int32_t> rows_of_blocks(int32_t col) {
        std::vector<int32_t> rows;
        for (int32_t r = 0; r < BOARD_ROWS; ++r)
            if (at(col, r).color != 0) rows.push_back(r);
        return rows;
    }
};

// The block moves on the third and sixth ticks and rests on those between, which needs the divider
// to start from 0.
TEST_F(Tick, GravityRunsEveryThirdTick) {
    put(0, 5, 1);
    spawn_counter = NO_DROP;
    tick(2);
    EXPECT_EQ(rows_of_blocks(0), std::vector<int32_t>{5});
    tick();
    EXPECT_EQ(rows_of_blocks(0), std::vector<int32_t>{6});
    tick(3);
    EXPECT_EQ(rows_of_blocks(0), std::vector<int32_t>{7});
}

TEST_F(Tick, AFallingStackOpensUp) {
    put(2, 5, 1);
    put(2, 6, 2);
    put(2, 7, 3);
    const std::vector<std::vector<int32_t>> after_steps = {
        {5, 6, 8}, {5, 7, 9}, {6, 8, 10}, {7, 9, 11}};
    // A block moves only if the cell below it was empty when the step began. From rows 5, 6, 7
    // only the lowest can go, giving 5, 6, 8; then 6 and 8 move, giving 5, 7, 9; from there all
    // three fall together with a gap between them.
    for (const auto& want : after_steps) {
        gravity_tick();
        EXPECT_EQ(rows_of_blocks(2), want);
    }
    EXPECT_EQ(at(2, 7).color, 1);
    EXPECT_EQ(at(2, 11).color, 3);
}

// The lower block reaches the floor on the first step and the upper one lands on it on the second,
// yet both still count as falling then. They lose the mark on the third step, in which neither
// moves.
TEST_F(Tick, LandingBlocksStayFallingOneStepLonger) {
    put(4, 12, 1);
    put(4, 14, 2);
    struct {
        int32_t upper_row, lower_row, upper_falling, lower_falling;
    } steps[] = {{13, 15, 1, 1}, {14, 15, 1, 1}, {14, 15, 0, 0}};
    for (const auto& want : steps) {
        gravity_tick();
        EXPECT_EQ(rows_of_blocks(4), (std::vector<int32_t>{want.upper_row, want.lower_row}));
        EXPECT_EQ(at(4, want.upper_row).falling, want.upper_falling);
        EXPECT_EQ(at(4, want.lower_row).falling, want.lower_falling);
    }
}

// Only the block in row 2 has a gap below it, so it alone moves and is marked. The colours
// alternate, so the stack is not a run that would clear.
TEST_F(Tick, TopRowBlocksAreNeverMarkedFalling) {
    put(1, 0, 5);
    put(1, 1, 6);
    put(1, 2, 5);
    gravity_tick();
    EXPECT_EQ(at(1, 0).color, 5);
    EXPECT_EQ(at(1, 0).falling, 0);
    EXPECT_EQ(at(1, 3).falling, 1);
}

// Gravity carries the whole cell down: the frame is still 4 after the move, and the cell left
// behind is empty.
TEST_F(Tick, ABurstingBlockFallsWithItsFrame) {
    put(3, 0, 2, 4);
    gravity_tick();
    EXPECT_EQ(at(3, 1).color, 2);
    EXPECT_EQ(at(3, 1).burst, 4);
    EXPECT_EQ(at(3, 0).color, 0);
}

// A starting age and drop counter, with the drops they must lead to. A counter above 0 shortens
// the wait for the first drop only.
struct PaceCase {
    int32_t start_ticks;
    int32_t start_counter;
    std::vector<int32_t> drops;  // the game's ticks at each drop
};

void PrintTo(const PaceCase& c, std::ostream* os) {
    *os << "from " << c.start_ticks << " with counter " << c.start_counter;
}

class DropPace : public Tick, public ::testing::WithParamInterface<PaceCase> {};

// Ticks until the expected number of drops was heard, or for at most 200 ticks, so a drop that
// fails to come gives a failed comparison and not an endless loop.
TEST_P(DropPace, BlocksComeAtTheQuickeningPace) {
    const PaceCase& c = GetParam();
    game.ticks = c.start_ticks;
    spawn_counter = c.start_counter;
    std::vector<int32_t> drops;
    game.sink = [](GameState* g, const GameEvent* e) {
        // The slot that normally holds the score carries the game's ticks here, and is read back
        // below as h.score.
        if (e->type == EV_NEW_BLOCK) heard.push_back({*e, g->ticks, g->phase});
    };
    while (heard.size() < c.drops.size() && game.ticks < c.start_ticks + 200) tick();
    for (const HeardEvent& h : heard) drops.push_back(h.score);
    EXPECT_EQ(drops, c.drops);
    EXPECT_EQ(game.phase, PHASE_RUNNING);
}

// A new game drops every 41 ticks, and a counter starting at 10 brings the first drop at 31. From
// tick 400 the gap is 40: starting at 399 with the counter at 39, the very next tick drops. Around
// tick 14400 the gap goes from 6 to 5, and at 50000 it is still 5, so it shrinks no further.
INSTANTIATE_TEST_SUITE_P(
    Paces, DropPace,
    ::testing::Values(PaceCase{0, 0, {41, 82, 123, 164}}, PaceCase{395, 0, {435, 475, 515}},
                      PaceCase{14390, 0, {14396, 14401, 14406, 14411}}, PaceCase{0, 10, {31, 72}},
                      PaceCase{50000, 0, {50005, 50010}}, PaceCase{399, 39, {400, 440}}));

TEST_F(Tick, DropPutsAnIntactBlockInTheTopRowFromTwoDraws) {
    srand(77);
    const int column_draw = rand();
    const int color_draw = rand();
    const int after = rand();
    srand(77);
    // Early in a game the drop comes when the counter passes 40, so this value makes the next tick
    // drop.
    spawn_counter = 40;
    tick();
    // The first number picks the column and the second the colour; taken the other way round, the
    // same seed would give another block.
    const int32_t col = column_draw % BOARD_COLS;
    EXPECT_EQ(at(col, 0).color, color_draw % COLOR_COUNT + 1);
    EXPECT_EQ(at(col, 0).falling | at(col, 0).burst | at(col, 0).moved, 0);
    EXPECT_EQ(spawn_counter, 0);
    EXPECT_EQ(heard_types(), std::vector<int32_t>{EV_NEW_BLOCK});
    EXPECT_EQ(rand(), after);
}

// The top row is full, so the drop hits a block whichever column it draws. The loss does not cut
// the tick short: the new block still replaces the old one, the run at the bottom clears and the
// shown score rolls.
TEST_F(Tick, AGameLostInATickStillBurstsClearsAndRolls) {
    const int32_t top_colors[BOARD_COLS] = {3, 4, 5, 6, 3, 4};  // no recolouring makes a run
    for (int32_t c = 0; c < BOARD_COLS; ++c) put(c, 0, top_colors[c]);
    put(0, 15, 1);
    put(1, 15, 1);
    put(2, 15, 1);
    put(5, 15, 2, 2);
    game.score = 10;
    game.shown_score = 0;
    game.ticks = 100;
    set_counters(0, 0, 40, 2);
    srand(8);
    const int32_t col = rand() % BOARD_COLS;
    const int32_t color = rand() % COLOR_COUNT + 1;
    srand(8);
    tick();

    EXPECT_EQ(game.phase, PHASE_OVER);
    EXPECT_EQ(heard_types(),
              (std::vector<int32_t>{EV_GAME_OVER, EV_NEW_BLOCK, EV_CLEAR, EV_SCORE_STEP}));
    EXPECT_EQ(heard[0].phase, PHASE_OVER);
    EXPECT_EQ(at(col, 0).color, color);
    EXPECT_EQ(at(5, 15).burst, 3);
    // The burst step was due in this tick as well, and took the other block from 2 to 3. The fresh
    // run is still at 1, so clearing comes after the burst step.
    EXPECT_EQ(at(0, 15).burst, 1);
    EXPECT_EQ(game.score, 15);
    EXPECT_EQ(game.shown_score, 1);
    EXPECT_EQ(game.ticks, 101);
    EXPECT_EQ(spawn_counter, 0);

    heard.clear();
    // From the next tick on everything stops, even the roll: shown_score stays at 1 with the score
    // at 15.
    const GameState over = game;
    tick(50);
    EXPECT_TRUE(same_game(game, over));
    EXPECT_TRUE(heard.empty());
}

// The loss is reported before the new block overwrites the old one, so a sink can still see the
// board that lost. The later events of the same tick are ignored, as the column has changed by
// then.
TEST_F(Tick, TheOldTopBlockIsStillThereWhenTheSinkHearsOfTheLoss) {
    for (int32_t c = 0; c < BOARD_COLS; ++c) put(c, 0, c % 2 + 1);
    static int32_t seen_colors[BOARD_COLS];
    game.sink = [](GameState* g, const GameEvent* e) {
        if (e->type != EV_GAME_OVER) return;
        for (int32_t c = 0; c < BOARD_COLS; ++c) seen_colors[c] = g->board[c][0].color;
    };
    spawn_counter = 40;
    tick();
    for (int32_t c = 0; c < BOARD_COLS; ++c) EXPECT_EQ(seen_colors[c], c % 2 + 1);
}

TEST_F(Tick, AFullColumnEndsTheGameOnlyWhenADropPicksIt) {
    // Every column but the one the drop picks is full to the top.
    srand(21);
    // The drop's first draw is its column, so seeding again with the same number makes the tick
    // pick this one. The colours of the full columns leave no three alike side by side or stacked:
    // row 0 counts up by column, and each column changes colour every two rows.
    const int32_t col = rand() % 6;
    srand(21);
    for (int32_t c = 0; c < BOARD_COLS; ++c)
        if (c != col)
            for (int32_t r = 0; r < BOARD_ROWS; ++r) put(c, r, (r / 2 + c) % 6 + 1);
    spawn_counter = 40;
    tick();
    EXPECT_EQ(game.phase, PHASE_RUNNING);
}

// Blocks to place and the number of warnings that one check must give for them.
struct DangerCase {
    const char* name;
    std::vector<std::array<int32_t, 4>> blocks;  // col, row, burst, falling
    size_t hurries;
};

void PrintTo(const DangerCase& c, std::ostream* os) { *os << c.name; }

class Danger : public Tick, public ::testing::WithParamInterface<DangerCase> {};

TEST_P(Danger, ARestingBlockInTheThirdRowWarns) {
    for (const auto& b : GetParam().blocks) put(b[0], b[1], 1 + b[0] % 2, b[2], b[3]);
    // At 70 the hurry counter makes this tick the 71st, the one that checks. Gravity is not due,
    // so the blocks are still in their rows when the check looks.
    set_counters(0, 70, NO_DROP, 0);
    tick();
    EXPECT_EQ(heard.size(), GetParam().hurries);
    for (const HeardEvent& h : heard) EXPECT_EQ(h.event.type, EV_HURRY);
    // The count starts again whether or not the check gave a warning.
    EXPECT_EQ(hurry_divider, 0);
}

// Row 2 alone decides: several blocks there give one warning, a falling one gives none, a bursting
// one counts as resting, and blocks in rows 0 and 1 do not count.
INSTANTIATE_TEST_SUITE_P(
    Checks, Danger,
    ::testing::Values(DangerCase{"resting", {{0, 2, 0, 0}}, 1},
                      DangerCase{"several", {{0, 2, 0, 0}, {3, 2, 0, 0}, {5, 2, 0, 0}}, 1},
                      DangerCase{"falling", {{2, 2, 0, 1}}, 0},
                      DangerCase{"bursting", {{4, 2, 3, 0}}, 1},
                      DangerCase{"higherRows", {{1, 0, 0, 0}, {1, 1, 0, 0}}, 0},
                      DangerCase{"empty", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tick, DangerIsCheckedEverySeventyFirstTick) {
    // The column has no gaps and its colours alternate, so it neither falls nor clears and is
    // there to be found at all three checks.
    for (int32_t r = 2; r < BOARD_ROWS; ++r) put(0, r, r % 2 + 1);
    set_counters(0, 0, NO_DROP, 0);
    std::vector<int32_t> warned_at;
    for (int32_t t = 1; t <= 213; ++t) {
        heard.clear();
        tick();
        if (!heard.empty()) warned_at.push_back(t);
    }
    EXPECT_EQ(warned_at, (std::vector<int32_t>{71, 142, 213}));
}

TEST_F(Tick, EarthquakeKnocksOutABottomCellEachTickForFortyTicks) {
    srand(31);
    std::vector<int> numbers(60);
    for (int& n : numbers) n = rand();
    srand(31);
    game.shake = QUAKE_TICKS;
    spawn_counter = NO_DROP;
    for (int32_t t = 0; t < QUAKE_TICKS; ++t) {
        // The tick knocks out one bottom cell, so the row is filled again each time. One block is
        // bursting and one is marked falling, to show that the state of a block does not protect
        // it.
        for (int32_t c = 0; c < BOARD_COLS; ++c) put(c, 15, c % 2 + 1, c == 2 ? 3 : 0, c == 4);
        tick();
        const int32_t col = numbers[t] % BOARD_COLS;
        for (int32_t c = 0; c < BOARD_COLS; ++c) {
            const Cell& cell = at(c, 15);
            if (c == col) {
                EXPECT_EQ(cell.color | cell.burst | cell.falling | cell.moved, 0) << t;
            } else {
                EXPECT_NE(cell.color, 0) << t;
            }
        }
        // The count goes down within the tick, from 39 after the first to 0 after the fortieth.
        EXPECT_EQ(game.shake, 39 - t);
    }
    put(0, 15, 1);
    tick(5);
    EXPECT_EQ(at(0, 15).color, 1);
    EXPECT_EQ(rand(), numbers[40]) << "one draw per knock-out and none after";
}

class BurstLife : public Tick, public ::testing::WithParamInterface<std::pair<int32_t, int32_t>> {};

TEST_P(BurstLife, AClearedRunIsGoneThirteenToFifteenTicksLater) {
    const auto [divider, lifetime] = GetParam();
    put(0, 15, 1);
    put(1, 15, 1);
    put(2, 15, 1);
    set_counters(0, 0, NO_DROP, divider);
    tick();
    ASSERT_EQ(at(0, 15).burst, 1);
    int32_t ticks_after = 0;
    // The limit of 30 ends the loop if the block never goes, and the comparison below then fails.
    while (at(0, 15).color != 0 && ticks_after < 30) {
        spawn_counter = NO_DROP;
        tick();
        ++ticks_after;
        if (at(0, 15).color != 0) {
            EXPECT_LE(at(0, 15).burst, BURST_FRAMES);
        }
    }
    EXPECT_EQ(ticks_after, lifetime);
    EXPECT_EQ(at(1, 15).color | at(2, 15).color, 0);
    EXPECT_EQ(game.score, 5);
}

// Burst steps come every third tick, and the fifth one after the clear empties the cell. With the
// divider at 0 they fall 2, 5, 8, 11 and 14 ticks after it; at 1 each comes a tick sooner, ending
// at 13. At 2 the first step is in the clearing tick itself, too early to count, so the last comes
// at 15.
INSTANTIATE_TEST_SUITE_P(ByDivider, BurstLife,
                         ::testing::Values(std::pair{0, 14}, std::pair{1, 13}, std::pair{2, 15}));

TEST_F(Tick, BurstStepLeavesEmptyCellsAlone) {
    // The cell has a frame but no colour. The step is due in this tick and would make the frame 4
    // if it did not pass over empty cells.
    at(2, 9).burst = 3;
    burst_divider = 2;
    spawn_counter = NO_DROP;
    tick();
    EXPECT_EQ(at(2, 9).burst, 3);
}

// The shown score moves one point a tick with one event a point, and falls silent once it has
// caught up, here after 20 ticks.
TEST_F(Tick, ShownScoreRollsOnePointPerTickBothWays) {
    game.score = 20;
    spawn_counter = NO_DROP;
    for (int32_t t = 1; t <= 25; ++t) {
        heard.clear();
        tick();
        EXPECT_EQ(game.shown_score, std::min(t, 20));
        EXPECT_EQ(heard.size(), t <= 20 ? 1u : 0u);
        if (t <= 20) {
            EXPECT_EQ(heard[0].event.type, EV_SCORE_STEP);
        }
    }
    game.score = 70;
    game.shown_score = 70;
    // The quake's cost takes the score from 70 to 20 while the shown score stays behind, which
    // makes it roll down. The list is then cleared of the quake's own event, so only the three
    // steps are counted.
    command(CMD_QUAKE);
    heard.clear();
    spawn_counter = NO_DROP;
    tick(3);
    EXPECT_EQ(game.score, 20);
    EXPECT_EQ(game.shown_score, 67);
    EXPECT_EQ(heard.size(), 3u);
}

// Blocks that land beside two resting blocks of their colour: to the left they
// clear at once, to the right only after the next gravity step has found them resting.
TEST_F(Tick, LandingBlocksClearByTheirSide) {
    struct {
        int32_t falling_col;
        std::array<int32_t, 2> resting_cols;
        int32_t ticks_until_clear;
    } cases[] = {{0, {1, 2}, 0}, {2, {0, 1}, 3}};
    for (const auto& c : cases) {
        // Each case needs a fresh board and a score of 0, as the loop below waits for the score to
        // change.
        SetUp();
        put(c.falling_col, 14, 1);
        put(c.resting_cols[0], 15, 1);
        put(c.resting_cols[1], 15, 1);
        gravity_tick();
        int32_t waited = 0;
        while (game.score == 0 && waited < 10) {
            spawn_counter = NO_DROP;
            tick();
            ++waited;
        }
        // 0 means the run cleared in the tick that landed the block; 3 is the distance to the next
        // gravity step.
        EXPECT_EQ(waited, c.ticks_until_clear) << "falling in column " << c.falling_col;
        EXPECT_EQ(game.score, 5);
    }
}

// The block drops from row 12 to 13 and completes a run down to row 15, which clears in the same
// tick. The event names row 14, the middle of the run.
TEST_F(Tick, ABlockFallingOntoTwoOfItsColourClearsAsItLands) {
    put(5, 12, 3);
    put(5, 14, 3);
    put(5, 15, 3);
    gravity_tick();
    EXPECT_EQ(game.score, 5);
    EXPECT_EQ(at(5, 13).burst, 1);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].event.row, 14);
}

}  // namespace
