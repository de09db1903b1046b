// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The browser edition's clock: what falls due, in which order, for the time
// the browser lets pass between two calls of the loop.
#include "web/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t KEY_DOWN_ARROW = 274;
constexpr int32_t KEY_S = 115;

// Everything due by each moment, in order: "t" a tick, "r" a repeat.
std::string due_by(Clock& clock, std::vector<double> moments) {
    std::string steps;
    for (double now : moments) {
        clock_drop_missed(clock, now);
        for (ClockStep step; (step = clock_next_due(clock, now)) != ClockStep::none;) {
            steps += step == ClockStep::tick ? 't' : 'r';
        }
        steps += '|';
    }
    return steps;
}

TEST(WebClock, TicksAtOnceThenEveryFortyMilliseconds) {
    Clock clock;
    clock_start(clock, 1000);
    EXPECT_EQ(due_by(clock, {1000, 1039.9, 1040, 1100, 1116.6, 1120, 1200}), "t||t|t||t|tt|");
    EXPECT_EQ(clock.ticks_run, 6u);
}

TEST(WebClock, AfterAStallRunsAFewTicksAndKeepsItsPaceFromThere) {
    Clock clock;
    clock_start(clock, 0);
    // Two seconds hidden: fifty ticks due, as many run as the desktop lets wait.
    EXPECT_EQ(due_by(clock, {2000}), std::string(MOST_DUE_AT_ONCE, 't') + "|");
    EXPECT_EQ(due_by(clock, {2039.9, 2040, 2080}), "|t|t|");
}

TEST(WebClock, AHeldKeyRepeatsAfterItsDelayThenAtItsInterval) {
    Clock clock;
    clock_start(clock, 0);
    clock_key_pressed(clock, KEY_DOWN_ARROW, 10);
    // Ticks at 0, 40, 80, 120 and 160; repeats at 110, 150 and 190.
    EXPECT_EQ(due_by(clock, {50, 109, 110, 165, 195}), "tt|t|r|trt|r|");
    clock_key_released(clock, KEY_DOWN_ARROW);
    EXPECT_EQ(due_by(clock, {300}), "ttt|");
}

TEST(WebClock, ATickAndARepeatDueTogetherComeTickFirst) {
    Clock clock;
    clock_start(clock, 0);
    clock_key_pressed(clock, KEY_S, 20);
    // Looked at often enough that no tick is one too many to run at once.
    EXPECT_EQ(due_by(clock, {60, 120}), "tt|ttr|");
}

TEST(WebClock, TheLastKeyPressedRepeatsAndOnlyItsReleaseStopsIt) {
    Clock clock;
    clock_start(clock, 1);
    clock_key_pressed(clock, KEY_DOWN_ARROW, 0);
    clock_key_pressed(clock, KEY_S, 30);
    EXPECT_EQ(clock.held_key, KEY_S);
    clock_key_released(clock, KEY_DOWN_ARROW);
    EXPECT_EQ(due_by(clock, {60, 129, 130}), "tt|tt|r|");
    clock_key_released(clock, KEY_S);
    EXPECT_FALSE(clock.key_held);
}

TEST(WebClock, RepeatsMissedInAStallAreDroppedLikeTicks) {
    Clock clock;
    clock_start(clock, 0);
    clock_key_pressed(clock, KEY_DOWN_ARROW, 0);
    const std::string steps = due_by(clock, {5000});
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 't'), MOST_DUE_AT_ONCE);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 'r'), MOST_DUE_AT_ONCE);
}

// A kept game that comes back counts its ticks on from its own count, with
// its pace where the page's clock stood, and the key the page held before
// the game came back repeats no more.
TEST(WebClock, AKeptGameCountsOnFromItsTicksWithNoKeyHeld) {
    Clock clock;
    clock_start(clock, 0);
    clock_key_pressed(clock, KEY_DOWN_ARROW, 0);
    EXPECT_EQ(due_by(clock, {0}), "t|");
    clock_resume(clock, 5000);
    EXPECT_EQ(due_by(clock, {39.9, 40, 80, 200}), "|t|t|ttt|");
    EXPECT_EQ(clock.ticks_run, 5005u);
}

}  // namespace
