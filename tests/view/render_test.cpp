// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// What each frame shows, where, and how many random numbers it draws.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "view_fixture.h"

namespace {

// Renders frames from a hand-set game state and reads the screen back pixel by pixel. The fixture
// paints each sprite in one flat colour, so the colour at a place tells which opaque sprite was
// drawn there last. A test sets `game`, `bonus_popup` or `frame_counter`, calls render_frame and
// compares areas or cell centres. The frame itself moves the figure and steps the counter, so
// tests of several frames set these anew or follow them. Random draws are checked against the
// sequence the same seed gives; the helpers for that reseed the generator, so std::srand comes
// right before the drawing.
const Rgb EMPTY = sprite_colour(SPR_EMPTY);

// Cell colours count from 1, sprites from SPR_BLOCK, so block(1) is SPR_BLOCK itself.
Rgb block(int color) { return sprite_colour(SPR_BLOCK + color - 1); }
// Burst frames count from 1 as well; a cell's burst of 0 stands for none.
Rgb burst(int frame) { return sprite_colour(SPR_BURST + frame - 1); }

// Tests start from what ViewTest::SetUp leaves: the running phase, all colours in play and the
// cursor at column 0 of row 15.
class Frame : public ViewTest {
protected:
    // Every cell a block, colours cycling; the listed cells bursting.
    void fill_board(int bursting = 0) {
        for (int col = 0; col < BOARD_COLS; ++col) {
            for (int row = 0; row < BOARD_ROWS; ++row) {
                // The remainder plus 1 stays within 1 to COLOR_COUNT, so no cell of the full board
                // counts as empty.
                game.board[col][row].color = (col + row) % COLOR_COUNT + 1;
            }
        }
        // Bursting cells fill row 8 from the left, then row 9: 12 of them take both rows whole, 10
        // leave two cells of row 9 without a burst. Both rows lie below the banners and the
        // prompt.
        for (int i = 0; i < bursting; ++i) {
            game.board[i % BOARD_COLS][8 + i / BOARD_COLS].burst = i % BURST_FRAMES + 1;
        }
    }
    // Looks for the exact colour anywhere on the screen. That works for opaque sprites only, since
    // the half-transparent cursor blends with what lies under it.
    bool shows(Rgb colour) const {
        for (int y = 0; y < SCREEN_H; ++y) {
            for (int x = 0; x < SCREEN_W; ++x) {
                if (pixel(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }
    // The margins right of and below the well show only the background.
    void expect_margins(int top = 0) const {
        // A `top` above 0 leaves out the rows the help picture covers, where its colour hides the
        // background.
        EXPECT_TRUE(area_is(192, top, 3, SCREEN_H - top, BACKGROUND_COLOUR));
        EXPECT_TRUE(area_is(0, 512, SCREEN_W, 3, BACKGROUND_COLOUR));
    }
};

TEST_F(Frame, HelpPictureLiesOverAWellOfEmptyTilesAndThePrompt) {
    game.phase = PHASE_HELP;
    game.color_count = 0;  // as created: any colour left on the board is no block yet
    game.board[0][10].color = 1;
    game.board[5][14].color = 3;
    game.board[5][14].burst = 2;
    game.cursor_col = 3;
    game.cursor_row = 8;
    render_frame(&game);

    EXPECT_TRUE(area_is(0, 0, SCREEN_W, HELP_OPAQUE_ROWS, HELP_COLOUR));
    // The prompt strip over row 6 shows below the help picture's opaque part.
    EXPECT_TRUE(
        area_is(0, HELP_OPAQUE_ROWS, 192, 224 - HELP_OPAQUE_ROWS, sprite_colour(SPR_PROMPT)));
    // Row 7 is the first below the prompt strip, which ends at y 223. The cells coloured above, at
    // column 0, row 10 and column 5, row 14, are among those checked: with color_count 0 neither
    // the block nor the burst may show.
    for (int row = 7; row < BOARD_ROWS; ++row) {
        for (int col = 0; col < BOARD_COLS; ++col) {
            // The cursor is two cells wide and tints columns 3 and 4 of row 8.
            if (row != 8 || col < 3 || col > 4) {
                EXPECT_EQ(cell_centre(col, row), EMPTY) << "cell " << col << ", " << row;
            }
        }
    }
    EXPECT_NE(cell_centre(3, 8), EMPTY);
    EXPECT_NE(cell_centre(4, 8), EMPTY);
    expect_margins(HELP_OPAQUE_ROWS);
}

TEST_F(Frame, RunningShowsBlocksWithTheirBurstFramesOverThem) {
    for (int color = 1; color <= COLOR_COUNT; ++color) {
        game.board[color - 1][10].color = color;
    }
    for (int frame = 1; frame <= BURST_FRAMES; ++frame) {
        // The remainder is at most COLOR_COUNT - 1, so the colour stays within 1 to COLOR_COUNT.
        // Each burst needs such a block under it, because a cell whose colour is out of range
        // shows no burst.
        game.board[frame - 1][12] = Cell{COLOR_COUNT - frame % COLOR_COUNT, 0, 0, frame, 0};
    }
    render_frame(&game);

    for (int color = 1; color <= COLOR_COUNT; ++color) {
        EXPECT_TRUE(area_is((color - 1) * 32, 320, 32, 32, block(color))) << "colour " << color;
    }
    for (int frame = 1; frame <= BURST_FRAMES; ++frame) {
        EXPECT_TRUE(area_is((frame - 1) * 32, 384, 32, 32, burst(frame)))
            << "burst frame " << frame;
    }
    // No banner: the rows under the pause and game-over banners show their cells.
    for (int row = 1; row < 15; ++row) {
        if (row != 10 && row != 12) {
            for (int col = 0; col < BOARD_COLS; ++col) {
                EXPECT_EQ(cell_centre(col, row), EMPTY) << "cell " << col << ", " << row;
            }
        }
    }
    expect_margins();
}

TEST_F(Frame, ColoursOutsideTheGamesRangeAreEmptyTilesWhateverTheirBurst) {
    // Colours 5 and 6 have blocks on the sheet, so only the game's own range can turn them into
    // empty tiles here.
    game.color_count = 4;
    const std::vector<int32_t> outside = {0, -1, 5, 6, 7, INT32_MIN, INT32_MAX};
    for (size_t i = 0; i < outside.size(); ++i) {
        // The first six values fill row 4 and the seventh goes to column 0 of row 5. The burst of
        // 3 would change the tile's colour if it were drawn.
        game.board[i % BOARD_COLS][4 + i / BOARD_COLS] = Cell{outside[i], 0, 0, 3, 0};
    }
    // Colour 4 equals color_count and must still give a block: the upper bound is included.
    game.board[1][6] = Cell{4, 0, 0, 0, 0};
    render_frame(&game);

    for (size_t i = 0; i < outside.size(); ++i) {
        EXPECT_TRUE(
            area_is(int(i % BOARD_COLS) * 32, (4 + int(i / BOARD_COLS)) * 32, 32, 32, EMPTY))
            << "colour " << outside[i];
    }
    EXPECT_TRUE(area_is(32, 192, 32, 32, block(4)));
}

TEST_F(Frame, BurstFramesOffTheSheetLeaveTheBlockAlone) {
    game.board[1][9] = Cell{3, 0, 0, 30, 0};
    game.board[2][9] = Cell{4, 0, 0, -9, 0};
    // Numbers no sum with a sprite offset may be formed from.
    game.board[3][9] = Cell{2, 0, 0, INT32_MAX, 0};
    game.board[4][9] = Cell{1, 0, 0, INT32_MIN, 0};
    render_frame(&game);
    EXPECT_TRUE(area_is(32, 288, 32, 32, block(3)));
    EXPECT_TRUE(area_is(64, 288, 32, 32, block(4)));
    EXPECT_TRUE(area_is(96, 288, 32, 32, block(2)));
    EXPECT_TRUE(area_is(128, 288, 32, 32, block(1)));
}

TEST_F(Frame, AColourCountPastTheSheetDrawsNoBlockBeyondIt) {
    // The cell's colour now lies within the game's range, so it gets no empty tile, and as the
    // sheet has no block for it the background stays visible. Colour 6 beside it draws as usual.
    game.color_count = INT32_MAX;
    game.board[0][9] = Cell{INT32_MAX, 0, 0, 0, 0};
    game.board[1][9] = Cell{6, 0, 0, 0, 0};
    render_frame(&game);
    EXPECT_TRUE(area_is(0, 288, 32, 32, BACKGROUND_COLOUR));
    EXPECT_TRUE(area_is(32, 288, 32, 32, block(6)));
}

TEST_F(Frame, PausedHidesEveryBlockAndShowsTheBanner) {
    // A full board with two bursting rows, so a block or burst that the pause fails to hide shows
    // up in the loop below.
    fill_board(12);
    game.phase = PHASE_PAUSED;
    game.cursor_col = 4;
    game.cursor_row = 15;
    // The figure is drawn before it moves, so this frame shows it at x 96, y 320, which is column
    // 3 of row 10.
    bonus_popup = BonusPopup{96, 320, 0, -12, 5, true};
    render_frame(&game);

    EXPECT_TRUE(area_is(32, 128, 128, 32, sprite_colour(SPR_PAUSED)));
    EXPECT_TRUE(area_is(160, 0, 32, 32, sprite_colour(SPR_DIGIT)));
    EXPECT_TRUE(area_is(96, 320, 32, 32, sprite_colour(SPR_BONUS_5))) << "the figure still flies";
    for (int row = 1; row < 15; ++row) {
        for (int col = 0; col < BOARD_COLS; ++col) {
            // The banner is 128 pixels wide from x 32 at y 128: columns 1 to 4 of row 4.
            const bool banner = row == 4 && col >= 1 && col <= 4;
            const bool figure = row == 10 && col == 3;
            if (!banner && !figure) {
                EXPECT_EQ(cell_centre(col, row), EMPTY) << "cell " << col << ", " << row;
            }
        }
    }
    EXPECT_NE(cell_centre(4, 15), EMPTY) << "the cursor stays";
    EXPECT_EQ(cell_centre(0, 15), EMPTY);
    expect_margins();
}

TEST_F(Frame, GameOverShowsTheBoardAsItStoodUnderTheBannerAndPrompt) {
    fill_board(12);
    game.phase = PHASE_OVER;
    game.cursor_col = 4;
    render_frame(&game);

    EXPECT_TRUE(area_is(0, 128, 192, 64, sprite_colour(SPR_GAME_OVER)));
    EXPECT_TRUE(area_is(0, 192, 192, 32, sprite_colour(SPR_PROMPT)));
    // Rows 4 to 6 lie under the banner and the prompt, and row 15 holds the cursor, so the board
    // is compared between them.
    for (int row = 7; row < 15; ++row) {
        for (int col = 0; col < BOARD_COLS; ++col) {
            const Cell& cell = game.board[col][row];
            // A burst sprite covers its block completely, so a bursting cell shows the burst's
            // colour alone.
            EXPECT_EQ(cell_centre(col, row), cell.burst ? burst(cell.burst) : block(cell.color))
                << "cell " << col << ", " << row;
        }
    }
    // The row just above the banner keeps its blocks: fill_board gives column 0, row 3 the colour
    // 3 + 1 = 4.
    EXPECT_EQ(cell_centre(0, 3), block(4));
}

TEST_F(Frame, PhaseCodesWithoutAPictureOfTheirOwnShowNoBanner) {
    for (int32_t phase : {1, 5, -1}) {
        game.phase = phase;
        render_frame(&game);
        // y 128 to 223 are rows 4 to 6, where the other phases put their banners and the prompt.
        EXPECT_TRUE(area_is(0, 128, 192, 96, EMPTY)) << "phase " << phase;
    }
}

// Frames with counter 0 to 9 draw the half-transparent cursor twice.
TEST_F(Frame, CursorIsDrawnTwiceWhileTheFrameCounterIsBelowTen) {
    game.cursor_col = 2;
    game.cursor_row = 7;
    render_frame(&game);
    // render_frame steps the counter before it chooses how often to draw the cursor. From 0 this
    // frame counts as 1 and draws twice; the 9 set below becomes 10, the first value with a single
    // draw.
    ASSERT_EQ(frame_counter, 1);
    const Rgb twice = cell_centre(2, 7);
    frame_counter = 9;
    render_frame(&game);
    const Rgb once = cell_centre(2, 7);

    const Rgb cursor = sprite_colour(SPR_CURSOR);
    ASSERT_NE(once, twice);
    ASSERT_NE(once, EMPTY);
    // Each draw blends the tile further towards the cursor's own colour, so two draws must end
    // nearer to it than one.
    EXPECT_LT(std::abs(twice.g - cursor.g), std::abs(once.g - cursor.g))
        << "the second draw deepens it";
    EXPECT_TRUE(area_is(64, 224, 64, 32, once));

    // The counter wraps from 15 to 0, so loop frame n has the counter n % 16, and 32 frames run
    // through the cycle twice.
    frame_counter = 15;
    for (int frame = 0; frame < 32; ++frame) {
        render_frame(&game);
        const int counter = frame % 16;
        ASSERT_EQ(frame_counter, counter);
        EXPECT_EQ(cell_centre(3, 7), counter < 10 ? twice : once) << "counter " << counter;
    }
}

struct ScoreCase {
    int32_t shown_score;
    std::string places;  // what stands in the six places of the top row
};

class Score : public Frame, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(Score, DigitsStandAtTheirPlacesEndingAtTheSixthCell) {
    game.shown_score = GetParam().shown_score;
    render_frame(&game);
    const std::string& places = GetParam().places;
    for (int place = 0; place < 6; ++place) {
        const char c = places[place];
        // A space in `places` stands for an empty tile. The digit sprites follow each other on
        // from SPR_DIGIT, so '7' is SPR_DIGIT + 7.
        const Rgb expected = c == ' ' ? EMPTY : sprite_colour(SPR_DIGIT + c - '0');
        EXPECT_TRUE(area_is(place * 32, 0, 32, 32, expected)) << "place " << place;
    }
}

// Short scores end at the sixth cell, with empty tiles before them. Longer ones show their first
// six digits there: 1234567 gives "123456".
INSTANTIATE_TEST_SUITE_P(Frame, Score,
                         ::testing::Values(ScoreCase{0, "     0"}, ScoreCase{123, "   123"},
                                           ScoreCase{98765, " 98765"}, ScoreCase{999999, "999999"},
                                           ScoreCase{1234567, "123456"},
                                           ScoreCase{INT32_MAX, "214748"}));

// Runs frames while the figure flies; returns the places it was seen at.
struct Flight {
    // Holds only places where the sprite's colour was found, while `frames` also counts frames in
    // which the figure was not seen.
    std::vector<std::pair<int32_t, int32_t>> drawn;
    int frames = 0;
};

class Popup : public Frame {
protected:
    // Launches the figure and renders until the flight ends, checking after every frame that the
    // figure moved by its velocity and stays active only while x and y are both at least 0.
    Flight fly(BonusPopup launch, int sprite) {
        bonus_popup = launch;
        Flight flight;
        // The bound of 100 frames lets a flight that never ends fail its test instead of hanging
        // it.
        while (bonus_popup.active && flight.frames < 100) {
            // render_frame draws the figure and then moves it, so the place to look at is the one
            // from before the call.
            const BonusPopup before = bonus_popup;
            render_frame(&game);
            ++flight.frames;
            // area_is checks just the part on the screen and fails when there is none, so a figure
            // cut by the right edge still counts as seen and one beyond it does not.
            if (sprite >= 0 && area_is(before.x, before.y, 32, 32, sprite_colour(sprite))) {
                flight.drawn.emplace_back(before.x, before.y);
            }
            EXPECT_EQ(bonus_popup.x, before.x + before.vx);
            EXPECT_EQ(bonus_popup.y, before.y + before.vy);
            EXPECT_EQ(bonus_popup.active, bonus_popup.x >= 0 && bonus_popup.y >= 0);
        }
        return flight;
    }
};

TEST_F(Popup, FigureFliesOneStepPerFrameUntilItsCornerLeavesTheTop) {
    // The last drawn place is y 448 - 22 * 20 = 8 at x 32 + 22 * 6 = 164.
    const Flight flight = fly(BonusPopup{32, 448, 6, -20, 5, true}, SPR_BONUS_5);
    ASSERT_EQ(flight.frames, 23);  // y 448, 428, ... 8, then -12 ends it
    ASSERT_EQ(flight.drawn.size(), 23u);
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(flight.drawn[i], std::make_pair(32 + 6 * i, 448 - 20 * i));
    }
    render_frame(&game);
    EXPECT_FALSE(shows(sprite_colour(SPR_BONUS_5))) << "not drawn where its flight ended";
    EXPECT_EQ(bonus_popup.y, -12) << "an ended flight no longer moves";
}

TEST_F(Popup, FigureLaunchedFromTheTopRowShowsOnce) {
    // y 0 still counts as in flight, so the figure is drawn once before the step to -12 ends it.
    const Flight flight = fly(BonusPopup{96, 0, 0, -12, 10, true}, SPR_BONUS_10);
    EXPECT_EQ(flight.frames, 1);
    EXPECT_EQ(flight.drawn, (std::vector<std::pair<int32_t, int32_t>>{{96, 0}}));
}

TEST_F(Popup, FlightEndsWhenTheCornerPassesTheLeftEdge) {
    // x goes 6, 0, -6. At 0 the flight goes on, and y is still 276 when it ends, so the left edge
    // alone decides.
    const Flight flight = fly(BonusPopup{6, 300, -6, -12, 15, true}, SPR_BONUS_15);
    EXPECT_EQ(flight.frames, 2);
    EXPECT_EQ(flight.drawn, (std::vector<std::pair<int32_t, int32_t>>{{6, 300}, {0, 288}}));
    EXPECT_EQ(bonus_popup.x, -6);
    EXPECT_GT(bonus_popup.y, 0);
}

TEST_F(Popup, FigurePastTheRightEdgeFliesOnUnseenUntilItsTopTurnsNegative) {
    // No check ends a flight at the right edge: x reaches 420 while y falls from 100 to -8.
    const Flight flight = fly(BonusPopup{150, 100, 30, -12, 5, true}, SPR_BONUS_5);
    EXPECT_EQ(flight.frames, 9);  // y 100 down to 4, then -8
    EXPECT_EQ(flight.drawn.size(), 2u) << "seen at x 150 and 180 only, clipped at the second";
    EXPECT_EQ(bonus_popup.x, 150 + 9 * 30);
}

TEST_F(Popup, RunsWorthOtherPointsFlyUnseen) {
    // None of these values has a sprite of its own, yet the flight must run its full length. The
    // whole screen is searched for all three figures, so one drawn at a wrong place is noticed
    // too.
    for (int32_t points : {20, 25, 0, -5}) {
        bonus_popup = BonusPopup{64, 200, 3, -13, points, true};
        int frames = 0;
        while (bonus_popup.active) {
            render_frame(&game);
            ++frames;
            for (int sprite : {SPR_BONUS_5, SPR_BONUS_10, SPR_BONUS_15}) {
                ASSERT_FALSE(shows(sprite_colour(sprite))) << points << " points, frame " << frames;
            }
        }
        EXPECT_EQ(frames, 16) << points << " points";  // y 200 down to 5, then -8
    }
}

// A busy frame: the board full, `bursting` cells bursting, the score 123 and a
// figure in flight.
struct ShakeCountCase {
    int32_t phase;
    int bursting;
    int32_t points;
    // Sprites in a frame that draws the cursor twice; a frame that draws it once has one fewer.
    int sprites;
};

class ShakeCount : public Frame, public ::testing::WithParamInterface<ShakeCountCase> {
protected:
    // Frame::SetUp has to run first, since it resets the phase, the colour count and the figure
    // that are set here.
    void SetUp() override {
        Frame::SetUp();
        fill_board(GetParam().bursting);
        game.phase = GetParam().phase;
        // With no colours in play all 96 cells are empty tiles and their bursts are not drawn,
        // which is why the help case adds nothing for its 10 bursting cells.
        game.color_count = GetParam().phase == PHASE_HELP ? 0 : COLOR_COUNT;
        game.shown_score = 123;
        bonus_popup = BonusPopup{64, 300, 3, -12, GetParam().points, true};
    }
};

TEST_P(ShakeCount, StillFrameDrawsNoRandomNumber) {
    game.shake = 0;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        std::srand(seed);
        render_frame(&game);
        EXPECT_EQ(draws_since(seed), 0);
    }
}

TEST_P(ShakeCount, ShakenFrameDrawsTwoNumbersPerSprite) {
    // Shakes 1 and 3 move nothing, since their offsets are all 0, but the two numbers per sprite
    // are still drawn. Six frames in all bring the figure from y 300 to 228, so it is in flight
    // for every count.
    for (int32_t shake : {1, 3, QUAKE_TICKS}) {
        game.shake = shake;
        frame_counter = 0;  // the next frame draws the cursor twice
        std::srand(7);
        render_frame(&game);
        // For the first case this is 2 * 112 = 224 numbers, and 222 in the frame that draws the
        // cursor once.
        EXPECT_EQ(draws_since(7), 2 * GetParam().sprites) << "shake " << shake;
        frame_counter = 10;  // and this one once
        std::srand(8);
        render_frame(&game);
        EXPECT_EQ(draws_since(8), 2 * (GetParam().sprites - 1)) << "shake " << shake;
    }
}

// 96 cells, the bursting cells' frames, the cursor twice, three digits, the
// phase's banner sprites and the figure when its points have one.
INSTANTIATE_TEST_SUITE_P(Frame, ShakeCount,
                         ::testing::Values(ShakeCountCase{PHASE_RUNNING, 10, 5,
                                                          96 + 10 + 2 + 3 + 1},
                                           ShakeCountCase{PHASE_RUNNING, 0, 20, 96 + 2 + 3},
                                           ShakeCountCase{PHASE_PAUSED, 10, 15, 96 + 2 + 3 + 1 + 1},
                                           ShakeCountCase{PHASE_OVER, 10, 25, 96 + 10 + 2 + 3 + 2},
                                           ShakeCountCase{PHASE_HELP, 10, 10, 96 + 2 + 3 + 1 + 1}));

// The banner and the figure are drawn last, over everything: where they stand
// shows which pair of numbers each took, so the frame's order of draws.
TEST_F(Frame, ShakenBannerAndFigureTakeTheLastPairsOfTheFrame) {
    fill_board();
    game.phase = PHASE_PAUSED;
    game.shake = QUAKE_TICKS;
    // The total is 101 sprites. The banner is number 99 counted from 0 and takes numbers 198 and
    // 199; the figure is number 100 and takes 200 and 201.
    constexpr int sprites = 96 + 2 + 1 + 1 + 1;  // cells, cursor twice, "0", banner, figure
    for (unsigned seed = 1; seed <= 20; ++seed) {
        frame_counter = 0;
        // Launched anew for each seed, because every frame moves the figure on.
        bonus_popup = BonusPopup{96, 320, 0, -12, 5, true};
        const std::vector<int> numbers = rand_sequence(seed, 2 * sprites);
        const auto offset = [&numbers](int sprite, int axis) {
            // The offset formula of the ShakeRange test for an amplitude of 20; both literals
            // depend on QUAKE_TICKS.
            return numbers[2 * sprite + axis] % 20 - 10;
        };
        // rand_sequence has used up numbers of this seed, so the generator must start over for the
        // frame to draw the same ones.
        std::srand(seed);
        render_frame(&game);
        const int banner_x = 32 + offset(sprites - 2, 0);
        const int banner_y = 128 + offset(sprites - 2, 1);
        const Rgb paused = sprite_colour(SPR_PAUSED);
        EXPECT_TRUE(area_is(banner_x, banner_y, 128, 32, paused)) << "seed " << seed;
        // With the whole area matched, one pixel to the left and one below that differ fix the
        // banner's place exactly.
        EXPECT_NE(pixel(banner_x - 1, banner_y + 16), paused) << "seed " << seed;
        EXPECT_NE(pixel(banner_x + 16, banner_y + 32), paused) << "seed " << seed;
        const int figure_x = 96 + offset(sprites - 1, 0);
        const int figure_y = 320 + offset(sprites - 1, 1);
        const Rgb figure = sprite_colour(SPR_BONUS_5);
        EXPECT_TRUE(area_is(figure_x, figure_y, 32, 32, figure)) << "seed " << seed;
        EXPECT_NE(pixel(figure_x + 32, figure_y + 16), figure) << "seed " << seed;
        EXPECT_NE(pixel(figure_x + 16, figure_y - 1), figure) << "seed " << seed;
    }
}

struct ShakeRangeCase {
    int32_t shake;
    int lowest;
    int highest;
};

// Draws a single block sprite on a cleared screen, without a frame around it, so its two random
// numbers are the only ones.
class ShakeRange : public ViewTest, public ::testing::WithParamInterface<ShakeRangeCase> {
protected:
    // Top-left corner of the block sprite in the square around (64, 64).
    std::pair<int, int> block_corner() const {
        // Scanning row by row meets the top-left pixel first. Offsets run from -10 to 9 at most,
        // so the corner lies between 54 and 73 on both axes, well inside the scanned square.
        for (int y = 32; y < 128; ++y) {
            for (int x = 32; x < 128; ++x) {
                if (pixel(x, y) == block(1)) {
                    return {x, y};
                }
            }
        }
        return {-1, -1};
    }
};

TEST_P(ShakeRange, OffsetsComeFromTwoDrawsXFirstWithinTheirRange) {
    game.shake = GetParam().shake;
    // Half the shake, rounded down. The lower bound of 1 keeps a shake of 1 from giving a
    // remainder by zero.
    const int amplitude = std::max(1, GetParam().shake / 2);
    int lowest = INT_MAX;
    int highest = INT_MIN;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        // Without this the block of the previous seed would stay on the screen and block_corner
        // could find it instead.
        SDL_FillRect(media.screen, nullptr, 0);
        const std::vector<int> numbers = rand_sequence(seed, 2);
        std::srand(seed);
        draw_sprite(&game, SPR_BLOCK, 64, 64);
        ASSERT_EQ(draws_since(seed), 2);
        const int dx = numbers[0] % amplitude - amplitude / 2;
        const int dy = numbers[1] % amplitude - amplitude / 2;
        ASSERT_EQ(block_corner(), std::make_pair(64 + dx, 64 + dy)) << "seed " << seed;
        ASSERT_TRUE(area_is(64 + dx, 64 + dy, 32, 32, block(1)));
        lowest = std::min({lowest, dx, dy});
        highest = std::max({highest, dx, dy});
    }
    // Staying within the range is not enough: over 200 seeds both ends must have been reached.
    EXPECT_EQ(lowest, GetParam().lowest);
    EXPECT_EQ(highest, GetParam().highest);
}

// Shake 40 gives amplitude 20, remainders 0 to 19 and offsets -10 to 9. Shake 39 gives 19, so 0 to
// 18 less 9. For 5 and 4 the amplitude is 2, for 3 and 1 it is 1, which leaves only 0.
INSTANTIATE_TEST_SUITE_P(ViewTest, ShakeRange,
                         ::testing::Values(ShakeRangeCase{40, -10, 9}, ShakeRangeCase{39, -9, 9},
                                           ShakeRangeCase{5, -1, 0}, ShakeRangeCase{4, -1, 0},
                                           ShakeRangeCase{3, 0, 0}, ShakeRangeCase{1, 0, 0}));

TEST_F(Frame, HelpPictureNeverShakes) {
    game.phase = PHASE_HELP;
    game.color_count = 0;
    game.shake = 40;
    for (unsigned seed = 1; seed <= 5; ++seed) {
        std::srand(seed);
        render_frame(&game);
        // A picture moved by even one pixel down or right would uncover a strip at the top or left
        // edge and fail this.
        EXPECT_TRUE(area_is(0, 0, SCREEN_W, HELP_OPAQUE_ROWS, HELP_COLOUR)) << "seed " << seed;
    }
}

}  // namespace
