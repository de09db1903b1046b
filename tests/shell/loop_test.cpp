// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The desktop's clock and loop: the timer's ticks, never more than a few
// waiting, and the loop's ending when waiting for events fails.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "program/program.h"
#include "shell/shell.h"

namespace {

TEST(TimerCallback, PostsOneTickAndKeepsItsPeriod) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, 0, SDL_SWSURFACE), nullptr);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    EXPECT_EQ(timer_callback(TICK_MS, nullptr), TICK_MS);
    ASSERT_EQ(SDL_PollEvent(&event), 1);
    EXPECT_EQ(event.type, SDL_USEREVENT);
    EXPECT_EQ(event.user.code, 0);
    EXPECT_EQ(SDL_PollEvent(&event), 0);
    take_tick();
    SDL_Quit();
}

TEST(TimerCallback, NeverLetsMoreThanAFewTicksWait) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, 0, SDL_SWSURFACE), nullptr);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    auto ticks_in_queue = [&event] {
        int ticks = 0;
        while (SDL_PollEvent(&event)) ticks += event.type == SDL_USEREVENT;
        return ticks;
    };
    // A loop far behind: fifty periods and not one tick taken.
    for (int period = 0; period < 50; ++period) timer_callback(TICK_MS, nullptr);
    EXPECT_EQ(ticks_in_queue(), MOST_TICKS_WAITING);
    // Each tick the loop takes makes room for one more, and only one.
    take_tick();
    for (int period = 0; period < 50; ++period) timer_callback(TICK_MS, nullptr);
    EXPECT_EQ(ticks_in_queue(), 1);
    for (int taken = 0; taken < MOST_TICKS_WAITING; ++taken) take_tick();
    timer_callback(TICK_MS, nullptr);
    EXPECT_EQ(ticks_in_queue(), 1);
    SDL_Quit();
}

TEST(EventLoopEnd, AFailedWaitEndsTheLoopWithItsMessageAndAFailure) {
    // A queue that was running and has been shut down: classic SDL answers the
    // wait with 0, the SDL2-based one with -1; both are failures.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, 0, SDL_SWSURFACE), nullptr);
    SDL_Quit();
    SDL_SetError("the queue is gone");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_event_loop(), EXIT_FAILURE);
    const std::string message = testing::internal::GetCapturedStderr();
    const std::string own = "Can't wait for events: ";
    EXPECT_EQ(message.substr(0, own.size()), own);
    EXPECT_GT(message.size(), own.size() + 1) << "no reason after the colon";
    EXPECT_EQ(message.back(), '\n');
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

}  // namespace
