// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// Creating the record, filling a new game's board, and routing commands by phase.
#include <ctime>
#include <vector>

#include "model_test.h"

namespace {

// Checks how a game record is made, how a new game resets and fills it, and which commands act in
// which phase. Commands are run on a GameState, and its fields and the events its sink heard are
// compared with an expected result. The random stream is a second witness: a test seeds it, notes
// the coming numbers, seeds it again and runs the model, so the next rand() shows how many numbers
// were drawn. The gravity, hurry, spawn and burst counters live outside the record, so tests set
// and check them apart from it.
TEST(Create, StartsOnTheHelpScreenWithTheCursorInTheMiddle) {
    const time_t before = time(nullptr);
    GameState* game = game_create();
    const int after_create = rand();
    const time_t after = time(nullptr);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->phase, PHASE_HELP);
    EXPECT_EQ(game->cursor_col, START_CURSOR_COL);
    EXPECT_EQ(game->cursor_row, START_CURSOR_ROW);
    EXPECT_EQ(game->color_count, 0);
    EXPECT_EQ(game->score, 0);
    EXPECT_EQ(game->quake_ready, 0);
    EXPECT_EQ(game->sink, nullptr);
    GameState zero{};
    zero.cursor_col = START_CURSOR_COL;
    zero.cursor_row = START_CURSOR_ROW;
    EXPECT_TRUE(same_game(*game, zero));
    // Seeded from the clock in seconds.
    if (before == after) {
        // The same seed must give the number drawn right after game_create, so creation seeds the
        // stream but draws nothing from it. The check is skipped when the clock passed into a new
        // second in between, since the seed could then be either value.
        srand(static_cast<unsigned>(before));
        EXPECT_EQ(rand(), after_create);
    }
    free(game);
}

// Builds the board that a fill must make from a given stream of numbers, and
// says how many numbers it takes.
size_t expected_fill(const std::vector<int>& numbers, GameState& out) {
    // Numbers are taken row by row from row 4 down, left to right. An odd number leaves a gap and
    // uses nothing more; an even one makes a block, and the next number picks its colour. So 8
    // then 9 gives colour 9 % COLOR_COUNT + 1, where the 1 keeps colours clear of 0, the empty
    // cell.
    size_t next = 0;
    for (int32_t r = 4; r < BOARD_ROWS; ++r) {
        for (int32_t c = 0; c < BOARD_COLS; ++c) {
            out.board[c][r] = Cell{};
            if (numbers[next++] % 2 == 1) continue;
            out.board[c][r].color = numbers[next++] % COLOR_COUNT + 1;
        }
    }
    return next;
}

class NewGame : public ModelTest {};

TEST_F(NewGame, FillDrawsOneNumberPerGapAndTwoPerBlockInOrder) {
    for (unsigned seed : {1u, 7u, 2026u, 123456789u}) {
        SCOPED_TRACE(seed);
        srand(seed);
        // The fill visits 12 rows of 6 cells and takes at most two numbers a cell, 144 in all, so
        // 300 also covers the one number read after the last draw.
        std::vector<int> numbers(300);
        for (int& n : numbers) n = rand();
        GameState expected{};
        const size_t used = expected_fill(numbers, expected);

        // Leave debris from an earlier game that the fill must wipe.
        for (auto& column : game.board)
            for (Cell& cell : column) cell = Cell{3, 1, 1, 2, 1};
        heard.clear();
        srand(seed);
        game_new(&game);

        int32_t blocks = 0;
        for (int32_t c = 0; c < BOARD_COLS; ++c) {
            for (int32_t r = 0; r < BOARD_ROWS; ++r) {
                const Cell& cell = game.board[c][r];
                // The four top rows must come out empty whatever the debris held; below them the
                // colour must match cell for cell, which also fixes the order of the draws.
                EXPECT_EQ(cell.color, r < 4 ? 0 : expected.board[c][r].color) << c << "," << r;
                EXPECT_EQ(cell.falling | cell.moved | cell.burst | cell.matched, 0);
                blocks += cell.color != 0;
            }
        }
        // One number for each of the 72 cells, plus one more for each block: 30 blocks would mean
        // 102 numbers.
        EXPECT_EQ(used, 72u + blocks);
        EXPECT_EQ(rand(), numbers[used]) << "the fill drew a different number of randoms";
    }
}

// The fields are given values that a new game would not produce itself, so a field that is wrongly
// kept or wrongly reset shows up.
TEST_F(NewGame, ResetsTheGameButNotCursorSinkOrCounters) {
    start_empty();
    game.score = 90;
    game.shown_score = 40;
    game.ticks = 5000;
    game.quake_ready = 0;
    game.shake = 17;
    game.cursor_col = 1;
    game.cursor_row = 14;
    set_counters(1, 33, 12, 2);
    command(CMD_NEW_GAME);
    EXPECT_EQ(game.phase, PHASE_RUNNING);
    EXPECT_EQ(game.color_count, 6);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.shown_score, 0);
    EXPECT_EQ(game.ticks, 0);
    EXPECT_EQ(game.quake_ready, 1);
    EXPECT_EQ(game.shake, 0);
    EXPECT_EQ(game.cursor_col, 1);
    EXPECT_EQ(game.cursor_row, 14);
    EXPECT_EQ(game.sink, record_event);
    EXPECT_EQ(gravity_divider, 1);
    EXPECT_EQ(hurry_divider, 33);
    EXPECT_EQ(spawn_counter, 12);
    EXPECT_EQ(burst_divider, 2);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].event.type, EV_START);
    // The phase was noted when the event was heard, so the game must already be running by the
    // time EV_START is reported.
    EXPECT_EQ(heard[0].phase, PHASE_RUNNING);
}

TEST_F(NewGame, EventComesAfterTheBoardIsFilled) {
    // A sink is a plain function pointer, so the lambda can capture nothing and has to pass its
    // count out through a static.
    static int32_t blocks_seen;
    game.sink = [](GameState* g, const GameEvent*) {
        blocks_seen = 0;
        for (auto& column : g->board)
            for (Cell& cell : column) blocks_seen += cell.color != 0;
    };
    // No count can be -1, so a sink that is not called cannot pass for one that saw the full
    // board.
    blocks_seen = -1;
    command(CMD_NEW_GAME);
    int32_t blocks = 0;
    for (auto& column : game.board)
        for (Cell& cell : column) blocks += cell.color != 0;
    EXPECT_GT(blocks, 0);
    EXPECT_EQ(blocks_seen, blocks);
}

TEST_F(NewGame, WithoutASinkTheGameIsTheSame) {
    GameState silent = game;
    silent.sink = nullptr;
    srand(99);
    command(CMD_NEW_GAME);
    srand(99);
    const Command cmd{CMD_NEW_GAME, 0, 0};
    game_command(&silent, &cmd);
    // The sink is the one field set to differ, so it is made equal before the records are
    // compared.
    silent.sink = game.sink;
    EXPECT_TRUE(same_game(game, silent));
}

TEST_F(NewGame, SetSinkReplacesAndNullStopsReporting) {
    game_set_sink(&game, nullptr);
    command(CMD_NEW_GAME);
    EXPECT_TRUE(heard.empty());
    game_set_sink(&game, record_event);
    command(CMD_NEW_GAME);
    EXPECT_EQ(heard_types(), std::vector<int32_t>{EV_START});
}

// What one command must change, from a record in a given phase.
enum class Effect { NOTHING, NEW_GAME, TICK, CURSOR, PAUSE_TOGGLE, SWAP, QUAKE };

// One command type sent in one phase, with the change it must make there. The type is a plain
// integer so that values outside the known commands can be sent too.
struct RoutingCase {
    int32_t phase;
    int32_t type;
    Effect effect;
};

// GoogleTest finds this by its name and argument type, and uses it to describe a failing case in
// words instead of raw bytes.
void PrintTo(const RoutingCase& c, std::ostream* os) {
    *os << "phase " << c.phase << ", command " << c.type;
}

class Routing : public ModelTest, public ::testing::WithParamInterface<RoutingCase> {};

// Starts from a copy of the record, applies only the changes that the effect allows, and compares
// the whole record. A command that touches some other field therefore fails here, even if its main
// effect is right.
TEST_P(Routing, CommandActsOnlyWhereItShould) {
    const RoutingCase& c = GetParam();
    start_empty();
    game.phase = c.phase;
    game.cursor_col = 2;
    game.cursor_row = 5;
    game.score = 100;
    game.shown_score = 100;
    game.ticks = 10;
    // The cursor's left cell holds a block and its right cell is empty, so a swap shows. The block
    // hangs in the air, but with the gravity divider at 0 the single tick is not yet a gravity
    // step and leaves it there.
    put(2, 5, 1);
    put(2, 15, 4);
    put(3, 15, 5);
    set_counters(0, 0, NO_DROP, 0);
    const GameState before = game;

    srand(5);
    const int first_number = rand();
    srand(5);
    // The cell 4, 11 goes along with every type, so a command other than CMD_POINT must ignore it
    // to pass.
    command(c.type, 4, 11);

    GameState expected = before;
    switch (c.effect) {
        case Effect::NOTHING:
            break;
        case Effect::NEW_GAME:
            EXPECT_EQ(game.phase, PHASE_RUNNING);
            EXPECT_EQ(game.score, 0);
            EXPECT_EQ(heard_types(), std::vector<int32_t>{EV_START});
            // Leaves early because the fill replaces the board and draws random numbers, so
            // neither the record comparison nor the check of the next number applies.
            return;
        case Effect::TICK:
            // Only the clock moves: both scores are 100, so nothing rolls, and no counter is close
            // enough to its limit to act.
            expected.ticks = 11;
            break;
        case Effect::CURSOR:
            if (c.type == CMD_UP) expected.cursor_row = 4;
            if (c.type == CMD_DOWN) expected.cursor_row = 6;
            if (c.type == CMD_LEFT) expected.cursor_col = 1;
            if (c.type == CMD_RIGHT) expected.cursor_col = 3;
            if (c.type == CMD_POINT) expected.cursor_col = 4, expected.cursor_row = 11;
            break;
        case Effect::PAUSE_TOGGLE:
            expected.phase = before.phase == PHASE_RUNNING ? PHASE_PAUSED : PHASE_RUNNING;
            break;
        case Effect::SWAP:
            expected.board[2][5] = before.board[3][5];
            expected.board[3][5] = before.board[2][5];
            break;
        case Effect::QUAKE:
            expected.quake_ready = 0;
            expected.shake = 40;
            // A quake costs 50 points. shown_score stays at 100 here, because only ticks roll it
            // towards the score.
            expected.score = 50;
            EXPECT_EQ(heard_types(), std::vector<int32_t>{EV_QUAKE});
            break;
    }
    EXPECT_TRUE(same_game(game, expected));
    if (c.effect != Effect::QUAKE) {
        EXPECT_TRUE(heard.empty());
    }
    // Only a new game or a tick may draw random numbers, and this tick draws none.
    EXPECT_EQ(rand(), first_number);
}

// Gives 14 command types in each of four phases, 56 cases. A new game and the cursor moves work
// everywhere, pause works in a running or paused game, and the tick, the swap and the quake need a
// running one.
std::vector<RoutingCase> routing_cases() {
    std::vector<RoutingCase> cases;
    for (int32_t phase : {PHASE_HELP, PHASE_RUNNING, PHASE_PAUSED, PHASE_OVER}) {
        const bool running = phase == PHASE_RUNNING;
        const bool pausable = running || phase == PHASE_PAUSED;
        cases.push_back({phase, CMD_NEW_GAME, Effect::NEW_GAME});
        cases.push_back({phase, CMD_TICK, running ? Effect::TICK : Effect::NOTHING});
        for (int32_t move : {CMD_UP, CMD_DOWN, CMD_LEFT, CMD_RIGHT, CMD_POINT})
            cases.push_back({phase, move, Effect::CURSOR});
        cases.push_back({phase, CMD_SWAP, running ? Effect::SWAP : Effect::NOTHING});
        cases.push_back({phase, CMD_PAUSE, pausable ? Effect::PAUSE_TOGGLE : Effect::NOTHING});
        cases.push_back({phase, CMD_QUAKE, running ? Effect::QUAKE : Effect::NOTHING});
        for (int32_t unknown : {10, -1, 1000, INT32_MIN})
            cases.push_back({phase, unknown, Effect::NOTHING});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryCommandInEveryPhase, Routing, ::testing::ValuesIn(routing_cases()),
                         [](const ::testing::TestParamInfo<RoutingCase>& info) {
                             const int32_t t = info.param.type;
                             // Test names may hold only letters, digits and underscores, so a
                             // minus sign is spelled out and -1 ends in typeminus1. The value is
                             // widened to 64 bits before it is negated, because the negative of
                             // INT32_MIN does not fit in 32 bits.
                             return "phase" + std::to_string(info.param.phase) + "_type" +
                                    (t < 0 ? "minus" + std::to_string(-(int64_t)t)
                                           : std::to_string(t));
                         });

TEST_F(ModelTest, PausedAndLostGamesStandStill) {
    for (int32_t phase : {PHASE_PAUSED, PHASE_OVER}) {
        SCOPED_TRACE(phase);
        // The fixture is set up once for the whole test, so the second phase needs a fresh set-up
        // of its own.
        SetUp();
        start_empty();
        game.phase = phase;
        game.score = 30;
        game.shown_score = 10;
        game.shake = 20;
        put(0, 3, 2);  // over an empty cell: would fall if ticks ran
        // Each counter is one tick short of acting, the shown score is behind the score and a
        // quake is under way, so a single tick that got through would leave a trace.
        set_counters(2, 70, 40, 2);
        const GameState before = game;
        srand(3);
        const int first_number = rand();
        srand(3);
        tick(200);
        EXPECT_TRUE(same_game(game, before));
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(rand(), first_number);
        // The comparison of records does not cover the counters, so they are checked here.
        EXPECT_EQ(gravity_divider, 2);
        EXPECT_EQ(spawn_counter, 40);
    }
}

// The same seed and the same commands give the same game, down to the record.
TEST_F(ModelTest, ReplayingACommandSequenceGivesTheSameGame) {
    const std::vector<int32_t> script = {CMD_NEW_GAME, CMD_LEFT,  CMD_SWAP,  CMD_DOWN,
                                         CMD_SWAP,     CMD_QUAKE, CMD_RIGHT, CMD_SWAP,
                                         CMD_UP,       CMD_PAUSE, CMD_PAUSE, CMD_SWAP};
    // The counters and the random stream are shared by both games, so each run has to put them
    // back first or the second would start where the first left off.
    auto play = [&](GameState& g) {
        set_counters(0, 0, 0, 0);
        heard.clear();
        srand(4242);
        for (int32_t round = 0; round < 300; ++round) {
            for (int32_t type : script) {
                const Command tick_cmd{CMD_TICK, 0, 0};
                // The script's new game goes through only in rounds 0, 50, 100 and so on, and is a
                // plain tick in the others. Games thus get 50 rounds to develop, and a lost one
                // stands still only until the next restart.
                const Command cmd{type == CMD_NEW_GAME && round % 50 != 0 ? CMD_TICK : type, 0, 0};
                game_command(&g, &cmd);
                game_command(&g, &tick_cmd);
            }
        }
        return heard.size();
    };
    // The copy must be taken before the first run, which changes the original.
    GameState again = game;
    const size_t events_first = play(game);
    const size_t events_again = play(again);
    EXPECT_TRUE(same_game(game, again));
    EXPECT_EQ(events_first, events_again);
    // Guards against two runs that agree only because little happened in them.
    EXPECT_GT(events_first, 100u);
}

}  // namespace
