// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// A screen, a sprite sheet in which every sprite is a flat colour of its own,
// a background and a help picture, all made here, under SDL's dummy drivers.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "game/game.h"
#include "media/media.h"
#include "view/view.h"

struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& colour);

Rgb sprite_colour(int sprite);
constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb BACKGROUND_COLOUR{10, 20, 30};
constexpr Rgb HELP_COLOUR{250, 5, 250};
// The help picture is opaque above this row and fully transparent below it.
constexpr int HELP_OPAQUE_ROWS = 200;
// Half-transparent, so that a second draw over the first shows.
constexpr uint8_t CURSOR_ALPHA = 128;

constexpr int SCREEN_W = WINDOW_WIDTH;
constexpr int SCREEN_H = WINDOW_HEIGHT;

// The next `count` numbers rand() gives after srand(seed).
std::vector<int> rand_sequence(unsigned seed, int count);
// How many numbers were drawn since srand(seed), found by where the next one
// stands in the generator's sequence; -1 when further than `limit`.
int draws_since(unsigned seed, int limit = 2000);

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Rgb pixel(int x, int y) const;
    // Every pixel of the rectangle's part on the screen has this colour; fails
    // when no part of it is on the screen.
    ::testing::AssertionResult area_is(int x, int y, int w, int h, Rgb colour) const;
    // The cells' sprite, looked up at the middle of the cell.
    Rgb cell_centre(int col, int row) const {
        return pixel(col * CELL_SIZE + 16, row * CELL_SIZE + 16);
    }

    // A running game on an empty well, the cursor parked in the bottom row.
    GameState game{};

private:
    SDL_Surface* make_sheet() const;
    SDL_Surface* make_help() const;
};

// The same with the mixer open on the disk driver and one chunk of its own in
// every sound slot, long enough to still be playing when a test looks.
class AudioViewTest : public ViewTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The sound slots whose chunks are playing, one entry per busy channel.
    std::vector<int> playing_slots() const;
    // The slot whose chunk plays on the channel, or -1 when it is idle.
    int slot_on_channel(int channel) const;

private:
    std::vector<std::vector<Uint8>> samples;
    std::string mix_file;
};
