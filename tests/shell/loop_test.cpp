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

// Screens and the whole factor the window is scaled by on them: the largest
// whose window fits in nine tenths of the screen's height and width.
struct ScreenCase {
    int width, height, scale;
};

TEST(WindowScale, LargestWholeFactorThatFitsNineTenthsOfTheScreen) {
    const ScreenCase cases[] = {
        {3840, 2160, 3},                  // 1545 of 1944 rows; 4x would be 2060
        {2880, 1800, 3},                  // 1545 of 1620
        {2560, 1600, 2},                  // 3x would be 1545 of 1440
        {2560, 1440, 2},                  // 1030 of 1296
        {1920, 1200, 2},                  // 1030 of 1080
        {1920, 1080, 1},                  // 2x would be 1030 of 972
        {1366, 768, 1},  {1024, 768, 1},  // SDL2's dummy display
        {7680, 4320, 7},                  // 3605 of 3888
        {3840, 1080, 1},                  // two 1080p monitors side by side: the height decides
        {1080, 1920, 3},                  // a portrait 1080p: 585 of 972 columns, 1545 of 1728 rows
        {800, 3000, 3},                   // narrow: 585 of 720 columns decides
        {100, 100, 1},   {0, 0, 1},       // smaller than the window, or unknown
    };
    for (const ScreenCase& screen : cases) {
        EXPECT_EQ(window_scale_for(screen.width, screen.height), screen.scale)
            << screen.width << " x " << screen.height;
    }
}

// A timer that times each period from its callback, asked for the interval
// to the next tick: (microseconds since the grid's first tick, interval).
TEST(TickGrid, LateCallbacksDelayOneTickAndNotTheOnesAfter) {
    long long due = 0;
    const long long start = 1000000;
    EXPECT_EQ(interval_to_next_tick(TICK_MS, start, due), TICK_MS);  // the first starts the grid
    struct Call {
        long long at_us;
        Uint32 interval;
    };
    const Call calls[] = {
        {40000, 40},   // on time
        {80300, 40},   // 0.3 ms late: the next is still due at 120 ms
        {122000, 38},  // 2 ms late
        {159400, 41},  // 0.6 ms early, as a timer counting whole milliseconds can be
        {235000, 5},   // 35 ms late: the next is due all the same, 5 ms on
        {240000, 40},
        {375000, 1},   // 55 ms late on a busy machine: the tick due at 360 ms is past too
        {376000, 1},   // and comes at once
        {377000, 23},  // then the next, due at 400 ms
    };
    for (const Call& call : calls) {
        EXPECT_EQ(interval_to_next_tick(TICK_MS, start + call.at_us, due), call.interval)
            << call.at_us;
    }
    // Ten periods behind, a stall or a suspended machine: a new grid from now.
    EXPECT_EQ(interval_to_next_tick(TICK_MS, start + 900000, due), TICK_MS);
    EXPECT_EQ(interval_to_next_tick(TICK_MS, start + 940500, due), 40);
}

TEST(TickGrid, NeverAsksForAZeroIntervalWhichWouldEndTheTimer) {
    long long due = 0;
    interval_to_next_tick(TICK_MS, 0, due);
    EXPECT_EQ(interval_to_next_tick(TICK_MS, 79900, due), 1);
    EXPECT_EQ(interval_to_next_tick(TICK_MS, 200000, due), 1);  // 80 ms behind
}

}  // namespace
