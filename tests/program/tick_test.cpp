// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// One tick of the program: the tick command to the model, then exactly one
// frame, whatever the phase.
#include <gtest/gtest.h>

#include "game/game.h"
#include "program/program.h"
#include "program/state.h"
#include "view/view.h"
#include "view_fixture.h"

namespace {

// The program ticks the fixture's game.
class ProgramTick : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        program = Program{&game, Command{}};
    }
    void TearDown() override {
        program = Program{};
        ViewTest::TearDown();
    }
};

TEST_F(ProgramTick, RunsTheTickCommandThenDrawsOneFrame) {
    program.command = Command{CMD_POINT, 3, 9};
    frame_counter = FRAME_CYCLE - 1;
    const int32_t ticks = game.ticks;
    program_tick();
    EXPECT_EQ(game.ticks, ticks + 1);
    EXPECT_EQ(frame_counter, 0);
    EXPECT_EQ(program.command.type, CMD_TICK);
    // The pointer's cell stays in the record for the next command.
    EXPECT_EQ(program.command.col, 3);
    EXPECT_EQ(program.command.row, 9);
}

TEST_F(ProgramTick, DrawsItsFrameWhenTheModelDoesNotTick) {
    const int32_t phases[] = {PHASE_HELP, PHASE_PAUSED, PHASE_OVER};
    for (int32_t phase : phases) {
        game.phase = phase;
        const int32_t ticks = game.ticks;
        const int32_t frame = frame_counter;
        program_tick();
        EXPECT_EQ(game.ticks, ticks) << phase;
        EXPECT_EQ(frame_counter, (frame + 1) % FRAME_CYCLE) << phase;
    }
}

}  // namespace
