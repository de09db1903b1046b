// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// A frame and an event's answer allocate nothing: the game draws and sounds
// 25 times a second for as long as it runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "heap_counter.h"
#include "view_fixture.h"

namespace {

TEST(HeapCounter, SeesAnAllocation) {
    start_counting_allocations();
    void* volatile block = std::malloc(16);
    std::free(block);
    const auto owned = std::make_unique<int>(3);
    EXPECT_EQ(stop_counting_allocations(), 2u);
}

TEST(HeapCounter, LeavesTheLibrarysErrorTextsAloneAndIntact) {
    start_counting_allocations();
    SDL_SetError("no free channel among %d", 16);
    EXPECT_EQ(stop_counting_allocations(), 0u);
    EXPECT_STREQ(SDL_GetError(), "no free channel among 16");
}

class FrameHeap : public AudioViewTest {
protected:
    // Every cell a block, some bursting, six digits of score and a figure in flight.
    void make_busy(int32_t phase) {
        game.phase = phase;
        for (int col = 0; col < BOARD_COLS; ++col) {
            for (int row = 0; row < BOARD_ROWS; ++row) {
                game.board[col][row] =
                    Cell{(col + row) % COLOR_COUNT + 1, 0, 0, row % (BURST_FRAMES + 1), 0};
            }
        }
        game.shown_score = 654321;
        game.shake = QUAKE_TICKS;
        bonus_popup = BonusPopup{64, 448, 3, -12, 5, true};
    }
};

TEST_F(FrameHeap, FramesOfEveryPhaseAllocateNothing) {
    const int32_t phases[] = {PHASE_HELP, PHASE_RUNNING, PHASE_PAUSED, PHASE_OVER};
    // SDL2, under sdl12-compat, maps a picture to the screen at its first
    // blit there: a frame of every phase first, as a game soon draws them.
    for (int32_t phase : phases) {
        make_busy(phase);
        render_frame(&game);
    }
    for (int32_t phase : phases) {
        make_busy(phase);
        start_counting_allocations();
        for (int frame = 0; frame < 40; ++frame) {
            render_frame(&game);
        }
        EXPECT_EQ(stop_counting_allocations(), 0u) << "phase " << phase;
    }
}

TEST_F(FrameHeap, EventsAllocateNothing) {
    start_counting_allocations();
    for (int32_t type = -1; type <= EV_QUAKE + 1; ++type) {
        for (int32_t count = 2; count <= 7; ++count) {
            const GameEvent event{type, 5 * count - 10, count, count % 6, 8};
            on_game_event(&game, &event);
        }
    }
    EXPECT_EQ(stop_counting_allocations(), 0u);
}

}  // namespace
